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
# The groups of writes, run in a process of their own that a test kills after each write.
add_executable(grupo_almacen ${CMAKE_CURRENT_SOURCE_DIR}/grupo_almacen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Grupos.h)
target_link_libraries(grupo_almacen PRIVATE nucleo)
target_include_directories(grupo_almacen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
if(TARGET test_grupos)
  add_dependencies(test_grupos grupo_almacen)
  target_compile_definitions(test_grupos PRIVATE GRUPO_ALMACEN="$<TARGET_FILE:grupo_almacen>")
endif()
