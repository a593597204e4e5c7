# `q7host print --script`: the drawing script and its tests, which read the
# printed raster back with the raster decoders.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawing_script.cpp)
cmake_language(DEFER CALL q7_drawing_script_tests)
function(q7_drawing_script_tests)
  if(TARGET host_cli_tests)
    target_sources(host_cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawing_script.cpp)
    target_compile_definitions(host_cli_tests PRIVATE Q7_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(TARGET q7gfx_raster_testing)
      target_link_libraries(host_cli_tests PRIVATE q7gfx_raster_testing)
      target_include_directories(host_cli_tests PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
  endif()
endfunction()
