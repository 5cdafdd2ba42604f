# The writer that the store's crash and concurrency tests start and kill.
add_executable(escritor_almacen ${CMAKE_CURRENT_SOURCE_DIR}/escritor_almacen.cpp)
target_link_libraries(escritor_almacen PRIVATE nucleo)
if(TARGET test_registro)
  add_dependencies(test_registro escritor_almacen)
  target_compile_definitions(test_registro PRIVATE
    ESCRITOR_ALMACEN="$<TARGET_FILE:escritor_almacen>")
endif()
# The store made by the program before the history (version 1), for the upgrade.
if(TARGET test_intentos)
  target_compile_definitions(test_intentos PRIVATE PULSARO_DATOS_PRUEBA="${CMAKE_CURRENT_SOURCE_DIR}/datos")
endif()
