#!/usr/bin/env bash
# The next-key guide on the real screen with the Spanish layout: turned on from the
# "&Ver" menu by keyboard, it outlines on the virtual keyboard the key of the next
# character of lesson 13's drill ("Camión ...") and on the hands its finger: C with the
# right Shift, then a; for ó the acute dead key first and, once it is down, the o. The
# option is still on at the next login.
source "$(dirname "$0")/comun.sh"

# Waits until the cell has no outline any more (neither side orange).
esperar_sin_contorno() {
  local x=$1 y=$2 w=$3 h=$4 que=$5
  for _ in $(seq 1 50); do
    captura "$TECLADO" "$TRABAJO/teclado.png"
    if ! naranja "$TRABAJO/teclado.png" $((x - 2)) $((y + h / 2)) && ! naranja "$TRABAJO/teclado.png" $((x + w / 2)) $((y - 2)); then
      return 0
    fi
    sleep 0.1
  done
  fallo "el teclado sigue rodeando $que"
}
# The finger's ring: orange 19 pixels left or right of the finger box's centre (the
# left little finger's left side lies beyond the window's edge), the box (left top) as
# the key guide's end-to-end test gives it.
esperar_dedo() {
  local cx=$(($1 + 12)) cy=$(($2 + 8)) que=$3
  for _ in $(seq 1 50); do
    captura "$DEDOS" "$TRABAJO/dedos.png"
    if [ $((cx - 19)) -ge 2 ] && naranja "$TRABAJO/dedos.png" $((cx - 19)) "$cy"; then return 0; fi
    naranja "$TRABAJO/dedos.png" $((cx + 19)) "$cy" && return 0
    sleep 0.1
  done
  fallo "las manos no rodean $que"
}

iniciar_x
alumno_en_leccion 13
TECLADO=$(ventana "Teclado virtual")
DEDOS=$(ventana "Posición de los dedos")

# "&Ver", its item "Guía de la siguiente tecla" (the fourth from the end, before
# "Retirar la ayuda poco a poco" and the two keyboards), Enter.
tecla alt+55
sleep 0.3
tecla Up Up Up Up Return
sleep 0.3
[ "$(valor_entero 'software\tavelko\pulsaro\alumno' 'guia siguiente')" = 1 ] || fallo "la opción no se guarda"
teclear "c"
esperar_contorno 124 98 24 21 "la c"
esperar_contorno 340 98 70 21 "el Mayús derecho"
esperar_dedo 47 0 "el dedo corazón izquierdo"
teclear "C"
esperar_contorno 58 75 24 22 "la a"
esperar_sin_contorno 340 98 70 21 "el Mayús derecho, que la a no necesita"
esperar_dedo -3 45 "el meñique izquierdo"
teclear "ami"
esperar_contorno 328 75 24 22 "la tecla muerta del acento"
tecla 48
esperar_contorno 261 53 25 22 "la o tras la tecla muerta"
esperar_sin_contorno 328 75 24 22 "la tecla muerta ya pulsada"
teclear "o"
esperar_contorno 205 98 24 21 "la n"

# The option stays the learner's.
parar_pulsaro
iniciar_pulsaro
entrar_alumno "alumno" "clave"
teclear "c"
TECLADO=$(ventana "Teclado virtual")
esperar_contorno 124 98 24 21 "la c tras volver a entrar"

# A drill that starts with á (a text file, "Cargar Fichero" from "&Archivo"): after the
# dead key the outline goes to the a, the same size as the dead key, and inside it the a
# key is drawn as it is, not as the dead key it surrounded before.
printf 'ábaco' >"$TRABAJO/acento.txt"
tecla alt+38; sleep 0.5
tecla Down Down Return
esperar_ventana "Abrir"
sleep 0.5
teclear "acento.txt"
tecla 36
esperar_sin_ventana "Abrir"
esperar_contorno 328 75 24 22 "la tecla muerta al empezar por á"
captura "$TECLADO" "$TRABAJO/antes.png"
tecla 48
esperar_contorno 58 75 24 22 "la a tras la tecla muerta"
captura "$TECLADO" "$TRABAJO/despues.png"
convert "$TRABAJO/antes.png" -crop 22x20+59+76 +repage "$TRABAJO/a-antes.png"
convert "$TRABAJO/despues.png" -crop 22x20+59+76 +repage "$TRABAJO/a-despues.png"
[ "$(compare -metric AE "$TRABAJO/a-antes.png" "$TRABAJO/a-despues.png" null: 2>&1)" = 0 ] ||
  fallo "dentro del contorno no está la tecla a"
echo "e2e siguiente: 1 passed, 0 failed"
