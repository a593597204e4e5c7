# q7host properties: the sheet's view and actions, and the whole-file writer of --dump.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/properties_view.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/sheet_actions.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/whole_file.cpp)
# The sheets come from the printers' interface drivers (interface_drivers.cmake
# builds q7host after them).
