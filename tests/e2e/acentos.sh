#!/usr/bin/env bash
# Dead keys under the real X server with the Spanish layout: lesson 13's drill, with its
# capitals and accented vowels, is typed as a learner types it (Shift for capitals, the
# acute dead key then the vowel) and must come out without a single error. Midway the
# learner clicks into the exercise text, and later on the virtual keyboard, and types on:
# the next character judged is still the one at the cursor, even when its first key is
# the dead key, which reaches another window than the main one. A dead key pressed just
# before the second click goes with the keyboard and accents nothing.
source "$(dirname "$0")/comun.sh"
EJERCICIO="$(realpath "${2:?ruta del programa ejercicio_e2e}")"

drill="$("$EJERCICIO" 13)"
[[ "$drill" == *[áéíóú]* && "$drill" == *[A-Z]* ]] || fallo "la lección 13 ya no tiene acentos y mayúsculas"
largo=${#drill}

iniciar_x
alumno_en_leccion 13
teclear "c"

# Split just before an accented vowel past the half and past three quarters, so that the
# first key after each click is the dead key.
siguiente_acento() {
  local i=$1
  while [[ "${drill:i:1}" != [áéíóú] ]]; do i=$((i + 1)); done
  echo "$i"
}
corte1=$(siguiente_acento $((largo / 2)))
corte2=$(siguiente_acento $((largo * 3 / 4)))
[ "$corte2" -gt "$corte1" ] || fallo "no hay dos acentos en la segunda mitad de la lección 13"
teclear "${drill:0:corte1}"
xdotool mousemove --window "$(ventana "Cuadro de Ejercicios")" 200 200 click 1
teclear "${drill:corte1:corte2-corte1}"
tecla 48
xdotool mousemove --window "$(ventana "Teclado virtual")" 200 10 click 1
teclear "${drill:corte2}"
# The keystroke after the last character ends the drill.
teclear " "
esperar_final

ruta='software\tavelko\pulsaro\alumno\leccion13'
[ "$(valor_entero "$ruta" errores)" = 0 ] || fallo "errores de la lección 13: $(valor_entero "$ruta" errores)"
[ "$(valor_entero "$ruta" aciertos)" = "$largo" ] || fallo "aciertos de la lección 13: $(valor_entero "$ruta" aciertos), no $largo"
[ "$(valor_entero "$ruta" leccion)" = 13 ] || fallo "número de la lección 13"
echo "e2e acentos: 1 passed, 0 failed"
