# Compiles the help project into one .chm and fails loudly when that does not work:
# chmcmd answers 0 even when it could not read the project, so its output is checked.
#   cmake -DCHMCMD=... -DPROYECTO=.../pulsaro.hhp -DSALIDA=.../resayuda.chm -P compilar.cmake
get_filename_component(carpeta ${SALIDA} DIRECTORY)
get_filename_component(nombre ${SALIDA} NAME)
file(MAKE_DIRECTORY ${carpeta})
file(REMOVE ${SALIDA})
# chmcmd writes the name given in the project ("Compiled file") into its working folder.
execute_process(COMMAND ${CHMCMD} ${PROYECTO}
  WORKING_DIRECTORY ${carpeta}
  RESULT_VARIABLE resultado
  OUTPUT_VARIABLE salida
  ERROR_VARIABLE salida)
if(NOT resultado EQUAL 0 OR NOT EXISTS ${SALIDA})
  message(FATAL_ERROR "chmcmd could not compile ${PROYECTO} into ${nombre}:\n${salida}")
endif()
file(READ ${SALIDA} cabecera LIMIT 4 HEX)
if(NOT cabecera STREQUAL "49545346") # "ITSF"
  file(REMOVE ${SALIDA})
  message(FATAL_ERROR "chmcmd wrote ${nombre} but it is not a compiled HTML Help file:\n${salida}")
endif()
