# End-to-end tests: the real program under Xvfb with the Spanish layout.
add_test(NAME e2e_leccion COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/leccion.sh $<TARGET_FILE:pulsaro>)
set_tests_properties(e2e_leccion PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
