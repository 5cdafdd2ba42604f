#!/usr/bin/env bash
# The window set on screens of four sizes under a window manager that draws frames
# (openbox): once the desktop has framed the windows, the five that stand together (the
# main strip, the exercise window, the keyboard, the hands, the statistics) overlap
# nowhere, and none of them, nor the login window, leaves the screen's available area,
# frame included. Pictures of each screen go to PULSARO_CAPTURAS if it names a folder.
source "$(dirname "$0")/comun.sh"

# The outer rectangle "x y w h" of a window: its client as the server places it,
# widened by the frame the window manager declares (_NET_FRAME_EXTENTS: left right top bottom).
exterior() {
  local id=$1 x y w h l r t b
  eval "$(xwininfo -id "$id" | awk -F: '/Absolute upper-left X/ {print "x=" $2+0}
    /Absolute upper-left Y/ {print "y=" $2+0} /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "${b:-}" ] || return 1
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Empty when the windows stand as they must; otherwise what is wrong.
comprobar() {
  local ax ay aw ah nombres=("Tavelko Pulsaro" "Cuadro de Ejercicios" "Teclado virtual" "Posición de los dedos" \
    "Estadísticas" "Inicio de Sesión") rects=() i k
  read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-4)
  for i in "${!nombres[@]}"; do
    rects[$i]="$(exterior "$(ventana "${nombres[$i]}")")" || { echo "«${nombres[$i]}» aún sin marco"; return; }
  done
  for i in "${!nombres[@]}"; do
    read -r x y w h <<<"${rects[$i]}"
    if [ "$x" -lt "$ax" ] || [ "$y" -lt "$ay" ] || [ $((x + w)) -gt $((ax + aw)) ] || [ $((y + h)) -gt $((ay + ah)) ]; then
      echo "«${nombres[$i]}» ($x,$y ${w}×$h) sale del área ($ax,$ay ${aw}×$ah)"
    fi
  done
  for i in 0 1 2 3 4; do
    for k in $(seq $((i + 1)) 4); do
      read -r x y w h <<<"${rects[$i]}"
      read -r x2 y2 w2 h2 <<<"${rects[$k]}"
      if [ "$x" -lt $((x2 + w2)) ] && [ "$x2" -lt $((x + w)) ] && [ "$y" -lt $((y2 + h2)) ] && [ "$y2" -lt $((y + h)) ]; then
        echo "«${nombres[$i]}» ($x,$y ${w}×$h) y «${nombres[$k]}» ($x2,$y2 ${w2}×$h2) se solapan"
      fi
    done
  done
}

for PANTALLA in 1024x768 1366x768 1920x1080 3840x2160; do
  export PANTALLA
  iniciar_x
  iniciar_openbox
  iniciar_pulsaro
  # Until the windows have been framed and placed again for their frames.
  problema="sin comprobar"
  for _ in $(seq 1 100); do
    problema="$(comprobar)"
    [ -z "$problema" ] && break
    sleep 0.1
  done
  [ -z "$problema" ] || fallo "$PANTALLA: $problema"
  if [ -n "${PULSARO_CAPTURAS:-}" ]; then
    mkdir -p "$PULSARO_CAPTURAS"
    import -window root "$PULSARO_CAPTURAS/pantalla-$PANTALLA.png" 2>/dev/null || true
  fi
  echo "$PANTALLA: bien"
  parar_pulsaro
  kill "$PID_WM" 2>/dev/null || true
  wait "$PID_WM" 2>/dev/null || true
  kill "$PID_X" 2>/dev/null || true
  wait "$PID_X" 2>/dev/null || true
  PID_X=""
done
echo "e2e pantallas: 1 passed, 0 failed"
