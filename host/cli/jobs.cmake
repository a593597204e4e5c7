# `q7host print` and `q7host jobs`: the watcher of a job at its port and the
# kept-job message; the command-line tests drive loopback printers.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/job_watch.cpp ${CMAKE_CURRENT_SOURCE_DIR}/kept_job_message.cpp)
cmake_language(DEFER CALL q7_jobs_test_libraries)
function(q7_jobs_test_libraries)
  if(TARGET host_cli_tests)
    target_link_libraries(host_cli_tests PRIVATE q7loopback)
  endif()
endfunction()
