#!/bin/bash
# Takes the pictures of the help pages (resources/help/img/*.png) from the program
# itself: a private X server with the Spanish layout, a demonstration learner in a
# throw-away store, a lesson typed with xdotool and one picture per window.
#
#   resources/help/capturas.sh [programa]      real pictures (default: build/pulsaro)
#   resources/help/capturas.sh --provisionales  grey placeholders only
#   ESCALA=2 resources/help/capturas.sh         the same at QT_SCALE_FACTOR=2 on a
#                                               doubled screen, to check the look
#
# A window that cannot be found keeps (or gets) its placeholder, so the help always
# builds. Needs Xvfb, setxkbmap, xdotool and ImageMagick (import, convert); the
# shared pieces are in capturas-comun.sh.
set -u

aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
destino=$aqui/img
mkdir -p "$destino"

# name  width  height  caption: one row per picture the pages show.
imagenes=(
  "pantalla.png      1024 768 Pantalla completa de Pulsaro"
  "inicio.png        423  247 Inicio de Sesión"
  "principal.png     1024 80  Tavelko Pulsaro"
  "ejercicios.png    768  298 Cuadro de Ejercicios"
  "ejercicio.png     768  298 Cuadro de Ejercicios durante una lección"
  "teclado.png       411  143 Teclado virtual"
  "dedos.png         370  143 Posición de los dedos"
  "estadisticas.png  243  274 Estadísticas"
  "final.png         264  325 Lección finalizada"
  "estadleccion.png  265  289 Estadísticas de la lección"
  "acerca.png        423  249 Acerca de..."
  "juego.png         768  298 Misiles Alfabéticos"
)

fuente=$(fc-match -f '%{file}' sans 2>/dev/null || true)

provisional() { # nombre ancho alto titulo...
  local nombre=$1 ancho=$2 alto=$3
  shift 3
  local texto=("-fill" "#303030" "-gravity" "center" "-pointsize" "14")
  [ -n "$fuente" ] && texto+=("-font" "$fuente")
  convert -size "${ancho}x${alto}" xc:'#d4d0c8' -fill none -stroke '#808080' \
    -draw "rectangle 0,0 $((ancho - 1)),$((alto - 1))" -stroke none \
    "${texto[@]}" -annotate 0 "$*
(imagen provisional)" -strip "$destino/$nombre"
}

provisionales() { # only the missing ones unless told "todas"
  local fila
  for fila in "${imagenes[@]}"; do
    read -r nombre ancho alto titulo <<<"$fila"
    if [ "${1:-}" = todas ] || [ ! -s "$destino/$nombre" ]; then
      provisional "$nombre" "$ancho" "$alto" "$titulo"
    fi
  done
}

if [ "${1:-}" = --provisionales ]; then
  provisionales todas
  exit 0
fi

programa=$(realpath "${1:-$raiz/build/pulsaro}")
source "$aqui/capturas-comun.sh"
if falta=$(falta_herramienta); then echo "capturas.sh: $falta" >&2; exit 1; fi
[ -x "$programa" ] || { echo "capturas.sh: no encuentro el programa $programa" >&2; exit 1; }
iniciar_x || exit 1
iniciar_programa "$programa"

INICIO='^Inicio de Sesión$'
PRINCIPAL='^Tavelko Pulsaro$'
EJERCICIOS='^Cuadro de Ejercicios$'
FINAL='^Lección finalizada$'
ESTADLECCION='^Estadísticas de la lección$'
ACERCA='^Acerca de\.\.\.$'
# Where the menu titles stand on the menu bar (x, in the window's own pixels).
MENU_ESTADISTICAS=275 MENU_JUEGOS=472 MENU_AYUDA=525

# 1. Login: a new demonstration learner.
if ! enfocar "$INICIO"; then
  echo "capturas.sh: el programa no mostró la ventana Inicio de Sesión; quedan las imágenes provisionales" >&2
  sed 's/^/  pulsaro: /' "$TRABAJO/programa.log" >&2
  provisionales
  exit 1
fi
teclear demo
tecla $TAB
teclear demo
capturar "$destino/inicio.png" "$INICIO"
tecla alt+${CODIGO[n]}
esperar_cierre "$INICIO"
sleep 1

# 2. The screen as the learner finds it, with the welcome text.
capturar_pantalla "$destino/pantalla.png" && echo "capturada pantalla.png"
capturar "$destino/principal.png" "$PRINCIPAL"
capturar "$destino/ejercicios.png" "$EJERCICIOS"

# 3. Lesson 1: open the drill, type it with two mistakes, hold a key for the guide.
enfocar "$PRINCIPAL"
teclear c
teclear "asdfg asdfh asdfg adsfg asdfg " 120
sleep 1.2
xdotool keydown "${CODIGO[a]}"
sleep 0.5
capturar "$destino/teclado.png" '^Teclado virtual$'
capturar "$destino/dedos.png" '^Posición de los dedos$'
xdotool keyup "${CODIGO[a]}"
sleep 0.5
capturar "$destino/ejercicio.png" "$EJERCICIOS"
capturar "$destino/estadisticas.png" '^Estadísticas$'

# 4. The rest of the drill and the keystroke that ends it.
ejercicio=$(printf 'asdfg %.0s' $(seq 77))
ejercicio=${ejercicio% }
teclear "${ejercicio:31} " 25
ventana "$FINAL" >/dev/null && sleep 0.7 # its first 600 ms take no keys
capturar "$destino/final.png" "$FINAL"
enfocar "$FINAL"
tecla alt+${CODIGO[s]}
esperar_cierre "$FINAL"

# 5. Stored results: "Globales", then one lesson on with "Siguiente lección -->".
menu $MENU_ESTADISTICAS 1
clic "$ESTADLECCION" 156 208
capturar "$destino/estadleccion.png" "$ESTADLECCION"
clic "$ESTADLECCION" 156 256

# 6. "Acerca de..." in the "&Ayuda" menu.
menu $MENU_AYUDA 2
capturar "$destino/acerca.png" "$ACERCA"
enfocar "$ACERCA"
tecla $ESPACIO
esperar_cierre "$ACERCA"

# 7. The game: open it, press "Nuevo Juego" and let a few letters fall.
menu $MENU_JUEGOS 1
clic "$EJERCICIOS" 428 60
sleep 3
capturar "$destino/juego.png" "$EJERCICIOS"

provisionales
