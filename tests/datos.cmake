# The backup tool's test runs the real program.
if(TARGET test_datos)
  add_dependencies(test_datos pulsaro-datos)
  target_compile_definitions(test_datos PRIVATE PULSARO_DATOS="$<TARGET_FILE:pulsaro-datos>")
endif()
