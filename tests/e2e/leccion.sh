#!/usr/bin/env bash
# The real program under Xvfb with the Spanish layout: a learner is created by
# typing, lesson 1's drill is typed whole, the record is read back from the store;
# after a restart the learner logs in again and goes on with the stored lesson.
source "$(dirname "$0")/comun.sh"

iniciar_x
iniciar_pulsaro

# A new learner: name, Tab, password, Alt+N ("&Nuevo usuario").
teclear "alumno"
tecla 23
teclear "clave"
tecla alt+57
esperar_sin_ventana "Inicio de Sesión"
[ "$(valor_entero 'software\tavelko\pulsaro\alumno' 'leccion')" = 1 ] || fallo "el alumno nuevo no empieza en la lección 1"

# The welcome text: c opens lesson 1's drill, typed whole, then one more key ends it.
teclear "c"
drill=""
for i in $(seq 1 77); do drill+="asdfg "; done
drill="${drill% }"
[ ${#drill} -eq 461 ] || fallo "el ejercicio de prueba no mide 461"
teclear "$drill"
teclear " "
esperar_final
ruta='software\tavelko\pulsaro\alumno\leccion1'
[ "$(valor_entero "$ruta" aciertos)" = 461 ] || fallo "aciertos de la lección 1: $(valor_entero "$ruta" aciertos)"
[ "$(valor_entero "$ruta" errores)" = 0 ] || fallo "errores de la lección 1"
[ "$(valor_entero "$ruta" leccion)" = 1 ] || fallo "número de la lección 1"

# "&Siguiente lección >>": the progress is stored with lesson 2.
tecla alt+39
esperar_sin_ventana "Lección finalizada"
[ "$(valor_entero 'software\tavelko\pulsaro\alumno' 'leccion')" = 2 ] || fallo "el progreso no guarda la lección 2"
parar_pulsaro

# Again: log in with Enter, type lesson 2's drill, and its record appears.
iniciar_pulsaro
teclear "alumno"
tecla 23
teclear "clave"
tecla 36
esperar_sin_ventana "Inicio de Sesión"
teclear "c"
drill=""
for i in $(seq 1 98); do drill+="ñlkjh "; done
teclear "${drill% } "
esperar_final
[ "$(valor_entero 'software\tavelko\pulsaro\alumno\leccion2' aciertos)" = 587 ] || fallo "la lección guardada no sigue tras reiniciar"
[ "$(valor_entero "$ruta" aciertos)" = 461 ] || fallo "se perdió la lección 1"
echo "e2e leccion: 1 passed, 0 failed"
