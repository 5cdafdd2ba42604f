#!/usr/bin/env bash
# Dead keys under the real X server with the Spanish layout: lesson 13's drill, with its
# capitals and accented vowels, is typed as a learner types it (Shift for capitals, the
# acute dead key then the vowel) and must come out without a single error. Midway the
# learner clicks into the exercise text and types on: the next character judged is still
# the one at the cursor, even when it starts with a dead key.
source "$(dirname "$0")/comun.sh"
EJERCICIO="$(realpath "${2:?ruta del programa ejercicio_e2e}")"

drill="$("$EJERCICIO" 13)"
[[ "$drill" == *[áéíóú]* && "$drill" == *[A-Z]* ]] || fallo "la lección 13 ya no tiene acentos y mayúsculas"
largo=${#drill}

iniciar_x
iniciar_pulsaro
crear_alumno "alumno" "clave"
parar_pulsaro
# The learner comes back at lesson 13, as if they had got there.
poner_entero 'software\tavelko\pulsaro\alumno' leccion 13

iniciar_pulsaro
entrar_alumno "alumno" "clave"
teclear "c"

# Split just before an accented vowel past the middle, so the first key after the click
# is the dead key.
corte=$((largo / 2))
while [[ "${drill:corte:1}" != [áéíóú] ]]; do corte=$((corte + 1)); done
teclear "${drill:0:corte}"
xdotool mousemove --window "$(ventana "Cuadro de Ejercicios")" 200 200 click 1
teclear "${drill:corte}"
# The keystroke after the last character ends the drill.
teclear " "
esperar_ventana "Lección finalizada"

ruta='software\tavelko\pulsaro\alumno\leccion13'
[ "$(valor_entero "$ruta" errores)" = 0 ] || fallo "errores de la lección 13: $(valor_entero "$ruta" errores)"
[ "$(valor_entero "$ruta" aciertos)" = "$largo" ] || fallo "aciertos de la lección 13: $(valor_entero "$ruta" aciertos), no $largo"
[ "$(valor_entero "$ruta" leccion)" = 13 ] || fallo "número de la lección 13"
echo "e2e acentos: 1 passed, 0 failed"
