# `q7host print --script`: the drawing script and its tests, which read the
# printed raster back with the decoders of the test support.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawing_script.cpp)
target_sources(host_cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawing_script.cpp)
target_compile_definitions(host_cli_tests PRIVATE Q7_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(host_cli_tests PRIVATE q7test_support)
