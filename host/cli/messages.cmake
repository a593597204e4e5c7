# What the commands say and check: job failures in words (with the cause found
# from the port, its published status and the printer), the rule for names.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/job_failure_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/job_failure_cause.cpp ${CMAKE_CURRENT_SOURCE_DIR}/port_address.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/name_rules.cpp)
target_sources(host_cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/job_failure_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/name_rules.cpp ${CMAKE_CURRENT_SOURCE_DIR}/terminal_text.cpp)
# The job-failure tests print to the loopback printer of the test tree.
target_link_libraries(host_cli_tests PRIVATE q7loopback)
