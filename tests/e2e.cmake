# End-to-end tests: the real program under Xvfb with the Spanish layout.
# The scripts take the drills from the course itself through a small helper.
add_executable(ejercicio_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/ejercicio.cpp)
target_link_libraries(ejercicio_e2e PRIVATE nucleo)

add_test(NAME e2e_leccion COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/leccion.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_guia COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/guia.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_acentos COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/acentos.sh
         $<TARGET_FILE:pulsaro> $<TARGET_FILE:ejercicio_e2e>)
# The Latin American keyboard (setxkbmap latam): the layout a new learner starts with,
# lesson 13 with its dead key right of P, the guide's outlines.
add_test(NAME e2e_latam COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/latam.sh
         $<TARGET_FILE:pulsaro> $<TARGET_FILE:ejercicio_e2e>)
add_test(NAME e2e_ventanas COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/ventanas.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_progreso COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/progreso.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_lector COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/lector.sh $<TARGET_FILE:pulsaro>)
# The password is never handed to a screen reader, and the next person finds it empty.
add_test(NAME e2e_clave COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/clave.sh $<TARGET_FILE:pulsaro>)
# A short drill followed with the real Orca and speech-dispatcher alone, on private buses.
add_test(NAME e2e_orca COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/orca.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_final COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/final.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_prueba COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/prueba.sh $<TARGET_FILE:pulsaro>)
add_test(NAME e2e_siguiente COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/siguiente.sh $<TARGET_FILE:pulsaro>)
# Drills finished while another program holds the store.
add_test(NAME e2e_ocupado COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/ocupado.sh $<TARGET_FILE:pulsaro>)
# The windows on four screen sizes under openbox, which draws frames.
add_test(NAME e2e_pantallas COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pantallas.sh $<TARGET_FILE:pulsaro>)
# The per-lesson statistics under openbox: its size, its caption, the close button alone.
add_test(NAME e2e_marcos COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/marcos.sh $<TARGET_FILE:pulsaro>)
# A Wayland session with XWayland (weston, headless): the program runs on X11 there.
add_test(NAME e2e_wayland COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland.sh
         $<TARGET_FILE:pulsaro> $<TARGET_FILE:ejercicio_e2e>)
# The main window's close box under a window manager while the login keeps the keyboard.
add_test(NAME e2e_cierre COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/cierre.sh $<TARGET_FILE:pulsaro>)
set_tests_properties(e2e_leccion e2e_guia e2e_acentos e2e_latam e2e_ventanas e2e_progreso e2e_wayland e2e_cierre
                     e2e_lector e2e_clave e2e_orca e2e_final e2e_siguiente e2e_pantallas e2e_prueba e2e_ocupado
                     e2e_marcos PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# Kills of the real program while it saves, the store checked after each one: a few
# here; tests/e2e/matar.sh <pulsaro> <comprobar_almacen> 1000 gives the figure.
add_executable(comprobar_almacen ${CMAKE_CURRENT_SOURCE_DIR}/e2e/comprobar.cpp)
target_link_libraries(comprobar_almacen PRIVATE nucleo)
add_test(NAME e2e_matar COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/matar.sh $<TARGET_FILE:pulsaro>
         $<TARGET_FILE:comprobar_almacen> $<TARGET_FILE:ejercicio_e2e> 12)
set_tests_properties(e2e_matar PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)

if(PULSARO_SONIDO)
  # Every sound heard whole and in order, as a desktop plays it: a private PulseAudio with
  # a null sink, its monitor recorded while the real program types, the recording matched
  # against the WAVs.
  add_executable(oido_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/oido.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Oido.h)
  target_link_libraries(oido_e2e PRIVATE nucleo)
  add_test(NAME e2e_sonido COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sonido.sh $<TARGET_FILE:pulsaro>
           $<TARGET_FILE:oido_e2e> ${PROJECT_SOURCE_DIR}/resources/sounds)
  set_tests_properties(e2e_sonido PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  # The same, with PipeWire's server (pipewire-pulse) in place of PulseAudio.
  add_test(NAME e2e_sonido_pipewire COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sonido.sh $<TARGET_FILE:pulsaro>
           $<TARGET_FILE:oido_e2e> ${PROJECT_SOURCE_DIR}/resources/sounds)
  set_tests_properties(e2e_sonido_pipewire PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE ENVIRONMENT SONIDO_SERVIDOR=pipewire)
endif()
