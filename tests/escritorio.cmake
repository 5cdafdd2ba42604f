# Installation, desktop entry, AppStream data and the Debian package.
add_test(NAME instalacion COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/escritorio/instalacion.sh ${CMAKE_BINARY_DIR})
set_tests_properties(instalacion PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
if(NOT PULSARO_SONIDO)
  set_tests_properties(instalacion PROPERTIES ENVIRONMENT PULSARO_SIN_SONIDO=1)
endif()
