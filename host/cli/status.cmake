# The status viewer of `q7host status` reads the block the language monitor
# publishes through the monitor's public header (layout, object names, status
# texts), with none of the monitor's code.
target_link_libraries(q7host PRIVATE twzrn_published)
