# `q7host add-port` / `config-port`: the printer address check they share and
# the user's side of the port monitor's dialog.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/printer_address.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/port_dialog_session.cpp)
