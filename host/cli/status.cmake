# The status viewer of `q7host status` and the cause of a failed job read the
# language monitor's block with the monitor's own table of status bits and its
# naming of shared objects.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/status_block_reader.cpp)
target_link_libraries(q7host PRIVATE twzrn_core)
