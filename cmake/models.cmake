# The model catalogue: the five models, written once. The build lists (which
# libraries, deliverables and tests are made a model), the model profiles'
# build switches (model/model_profile.h), the host's driver catalogue and the
# tests' model lists all come from this table, through the variables below
# and the header generated from it, <q7/model_catalog.h>.
#
# Each row: tag | model name | ZK option | dots/mm | dpi | driver name |
#           graphics driver file | interface driver file | user-mode rendering driver file
# Both Q-7700-12 models carry the same file names, so every model's
# deliverables are placed in a folder of their own: ${CMAKE_BINARY_DIR}/drivers/<model name>/.
set(Q7_MODEL_CATALOG
  "12zk|Q-7700-12ZK|1|12|305|VORTAN Q-7700-12|Q7XPD12|Q7XPD12UI|Q7XPD12UM"
  "8zk|Q-7700-8ZK|1|8|203|VORTAN Q-7700-8|Q7XPD8|Q7XPA8UI|Q7XPD8UM"
  "12|Q-7700-12|0|12|305|VORTAN Q-7700-12|Q7XPD12|Q7XPD12UI|Q7XPD12UM"
  "24|Q-7700-24|0|24|610|VORTAN Q-7700-24|Q7XPD24|Q7XPD24UI|Q7XPD24UM"
  "8|Q-7700-8|0|8|203|VORTAN Q-7700-8|Q7XPD8|Q7XPD8UI|Q7XPD8UM")

# Q7_MODEL_TAGS: the tags in catalogue order; per tag, Q7_MODEL_<tag> is
# "model name;ZK option;graphics driver file;interface driver file;index".
set(Q7_MODEL_TAGS "")
set(q7_catalog_rows "")
set(q7_index 0)
foreach(row ${Q7_MODEL_CATALOG})
  string(REPLACE "|" ";" fields "${row}")
  list(LENGTH fields count)
  if(NOT count EQUAL 9)
    message(FATAL_ERROR "cmake/models.cmake: a catalogue row needs 9 fields: ${row}")
  endif()
  list(GET fields 0 tag)
  list(GET fields 1 name)
  list(GET fields 2 zk)
  list(GET fields 3 dots)
  list(GET fields 4 dpi)
  list(GET fields 5 driver)
  list(GET fields 6 graphics)
  list(GET fields 7 interface)
  list(GET fields 8 user_mode)
  list(APPEND Q7_MODEL_TAGS ${tag})
  set(Q7_MODEL_${tag} "${name};${zk};${graphics};${interface};${q7_index}")
  if(zk)
    set(zk_bool true)
  else()
    set(zk_bool false)
  endif()
  string(APPEND q7_catalog_rows
    "    {\"${tag}\", \"${name}\", u\"${name}\", ${zk_bool}, ${dots}, ${dpi}, u\"${driver}\", u\"${graphics}\", u\"${interface}\", u\"${user_mode}\"},\n")
  math(EXPR q7_index "${q7_index} + 1")
endforeach()
set(Q7_MODEL_COUNT ${q7_index})

set(Q7_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/model_catalog.h.in ${Q7_GENERATED_INCLUDE_DIR}/q7/model_catalog.h @ONLY)
# The catalogue header, for the package and the host alike.
add_library(q7catalog INTERFACE)
target_include_directories(q7catalog INTERFACE ${Q7_GENERATED_INCLUDE_DIR})

# Compile definitions that select a model: Q7_MODEL_INDEX (its row in the
# catalogue) and Q7_ZK_OPTION.
function(q7_model_definitions target tag)
  list(GET Q7_MODEL_${tag} 1 zk)
  list(GET Q7_MODEL_${tag} 4 index)
  target_compile_definitions(${target} PUBLIC Q7_MODEL_INDEX=${index} Q7_ZK_OPTION=${zk})
  target_link_libraries(${target} PUBLIC q7catalog)
endfunction()
