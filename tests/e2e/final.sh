#!/usr/bin/env bash
# "Lección finalizada" in the real program under Xvfb: keys typed on past the drill's end
# press none of its buttons; after a failed attempt and then a passed one the keyboard is
# on "&Siguiente lección >>"; a key still held when the window comes leaves no mark lit
# on the virtual keyboard or the hands.
source "$(dirname "$0")/comun.sh"

# The same pixels in a rectangle (w h x y) of two pictures.
iguales() {
  local r="${3}x${4}+${5}+${6}"
  convert "$1" -crop "$r" +repage "$TRABAJO/uno.png" && convert "$2" -crop "$r" +repage "$TRABAJO/otro.png" &&
    [ "$(compare -metric AE "$TRABAJO/uno.png" "$TRABAJO/otro.png" null: 2>&1)" = 0 ]
}

iniciar_x
iniciar_pulsaro
crear_alumno "alumno" "clave"
alumno='software\tavelko\pulsaro\alumno'
TECLADO=$(ventana "Teclado virtual")
DEDOS=$(ventana "Posición de los dedos")
captura "$TECLADO" "$TRABAJO/teclado.png"
captura "$DEDOS" "$TRABAJO/dedos.png"

drill=""
for i in $(seq 1 77); do drill+="asdfg "; done
drill="${drill% }"

# 1. Lesson 1 typed all wrong, and the learner's hands run on: the key that ends the
#    drill, then Space, Enter and Alt+R at once. The window stays, nothing is saved yet.
teclear "c"
teclear "${drill//[a-z]/j}"
xdotool key --delay 30 65 65 36 alt+27
esperar_ventana "Lección finalizada"
sleep 1
xdotool search --onlyvisible --name "^Lección finalizada\$" >/dev/null ||
  fallo "una tecla de después del ejercicio ha pulsado un botón"
[ "$(valor_entero "$alumno" leccion)" = 1 ] || fallo "se ha guardado el progreso sin pulsar un botón"
# Enter now presses the button with the keyboard: "&Repetir lección", the only one enabled.
tecla 36
esperar_sin_ventana "Lección finalizada"

# 2. The same lesson passed: the keyboard is on "&Siguiente lección >>" (Enter gives lesson 2).
teclear "c"
teclear "$drill"
teclear " "
esperar_final
tecla 36
esperar_sin_ventana "Lección finalizada"
[ "$(valor_entero "$alumno" leccion)" = 2 ] || fallo "Intro no ha pulsado «Siguiente lección >>» tras un intento fallido"

# 3. The key that ends lesson 2's drill (j) held down as the window comes: no mark stays
#    lit on its cell or on its finger (both beside the window, which covers the middle).
teclear "c"
drill2="$("$(dirname "$PULSARO")/tests/ejercicio_e2e" 2)" || fallo "no se puede leer la lección 2"
teclear "$drill2"
xdotool keydown 44
esperar_final
captura "$TECLADO" "$TRABAJO/teclado-fin.png"
captura "$DEDOS" "$TRABAJO/dedos-fin.png"
xdotool keyup 44
iguales "$TRABAJO/teclado.png" "$TRABAJO/teclado-fin.png" 24 22 220 75 || fallo "la marca de la tecla sigue encendida"
iguales "$TRABAJO/dedos.png" "$TRABAJO/dedos-fin.png" 25 17 237 5 || fallo "la marca del dedo sigue encendida"
echo "e2e final: 1 passed, 0 failed"
