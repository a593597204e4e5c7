# The testpage command's tests open the printer's interface driver sheets and
# print through the test-page library and the model's graphics driver.
add_dependencies(host_cli_tests quirn q7monnt TWZRN)
foreach(tag ${Q7_MODEL_TAGS})
  add_dependencies(host_cli_tests q7ui_driver_${tag} q7gfx_driver_${tag})
endforeach()
