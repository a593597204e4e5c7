# `q7host print`: the image reader (libpng for PNG), the image drawing and the
# image road from the DEVMODE to the spooled page.
find_package(PNG REQUIRED)
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image_reader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/image_drawing.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/image_printing.cpp)
target_link_libraries(q7host PRIVATE PNG::PNG)
# The command-line tests compile the image reader too.
target_sources(host_cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image_reader.cpp)
target_link_libraries(host_cli_tests PRIVATE PNG::PNG)
