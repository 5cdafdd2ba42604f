# Shared pieces of the end-to-end tests: a private X server with the Spanish
# layout, a private data folder, and typing by key code.
set -euo pipefail

PULSARO="$(realpath "${1:?ruta del programa pulsaro}")"
TRABAJO="$(mktemp -d)"
export XDG_DATA_HOME="$TRABAJO/datos" XDG_CONFIG_HOME="$TRABAJO/config" XDG_CACHE_HOME="$TRABAJO/cache"
export LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
BD="$XDG_DATA_HOME/pulsaro/registro.sqlite3"
PID_X=""
PID_P=""
PID_WM=""

terminar() {
  [ -n "$PID_P" ] && kill "$PID_P" 2>/dev/null || true
  [ -n "$PID_WM" ] && kill "$PID_WM" 2>/dev/null || true
  [ -n "$PID_X" ] && kill "$PID_X" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TRABAJO"
}
trap terminar EXIT

fallo() {
  echo "FALLO: $*" >&2
  [ -f "$TRABAJO/pulsaro.log" ] && sed 's/^/  pulsaro: /' "$TRABAJO/pulsaro.log" >&2
  # A picture of the screen helps to see what went wrong.
  [ -n "${DISPLAY:-}" ] && import -window root "${TMPDIR:-/tmp}/pulsaro-e2e-fallo.png" 2>/dev/null && echo "captura: ${TMPDIR:-/tmp}/pulsaro-e2e-fallo.png" >&2
  exit 1
}

# A window manager that draws frames (openbox, with its default theme) on the display
# iniciar_x started; it goes with the test (terminar).
iniciar_openbox() {
  command -v openbox >/dev/null || fallo "falta openbox"
  command -v wmctrl >/dev/null || fallo "falta wmctrl"
  openbox --sm-disable >/dev/null 2>&1 &
  PID_WM=$!
  for _ in $(seq 1 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  wmctrl -m >/dev/null 2>&1 || fallo "openbox no arranca"
}

iniciar_x() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      # -noreset: otherwise the server drops the layout set below when its last client goes.
      Xvfb ":$n" -screen 0 "${PANTALLA:-1280x800}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
      PID_X=$!
      export DISPLAY=":$n"
      for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || true
      for _ in $(seq 1 50); do setxkbmap "${DISTRIBUCION:-es}" 2>/dev/null && return 0; sleep 0.1; done
      fallo "no arranca Xvfb"
    fi
  done
  fallo "no hay pantalla libre para Xvfb"
}

# A screen reader's view: a private session bus and accessibility bus (stopped with the
# rest at the end), and Qt told to speak to them.
iniciar_lector() {
  command -v dbus-daemon >/dev/null || fallo "falta dbus-daemon (paquete dbus-daemon)"
  [ -x /usr/libexec/at-spi-bus-launcher ] || fallo "falta at-spi-bus-launcher (paquete at-spi2-core)"
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || fallo "falta pyatspi (paquete python3-pyatspi)"
  if [ -z "${DBUS_SESSION_BUS_PID:-}" ]; then
    DIRECCION="$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$TRABAJO/dbus.pid")"
    export DBUS_SESSION_BUS_ADDRESS="$DIRECCION"
    DBUS_SESSION_BUS_PID="$(cat "$TRABAJO/dbus.pid")"
  fi
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  PID_ATSPI=$!
  trap terminar_bus EXIT
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  sleep 0.5
}
terminar_bus() {
  kill "$PID_ATSPI" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  terminar
}

# A learner "alumno" (password "clave") who comes back at that lesson, as if they had got
# there: created, the program stopped, the lesson set in the store, and logged in again.
alumno_en_leccion() {
  iniciar_pulsaro
  crear_alumno "alumno" "clave"
  parar_pulsaro
  poner_entero 'software\tavelko\pulsaro\alumno' leccion "$1"
  iniciar_pulsaro
  entrar_alumno "alumno" "clave"
}

iniciar_pulsaro() {
  (cd "$TRABAJO" && exec "$PULSARO") >"$TRABAJO/pulsaro.log" 2>&1 &
  PID_P=$!
  esperar_ventana "Inicio de Sesión"
}

parar_pulsaro() {
  kill "$PID_P" 2>/dev/null || true
  wait "$PID_P" 2>/dev/null || true
  PID_P=""
}

# Waits until a window with that exact name is mapped.
esperar_ventana() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fallo "no aparece la ventana «$1»"
}
# The lesson-finished window, once it is up and past its first 600 ms, in which keys
# (the learner still typing after the drill's end) press none of its buttons.
esperar_final() {
  esperar_ventana "Lección finalizada"
  sleep 0.7
}
esperar_sin_ventana() {
  for _ in $(seq 1 100); do
    # Then a moment for the desktop to hand the keyboard to the next window.
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || { sleep 0.3; return 0; }
    sleep 0.1
  done
  fallo "la ventana «$1» no se cierra"
}

# Key codes of the Spanish layout, by character (sent as codes: by name xdotool may
# pick another key that carries the same symbol).
declare -A CODIGO=(
  [a]=38 [s]=39 [d]=40 [f]=41 [g]=42 [h]=43 [j]=44 [k]=45 [l]=46 [ñ]=47
  [q]=24 [w]=25 [e]=26 [r]=27 [t]=28 [y]=29 [u]=30 [i]=31 [o]=32 [p]=33
  [z]=52 [x]=53 [c]=54 [v]=55 [b]=56 [n]=57 [m]=58 [","]=59 ["."]=60 ["-"]=61
  [1]=10 [2]=11 [3]=12 [4]=13 [5]=14 [6]=15 [7]=16 [8]=17 [9]=18 [0]=19 [" "]=65
)
# Accented vowels: the acute dead key (code 48; MUERTA_AGUDA for another layout), then the vowel.
declare -A ACENTUADA=([á]=a [é]=e [í]=i [ó]=o [ú]=u [Á]=A [É]=E [Í]=I [Ó]=O [Ú]=U)
# The codes (with Shift for capitals) that type one character.
codigos_de() {
  local ch="$1" base
  if [ -n "${CODIGO[$ch]:-}" ]; then
    echo "${CODIGO[$ch]}"
  elif [ -n "${ACENTUADA[$ch]:-}" ]; then
    echo "${MUERTA_AGUDA:-48} $(codigos_de "${ACENTUADA[$ch]}")"
  else
    base="${ch,,}"
    [ "$base" != "$ch" ] && [ -n "${CODIGO[$base]:-}" ] || fallo "sin código para «$ch»"
    echo "shift+${CODIGO[$base]}"
  fi
}
teclear() {
  local texto="$1" i ch codigos=()
  for ((i = 0; i < ${#texto}; i++)); do
    ch="${texto:i:1}"
    # shellcheck disable=SC2207
    codigos+=($(codigos_de "$ch")) || exit 1
  done
  # In slices, so one xdotool call never grows too long.
  local n=${#codigos[@]} desde=0
  while [ $desde -lt $n ]; do
    xdotool key --delay 8 "${codigos[@]:desde:100}"
    desde=$((desde + 100))
  done
}
tecla() { xdotool key --delay 30 "$@"; }

# The screen's pixels: a window captured to a file, the outline's colour near a point,
# a key of the keyboard window ($TECLADO) outlined.
captura() { import -window "$1" "$2" 2>/dev/null || fallo "no se puede capturar la ventana $1"; }
# Whether a pixel of the outline's colour (orange) lies within 2 pixels of (x, y).
naranja() {
  local img=$1 x=$2 y=$3
  convert "$img" -crop "5x5+$((x - 2))+$((y - 2))" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0; if (r > 200 && g > 100 && g < 180 && b < 60) hay = 1 }
                   END { exit !hay }'
}
# Waits until the keyboard shows the outline around the cell (left top width height): an
# orange pixel just left of it at mid-height and just above it at mid-width (the right
# Shift's right side lies on the window's edge).
esperar_contorno() {
  local x=$1 y=$2 w=$3 h=$4 que=$5
  for _ in $(seq 1 50); do
    captura "$TECLADO" "$TRABAJO/teclado.png"
    if naranja "$TRABAJO/teclado.png" $((x - 2)) $((y + h / 2)) && naranja "$TRABAJO/teclado.png" $((x + w / 2)) $((y - 2)); then
      return 0
    fi
    sleep 0.1
  done
  fallo "el teclado no rodea $que"
}

sql() { sqlite3 -readonly "$BD" "$1"; }
# A 32-bit value of a key (path in lower case below the root, '\' separated).
valor_entero() {
  local ruta="$1" nombre="$2" hex
  hex=$(sql "WITH RECURSIVE c(id, ruta) AS (
         SELECT id, nombre_min FROM clave WHERE padre = 0
         UNION ALL SELECT k.id, c.ruta || '\\' || k.nombre_min FROM clave k JOIN c ON k.padre = c.id)
       SELECT hex(datos) FROM valor v JOIN c ON v.clave = c.id
       WHERE c.ruta = '$ruta' AND v.nombre_min = '$nombre';")
  [ ${#hex} -eq 8 ] || { echo "sin valor"; return 0; }
  echo $((16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}))
}
# Sets a 32-bit value that already exists (the program must not be running).
poner_entero() {
  local ruta="$1" nombre="$2" v="$3" hex
  hex=$(printf '%02X%02X%02X%02X' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255)))
  sqlite3 "$BD" "WITH RECURSIVE c(id, ruta) AS (
         SELECT id, nombre_min FROM clave WHERE padre = 0
         UNION ALL SELECT k.id, c.ruta || '\\' || k.nombre_min FROM clave k JOIN c ON k.padre = c.id)
       UPDATE valor SET datos = X'$hex' WHERE nombre_min = '$nombre' AND tipo = 4
         AND clave = (SELECT id FROM c WHERE ruta = '$ruta');"
  [ "$(valor_entero "$ruta" "$nombre")" = "$v" ] || fallo "no se pudo poner $nombre = $v"
}

# A new learner typed into the login window: name, Tab, password, Alt+N ("&Nuevo usuario").
crear_alumno() {
  teclear "$1"
  tecla 23
  teclear "$2"
  tecla alt+57
  esperar_sin_ventana "Inicio de Sesión"
}
# A known learner: name, Tab, password, Enter.
entrar_alumno() {
  teclear "$1"
  tecla 23
  teclear "$2"
  tecla 36
  esperar_sin_ventana "Inicio de Sesión"
}
# The id of a visible window with that exact name.
ventana() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || fallo "no se encuentra la ventana «$1»"
  echo "$id"
}
