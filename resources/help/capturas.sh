#!/bin/bash
# Takes the pictures of the help pages (resources/help/img/*.png) from the program
# itself: a private X server with the Spanish layout, a demonstration learner in a
# throw-away store, a lesson typed with xdotool and one picture per window.
#
#   resources/help/capturas.sh [programa]      real pictures (default: build/pulsaro)
#   resources/help/capturas.sh --provisionales  grey placeholders only
#
# A window that cannot be found keeps (or gets) its placeholder, so the help always
# builds. Needs Xvfb, setxkbmap, xdotool and ImageMagick (import, convert).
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
for herramienta in Xvfb setxkbmap xdotool import convert; do
  command -v "$herramienta" >/dev/null || { echo "capturas.sh: falta $herramienta" >&2; exit 1; }
done
[ -x "$programa" ] || { echo "capturas.sh: no encuentro el programa $programa" >&2; exit 1; }

# A private display number that no other server holds.
numero=91
while [ -e "/tmp/.X11-unix/X$numero" ] || [ -e "/tmp/.X$numero-lock" ]; do numero=$((numero + 1)); done
export DISPLAY=:$numero

trabajo=$(mktemp -d)
pid_x=""
pid_p=""
terminar() {
  [ -n "$pid_p" ] && kill "$pid_p" 2>/dev/null
  [ -n "$pid_x" ] && kill "$pid_x" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$trabajo"
}
trap terminar EXIT

# -noreset: without it the server drops the keymap when its last client goes.
Xvfb "$DISPLAY" -noreset -screen 0 1024x768x24 -nolisten tcp >"$trabajo/xvfb.log" 2>&1 &
pid_x=$!
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
setxkbmap es

# The demonstration learner lives in a throw-away store, and the help file the
# program may write goes to the throw-away folder too.
mkdir -p "$trabajo/datos" "$trabajo/config"
(cd "$trabajo" && XDG_DATA_HOME="$trabajo/datos" XDG_CONFIG_HOME="$trabajo/config" \
  LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 exec "$programa") >"$trabajo/programa.log" 2>&1 &
pid_p=$!

ventana() { # regular expression of the caption -> window id
  timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
capturar() { # file, caption regex
  local id
  id=$(ventana "$2")
  if [ -n "$id" ] && import -window "$id" -strip "$destino/$1" 2>/dev/null; then
    echo "capturada $1"
  else
    echo "no se encontró la ventana de $1: queda la imagen provisional" >&2
  fi
}
enfocar() { # caption regex
  local id
  id=$(ventana "$1") && [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
}
teclas() { xdotool key --delay 60 "$@"; sleep 0.4; }
clic() { # caption regex, x, y inside the window
  local id
  id=$(ventana "$1") && [ -n "$id" ] && xdotool mousemove --window "$id" "$2" "$3" click 1
  sleep 0.5
}

PRINCIPAL='^Tavelko Pulsaro$'
EJERCICIOS='^Cuadro de Ejercicios$'
# The menu bar, opened on "&Estadísticas" and walked with the arrows: "&Archivo" and
# "&Ayuda" share their letter, so they cannot be reached with Alt alone.
menu() { # how many menus to the right of "&Estadísticas", then the keys inside it
  enfocar "$PRINCIPAL"
  local derecha=$1
  shift
  xdotool key alt+e
  sleep 0.3
  for _ in $(seq "$derecha"); do xdotool key Right; sleep 0.2; done
  teclas "$@"
}

# 1. Login: a new demonstration learner.
if [ -z "$(ventana '^Inicio de Sesi.+n$')" ]; then
  echo "capturas.sh: el programa no mostró la ventana Inicio de Sesión; quedan las imágenes provisionales" >&2
  provisionales
  exit 1
fi
enfocar '^Inicio de Sesi.+n$'
xdotool type --delay 60 demo
teclas Tab
xdotool type --delay 60 demo
sleep 0.3
capturar inicio.png '^Inicio de Sesi.+n$'
teclas alt+n
sleep 1.5

# 2. The screen as the learner finds it, with the welcome text.
if [ -n "$(ventana "$PRINCIPAL")" ] && import -window root -strip "$destino/pantalla.png"; then
  echo "capturada pantalla.png"
else
  echo "no se encontró la ventana principal: queda la imagen provisional de pantalla.png" >&2
fi
capturar principal.png "$PRINCIPAL"
capturar ejercicios.png "$EJERCICIOS"

# 3. Lesson 1: open the drill, type with one mistake, hold a key for the guide.
enfocar "$PRINCIPAL"
teclas c
xdotool type --delay 80 "asdfg asdfh "
xdotool keydown a
sleep 0.5
capturar teclado.png '^Teclado virtual$'
capturar dedos.png '^Posici.+n de los dedos$'
xdotool keyup a
sleep 1.2
capturar ejercicio.png "$EJERCICIOS"
capturar estadisticas.png '^Estad.+sticas$'

# 4. The rest of the drill and the keystroke that ends it.
ejercicio=$(printf 'asdfg %.0s' $(seq 77))
ejercicio=${ejercicio% }
xdotool type --delay 15 "${ejercicio:13} "
sleep 1.5
capturar final.png '^Lecci.+n finalizada$'
enfocar '^Lecci.+n finalizada$'
teclas alt+s
sleep 1

# 5. Stored results: "Globales", then one lesson on with "Siguiente lección -->".
menu 0 Return
clic '^Estad.+sticas de la lecci.+n$' 156 208
capturar estadleccion.png '^Estad.+sticas de la lecci.+n$'
clic '^Estad.+sticas de la lecci.+n$' 156 256

# 6. "Acerca de..." in the "&Ayuda" menu, four menus to the right.
menu 4 Down Return
sleep 0.5
capturar acerca.png '^Acerca de\.\.\.$'
enfocar '^Acerca de\.\.\.$'
teclas Return

# 7. The game, three menus to the right: open it and press "Nuevo Juego".
menu 3 Return
clic "$EJERCICIOS" 428 60
sleep 4
capturar juego.png "$EJERCICIOS"

provisionales
