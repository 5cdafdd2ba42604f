#!/usr/bin/env bash
# A Wayland session that also offers X (weston with XWayland): without a platform of
# the user's choosing the program runs as an X11 client, asks for each window the place
# it takes under a plain X server, and a drill typed there is judged and stored. With
# a platform chosen by the user (QT_QPA_PLATFORM or -platform), that choice is kept.
#
# weston's headless back end has no keyboard, so XWayland has no input focus: keys are
# sent to the main window itself (xdotool --window), which the program receives as any
# key press. Where the compositor finally shows an X window is its own decision (weston's
# shell places a window asked at 0,0 and the tool windows by itself); what the program
# controls, the place it asks for, is checked.
source "$(dirname "$0")/comun.sh"
EJERCICIO="$(realpath "${2:?ruta del programa ejercicio_e2e}")"
command -v weston >/dev/null || fallo "falta weston (paquete weston)"
command -v Xwayland >/dev/null || fallo "falta Xwayland (paquete xwayland)"

TITULOS=("Tavelko Pulsaro" "Cuadro de Ejercicios" "Teclado virtual" "Posición de los dedos" "Estadísticas"
         "Inicio de Sesión")
# Position and size of every window under a plain X server.
declare -A BAJO_X
iniciar_x
iniciar_pulsaro
for t in "${TITULOS[@]}"; do
  esperar_ventana "$t"
  eval "$(xdotool getwindowgeometry --shell "$(ventana "$t")")"
  BAJO_X[$t]="$X $Y $WIDTH $HEIGHT"
done
parar_pulsaro
kill "$PID_X" 2>/dev/null || true
wait "$PID_X" 2>/dev/null || true
PID_X=""

# weston, headless, with XWayland and the Spanish layout; its sockets in a private folder.
PID_W=""
parar_weston() { [ -n "$PID_W" ] && kill "$PID_W" 2>/dev/null || true; wait "$PID_W" 2>/dev/null || true; PID_W=""; }
trap 'parar_pulsaro; parar_weston; terminar' EXIT
export XDG_RUNTIME_DIR="$TRABAJO/ejecucion"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$TRABAJO/weston.ini" <<'FIN'
[core]
xwayland=true
[keyboard]
keymap_layout=es
[shell]
panel-position=none
FIN
: >"$TRABAJO/weston.log"
weston --config="$TRABAJO/weston.ini" --backend=headless-backend.so --xwayland --socket=pulsaro-prueba \
  --width=1280 --height=800 >"$TRABAJO/weston.log" 2>&1 &
PID_W=$!
pantalla=""
for _ in $(seq 1 100); do
  pantalla=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$TRABAJO/weston.log")
  [ -n "$pantalla" ] && break
  kill -0 "$PID_W" 2>/dev/null || { cat "$TRABAJO/weston.log" >&2; fallo "weston no arranca"; }
  sleep 0.1
done
[ -n "$pantalla" ] || { cat "$TRABAJO/weston.log" >&2; fallo "weston no ofrece XWayland"; }
export WAYLAND_DISPLAY=pulsaro-prueba DISPLAY="$pantalla" XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM

# The place a window asks for (WM_NORMAL_HINTS) and its size.
pedida() {
  local id="$1"
  xprop -id "$id" WM_NORMAL_HINTS | awk '
    /specified location:/ {sub(/.*location: */, ""); gsub(/,/, ""); split($0, p, " "); x = p[1]; y = p[2]}
    END {print x, y}'
}

iniciar_pulsaro
for t in "${TITULOS[@]}"; do
  esperar_ventana "$t"
  id=$(ventana "$t")
  eval "$(xdotool getwindowgeometry --shell "$id")"
  read -r bx by bw bh <<<"${BAJO_X[$t]}"
  [ "$WIDTH $HEIGHT" = "$bw $bh" ] || fallo "«$t» mide ${WIDTH}x$HEIGHT bajo XWayland y ${bw}x$bh bajo X"
  [ "$(pedida "$id")" = "$bx $by" ] || fallo "«$t» pide estar en $(pedida "$id"), bajo X está en $bx $by"
done

# A new learner, then lesson 1's drill typed whole, each key sent to the main window.
sin_foco() { xdotool key --window "$(ventana "$1")" --delay "${3:-30}" $2; }
sin_foco "Inicio de Sesión" "38 52 30 58 57 32 23 54 46 38 55 26 alt+57"   # azumno, Tab, clave, Alt+N
esperar_sin_ventana "Inicio de Sesión"
sin_foco "Tavelko Pulsaro" 54   # c
drill="$("$EJERCICIO" 1)"
codigos=()
for ((i = 0; i < ${#drill}; i++)); do
  # shellcheck disable=SC2207
  codigos+=($(codigos_de "${drill:i:1}")) || exit 1
done
codigos+=(65)   # the keystroke after the last character ends the drill
principal=$(ventana "Tavelko Pulsaro")
for ((desde = 0; desde < ${#codigos[@]}; desde += 100)); do
  xdotool key --window "$principal" --delay 8 "${codigos[@]:desde:100}"
done
esperar_ventana "Lección finalizada"
ruta='software\tavelko\pulsaro\azumno\leccion1'
[ "$(valor_entero "$ruta" aciertos)" = "${#drill}" ] || fallo "aciertos de la lección 1: $(valor_entero "$ruta" aciertos)"
[ "$(valor_entero "$ruta" errores)" = 0 ] || fallo "errores de la lección 1: $(valor_entero "$ruta" errores)"
parar_pulsaro

# The user's own choice of platform is kept, whether in QT_QPA_PLATFORM or as an
# argument: no window appears on X then (offscreen stands for any other platform).
for eleccion in entorno argumento; do
  if [ "$eleccion" = entorno ]; then
    (cd "$TRABAJO" && QT_QPA_PLATFORM=offscreen exec "$PULSARO") >"$TRABAJO/pulsaro.log" 2>&1 &
  else
    (cd "$TRABAJO" && exec "$PULSARO" -platform offscreen) >"$TRABAJO/pulsaro.log" 2>&1 &
  fi
  PID_P=$!
  sleep 3
  kill -0 "$PID_P" 2>/dev/null || fallo "con la plataforma elegida ($eleccion) el programa no sigue en marcha"
  if xdotool search --name "^Inicio de Sesión\$" >/dev/null 2>&1; then
    fallo "con la plataforma elegida ($eleccion) el programa se abrió en X11"
  fi
  parar_pulsaro
done
echo "e2e wayland: 1 passed, 0 failed"
