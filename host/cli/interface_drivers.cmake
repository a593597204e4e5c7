# `q7host install` loads the model's printer interface driver to tell it of
# the new printer: the command line is built after the drivers it loads.
foreach(tag ${Q7_MODEL_TAGS})
  add_dependencies(q7host q7ui_driver_${tag})
endforeach()
