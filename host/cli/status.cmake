# The status viewer of `q7host status` reads the language monitor's block with
# the monitor's own table of status bits and its naming of shared objects.
target_link_libraries(q7host PRIVATE twzrn_core)
