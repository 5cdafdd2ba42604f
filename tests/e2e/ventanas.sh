#!/usr/bin/env bash
# The window set on a real desktop: each window's title is its own caption alone (what
# the window manager shows), the main window is a full-width strip 80 pixels high that
# keeps that height when resized, and the exercise window stands at the left edge below
# it, 256 pixels narrower than the screen.
source "$(dirname "$0")/comun.sh"

iniciar_x
iniciar_pulsaro

# The title a window manager shows (_NET_WM_NAME) and the older one (WM_NAME).
titulos() { xprop -id "$1" _NET_WM_NAME WM_NAME | sed 's/^[^=]*= "\(.*\)"$/\1/'; }

for titulo in "Tavelko Pulsaro" "Cuadro de Ejercicios" "Teclado virtual" "Posición de los dedos" \
              "Estadísticas" "Inicio de Sesión"; do
  id=$(ventana "$titulo")
  while IFS= read -r t; do
    [ "$t" = "$titulo" ] || fallo "la ventana «$titulo» lleva el título «$t»"
  done < <(titulos "$id")
done

ancho=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x.*/\1/p')
geometria() { xdotool getwindowgeometry --shell "$1" | tr '\n' ' '; }
principal=$(ventana "Tavelko Pulsaro")
g=$(geometria "$principal")
[[ "$g" == *"WIDTH=$ancho HEIGHT=80 "* ]] || fallo "ventana principal: $g"
xdotool windowsize "$principal" 700 300
sleep 0.5
g=$(geometria "$principal")
[[ "$g" == *"HEIGHT=80 "* ]] || fallo "la ventana principal no vuelve a 80 de alto: $g"

g=$(geometria "$(ventana "Cuadro de Ejercicios")")
[[ "$g" == *"X=0 Y=150 WIDTH=$((ancho - 256)) "* ]] || fallo "cuadro de ejercicios: $g"
echo "ventanas: bien"
