#!/bin/bash
# Takes the README's picture of the next-key guide from the program itself: a
# demonstration learner at lesson 13 with "Guía de la siguiente tecla" on is imported
# into a throw-away store with pulsaro-datos, logs in under a private X server and
# types the drill's first word; the space bar is held down, so the keyboard and the
# hands show the verdict mark of that key and the outlines of the next one (C, with
# the right Shift). The picture is the part of the screen with the exercise, the
# keyboard and the hands.
#
#   docs/guia.sh [carpeta de compilación]      (default: build)
#
# Needs Xvfb, setxkbmap, xdotool and ImageMagick (import, convert).
set -u

raiz=$(cd "$(dirname "$0")/.." && pwd)
source "$raiz/resources/help/capturas-comun.sh"
preparar_programa guia.sh "$raiz" "${1:-}" || exit 1

raiz_reg='HKEY_CURRENT_USER\SOFTWARE\Tavelko\Pulsaro'
printf '%s\r\n' "REGEDIT4" "" "[$raiz_reg\\demo]" '"clave"="-"' '"leccion"=dword:0000000d' \
  '"puntuacion"=hex:00,00,00,00,00,00,00,00' '"pulsaciones"=hex:00,00,00,00,00,00,00,00' \
  '"aciertos"=dword:00000000' '"errores"=dword:00000000' '"color panel"=hex:ff,ff,ff,00' \
  '"color fuente"=hex:00,00,00,00' '"color bien"=hex:00,00,ff,00' '"color mal"=hex:ff,00,00,00' \
  '"dificultad"=dword:00000002' '"sonido"=dword:00000000' '"guia siguiente"=dword:00000001' \
  '"dictar siguiente"=dword:00000000' "" >"$TRABAJO/demo.reg"
# "tamaño" in the file's own code page.
printf '"tama\xf1o"=dword:0000000c\r\n\r\n' >>"$TRABAJO/demo.reg"
entrar_demo "$TRABAJO/demo.reg" "$datos" "$programa" || exit 1
teclear c
# "Camión": C with the right Shift, the acute dead key (48) before the o.
xdotool key --delay 150 shift+"${CODIGO[c]}" "${CODIGO[a]}" "${CODIGO[m]}" "${CODIGO[i]}" 48 "${CODIGO[o]}" \
  "${CODIGO[n]}"
sleep 0.5
xdotool keydown "$ESPACIO"
sleep 0.8
id=$(ventana '^Cuadro de Ejercicios$') && eval "$(xdotool getwindowgeometry --shell "$id")"
arriba=$Y
id=$(ventana '^Posición de los dedos$') && eval "$(xdotool getwindowgeometry --shell "$id")"
abajo=$((Y + HEIGHT))
import -window root -crop "1024x$((abajo - arriba + 8))+0+$((arriba - 4))" +repage "$TRABAJO/guia.png" &&
  guardar_png "$TRABAJO/guia.png" "$raiz/docs/guia.png" && echo "capturada guia.png"
xdotool keyup "$ESPACIO"
