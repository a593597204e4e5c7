# The settings field codecs of `q7host settings` and `print --set`: one shared
# library per model, q7settings_<tag>.so in <build>/lib, built from
# settings_plugin.cpp with the model's user-mode settings library; q7host
# loads the one of a printer's model (settings_plugin_loader.cpp) and reads
# and stores the settings through the driver (printer_settings.cpp).
foreach(tag ${Q7_MODEL_TAGS})
  set(plugin q7settings_${tag})
  add_library(${plugin} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/settings_plugin.cpp)
  target_link_libraries(${plugin} PRIVATE q7model_${tag}_user q7plat_private)
  set_target_properties(${plugin} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # clang leaves the sanitizer runtime to the executable (as for the deliverables).
  if(NOT (Q7_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${plugin} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(q7host ${plugin})
endforeach()
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/settings_plugin_loader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/printer_settings.cpp)
