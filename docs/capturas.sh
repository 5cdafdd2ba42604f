#!/bin/bash
# Takes the README's pictures from the program itself: a private X server with the
# Spanish layout, a demonstration learner in a throw-away store, part of lesson 1's
# drill typed with a few mistakes and a key held for the guide; then the whole
# screen (pulsaro.png) and each visible window. Once at the normal size and once at
# QT_SCALE_FACTOR=2 on a screen twice as large (pulsaro-2x.png and *-2x.png).
#
#   docs/capturas.sh [programa]      (default: build/pulsaro)
#
# Needs Xvfb, setxkbmap, xdotool and ImageMagick (import, convert).
set -u

aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/.." && pwd)
programa=$(realpath "${1:-$raiz/build/pulsaro}")
[ -x "$programa" ] || { echo "capturas.sh: no encuentro el programa $programa" >&2; exit 1; }

sesion() { # scale, suffix of the file names
  ESCALA=$1
  local sufijo=$2
  source "$raiz/resources/help/capturas-comun.sh"
  if falta=$(falta_herramienta); then echo "capturas.sh: $falta" >&2; return 1; fi
  iniciar_x || return 1
  iniciar_programa "$programa"

  local inicio='^Inicio de Sesión$'
  if ! enfocar "$inicio"; then
    echo "capturas.sh: el programa no mostró la ventana Inicio de Sesión" >&2
    sed 's/^/  pulsaro: /' "$TRABAJO/programa.log" >&2
    return 1
  fi
  teclear demo
  tecla $TAB
  teclear demo
  capturar "$aqui/inicio$sufijo.png" "$inicio" || return 1
  tecla alt+${CODIGO[n]}
  esperar_cierre "$inicio" || return 1
  sleep 1

  # Lesson 1's drill: twelve words, three of them with a slip of the finger, at a
  # learner's pace so the figures look like a learner's.
  enfocar '^Tavelko Pulsaro$'
  teclear c
  teclear "asdfg asdfg asdgf asdfg asdfg asfdg asdfg asdfg asdfg sadfg asdfg asdfg " 150
  sleep 1.2
  # The next key held down, so the keyboard and the hands show their marks.
  xdotool keydown "${CODIGO[a]}"
  sleep 0.5
  capturar_pantalla "$aqui/pulsaro$sufijo.png" && echo "capturada pulsaro$sufijo.png"
  capturar "$aqui/teclado$sufijo.png" '^Teclado virtual$'
  capturar "$aqui/dedos$sufijo.png" '^Posición de los dedos$'
  xdotool keyup "${CODIGO[a]}"
  sleep 0.5
  capturar "$aqui/principal$sufijo.png" '^Tavelko Pulsaro$'
  capturar "$aqui/ejercicio$sufijo.png" '^Cuadro de Ejercicios$'
  capturar "$aqui/estadisticas$sufijo.png" '^Estadísticas$'
}

(sesion 1 "") || exit 1
(sesion 2 -2x) || exit 1
