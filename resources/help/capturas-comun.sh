# Shared pieces of the picture scripts (resources/help/capturas.sh, docs/capturas.sh):
# a private X server with the Spanish layout, the program in a throw-away store,
# typing by key code, clicks in the window's own (unscaled) coordinates, and one
# picture per window cut from the screen as the learner sees it.
#
# Before sourcing: ESCALA (1 or 2) may be set; the screen is ANCHO x ALTO (1024x768
# unless set) times ESCALA.

ESCALA=${ESCALA:-1}
ANCHO=${ANCHO:-1024}
ALTO=${ALTO:-768}
TRABAJO=$(mktemp -d)
PID_X=""
PID_P=""

terminar() {
  [ -n "$PID_P" ] && kill "$PID_P" 2>/dev/null
  [ -n "$PID_X" ] && kill "$PID_X" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$TRABAJO"
}
trap terminar EXIT

falta_herramienta() {
  local h
  for h in Xvfb setxkbmap xdotool import convert; do
    command -v "$h" >/dev/null || { echo "falta $h"; return 0; }
  done
  return 1
}

# The program and pulsaro-datos of a build folder (the first argument of a picture
# script, or build/ under the source tree), and the tools a picture needs. Sets
# compilacion, programa and datos; says what is missing and fails otherwise.
#   preparar_programa NOMBRE_DEL_GUION RAIZ [CARPETA]
preparar_programa() {
  compilacion=$(realpath "${3:-$2/build}")
  programa="$compilacion/pulsaro"
  datos="$compilacion/users/pulsaro-datos"
  [ -x "$programa" ] && [ -x "$datos" ] || { echo "$1: falta $programa o $datos" >&2; return 1; }
  local falta
  if falta=$(falta_herramienta); then echo "$1: $falta" >&2; return 1; fi
}

iniciar_x() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    export DISPLAY=":$n"
    # -noreset: otherwise the server drops the layout set below when its last client
    # goes. A long auto-repeat delay: a key held down for the key guide's picture
    # must not type itself again.
    Xvfb "$DISPLAY" -noreset -nolisten tcp -ardelay 60000 \
      -screen 0 "$((ANCHO * ESCALA))x$((ALTO * ESCALA))x24" >"$TRABAJO/xvfb.log" 2>&1 &
    PID_X=$!
    for _ in $(seq 50); do setxkbmap es 2>/dev/null && return 0; sleep 0.1; done
    echo "no arranca Xvfb" >&2
    return 1
  done
  echo "no hay pantalla libre para Xvfb" >&2
  return 1
}

# The program in Spanish, with its store and the help file it may write in the
# throw-away folder.
iniciar_programa() { # program
  mkdir -p "$TRABAJO/datos" "$TRABAJO/config" "$TRABAJO/cache"
  (cd "$TRABAJO" && unset QT_QPA_PLATFORM WAYLAND_DISPLAY &&
    XDG_DATA_HOME="$TRABAJO/datos" XDG_CONFIG_HOME="$TRABAJO/config" XDG_CACHE_HOME="$TRABAJO/cache" \
      LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 QT_SCALE_FACTOR="$ESCALA" exec "$1") >"$TRABAJO/programa.log" 2>&1 &
  PID_P=$!
}

# The id of the visible window whose caption matches, waiting up to five seconds.
ventana() { # caption regex
  local id _
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
esperar_cierre() { # caption regex
  local _
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || { sleep 0.3; return 0; }
    sleep 0.1
  done
  return 1
}

enfocar() { # caption regex
  local id
  id=$(ventana "$1") || return 1
  xdotool windowraise "$id" windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
}

# Key codes of the Spanish layout, by character: by name xdotool may pick another
# key that carries the same symbol.
declare -A CODIGO=(
  [a]=38 [s]=39 [d]=40 [f]=41 [g]=42 [h]=43 [j]=44 [k]=45 [l]=46 [ñ]=47
  [q]=24 [w]=25 [e]=26 [r]=27 [t]=28 [y]=29 [u]=30 [i]=31 [o]=32 [p]=33
  [z]=52 [x]=53 [c]=54 [v]=55 [b]=56 [n]=57 [m]=58 [","]=59 ["."]=60 ["-"]=61
  [1]=10 [2]=11 [3]=12 [4]=13 [5]=14 [6]=15 [7]=16 [8]=17 [9]=18 [0]=19 [" "]=65
)
TAB=23 INTRO=36 ESC=9 ESPACIO=65 ABAJO=116

teclear() { # text [delay ms]
  local texto=$1 i codigos=()
  for ((i = 0; i < ${#texto}; i++)); do
    codigos+=("${CODIGO[${texto:i:1}]:?sin código para «${texto:i:1}»}")
  done
  # In slices, so one xdotool call never grows too long.
  for ((i = 0; i < ${#codigos[@]}; i += 100)); do
    xdotool key --delay "${2:-40}" "${codigos[@]:i:100}"
  done
  sleep 0.3
}
tecla() { xdotool key --delay 60 "$@"; sleep 0.4; }

# A click at a point given in the window's own pixels, as its code lays it out.
clic() { # caption regex, x, y
  local id
  id=$(ventana "$1") || return 1
  xdotool mousemove --window "$id" "$(($2 * ESCALA))" "$(($3 * ESCALA))" click 1
  sleep 0.5
}
# Opens the main window's menu at x (unscaled) and chooses its item number n (1 = first).
menu() { # x, n
  clic '^Tavelko Pulsaro$' "$1" 8 || return 1
  local _
  for _ in $(seq "$2"); do xdotool key "$ABAJO"; sleep 0.1; done
  tecla "$INTRO"
}

# Smaller files for the repository: no metadata, best compression.
guardar_png() { # source, destination
  convert "$1" -strip -define png:compression-level=9 "$2"
}
capturar_pantalla() { # file
  import -window root "$TRABAJO/raiz.png" && guardar_png "$TRABAJO/raiz.png" "$1"
}
# The window's rectangle cut from the screen: what the learner sees, including a
# window that stands over part of it (X keeps no contents for covered parts).
capturar() { # file, caption regex
  local id WINDOW X Y WIDTH HEIGHT SCREEN
  if id=$(ventana "$2") && eval "$(xdotool getwindowgeometry --shell "$id")" &&
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$TRABAJO/ventana.png" &&
    guardar_png "$TRABAJO/ventana.png" "$1"; then
    echo "capturada $(basename "$1")"
  else
    echo "no se encontró la ventana de $(basename "$1")" >&2
    return 1
  fi
}

# The demonstration learner "demo" (password "demo") of a .reg file imported into the
# throw-away store with pulsaro-datos, the program started and demo logged in, with the
# main window holding the keyboard.
entrar_demo() { # .reg file, pulsaro-datos, program
  mkdir -p "$TRABAJO/datos"
  echo demo | XDG_DATA_HOME="$TRABAJO/datos" "$2" importar "$1" >/dev/null ||
    { echo "no se pudo importar el alumno de muestra" >&2; return 1; }
  iniciar_x || return 1
  iniciar_programa "$3"
  enfocar '^Inicio de Sesión$' || { echo "no aparece el inicio de sesión" >&2; return 1; }
  teclear demo
  tecla $TAB
  teclear demo
  tecla $INTRO
  esperar_cierre '^Inicio de Sesión$'
  enfocar '^Tavelko Pulsaro$'
}
