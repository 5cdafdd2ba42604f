# Tests that need a PostgreSQL server: each program runs inside a private, throwaway
# server of its own (tests/servidor/servidor.sh), made under build/tests/servidores and
# removed after it, whatever the test did; the last test of the fixture stops any
# server a killed test left behind.
set(PULSARO_SERVIDOR_ORDEN ${CMAKE_CURRENT_SOURCE_DIR}/servidor/servidor.sh)
set(PULSARO_SERVIDORES ${CMAKE_CURRENT_BINARY_DIR}/servidores)
set(PULSARO_ENTORNO_PRUEBAS "QT_QPA_PLATFORM=offscreen;LC_ALL=es_ES.UTF-8;LANG=es_ES.UTF-8")

# servidor_prueba(nombre COMMAND ...): a test run inside its own server.
function(servidor_prueba nombre)
  cmake_parse_arguments(P "" "" "COMMAND" ${ARGN})
  add_test(NAME ${nombre} COMMAND bash ${PULSARO_SERVIDOR_ORDEN} con ${PULSARO_SERVIDORES}/${nombre} -- ${P_COMMAND})
  set_tests_properties(${nombre} PROPERTIES ENVIRONMENT "${PULSARO_ENTORNO_PRUEBAS}" TIMEOUT 900
    FIXTURES_REQUIRED servidores)
endfunction()

add_test(NAME servidores_parados COMMAND bash ${PULSARO_SERVIDOR_ORDEN} limpiar ${PULSARO_SERVIDORES})
set_tests_properties(servidores_parados PROPERTIES FIXTURES_CLEANUP servidores)

# Rule tests (nucleo alone) and window tests, as in tests/CMakeLists.txt.
add_executable(escritor_aula ${CMAKE_CURRENT_SOURCE_DIR}/servidor/escritor_aula.cpp)
target_link_libraries(escritor_aula PRIVATE nucleo)

foreach(nombre test_almacenes test_aula test_plantadas)
  add_executable(${nombre} ${CMAKE_CURRENT_SOURCE_DIR}/servidor/${nombre}.cpp Comun.h servidor/Servidor.h)
  target_link_libraries(${nombre} PRIVATE nucleo Qt6::Test PkgConfig::SQLITE3)
  target_include_directories(${nombre} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/servidor)
  servidor_prueba(${nombre} COMMAND $<TARGET_FILE:${nombre}>)
endforeach()
add_dependencies(test_aula escritor_aula)
target_compile_definitions(test_aula PRIVATE ESCRITOR_AULA="$<TARGET_FILE:escritor_aula>")

# A learner's role, through psql, cannot read or change another learner's data.
servidor_prueba(servidor_seguridad COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/servidor/seguridad.sh
                $<TARGET_FILE:pulsaro-datos> $<TARGET_FILE:escritor_aula>)

# Window tests on a lab's server.
foreach(nombre test_aulaventanas)
  add_executable(${nombre} ${CMAKE_CURRENT_SOURCE_DIR}/servidor/${nombre}.cpp Comun.h ComunVentanas.h Dobles.h
                 servidor/Servidor.h)
  target_link_libraries(${nombre} PRIVATE ventanas Qt6::Test)
  target_include_directories(${nombre} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/servidor)
  servidor_prueba(${nombre} COMMAND $<TARGET_FILE:${nombre}>)
endforeach()

# End to end: a learner created on one machine goes on at another, the server stops
# mid-drill; the faults of a lab at start-up (tests/e2e/aula.sh).
servidor_prueba(e2e_aula COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/aula.sh $<TARGET_FILE:pulsaro>
                $<TARGET_FILE:pulsaro-datos>)
set_tests_properties(e2e_aula PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
