# `q7host add-port` / `config-port`: the printer address check they share.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/printer_address.cpp)
