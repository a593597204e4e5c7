# The status viewer of `q7host status` and the cause of a failed job read the
# block the language monitor publishes through the monitor's public header
# (layout, object names, status texts), with none of the monitor's code.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/status_block_reader.cpp)
target_link_libraries(q7host PRIVATE twzrn_published)
