# The backup tool's test runs the real program.
if(TARGET test_datos)
  add_dependencies(test_datos pulsaro-datos)
  target_compile_definitions(test_datos PRIVATE PULSARO_DATOS="$<TARGET_FILE:pulsaro-datos>")
endif()
if(TARGET test_datoshistorial)
  add_dependencies(test_datoshistorial pulsaro-datos)
  target_compile_definitions(test_datoshistorial PRIVATE PULSARO_DATOS="$<TARGET_FILE:pulsaro-datos>"
                             PULSARO_DATOS_PRUEBA="${CMAKE_CURRENT_SOURCE_DIR}/datos")
endif()
