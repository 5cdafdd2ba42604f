#!/usr/bin/env bash
# Key press → first screen update of the real program under Xvfb with the Spanish
# layout: XDamage on every top-level window, an XTest key press after 40 ms of quiet,
# 200 keys a run in lesson 1's drill; median and 99th percentile, without a sound server
# and with a private one (PulseAudio, a null sink: the learner's letter sounds play);
# and until the last window the key changes is drawn. Each round ends with the floor of
# the display: a plain Xlib window, a one-widget Qt program (pulsaro-suelo-x/-qt) and
# the same Qt program with a drill's four windows (--ventanas).
# Usage: bench/pantalla.sh build/pulsaro [otro/pulsaro ...]
# With several programs, they are measured in turns (each without and with sound, then
# the next), PANTALLA_RONDAS times (1 by default), so that a shared machine's slow
# moments fall on all of them alike.
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/comun.sh"
source "$(dirname "$0")/../tests/e2e/servidor_sonido.sh"
trap 'parar_sonido; terminar' EXIT
PROGRAMAS=()
NOMBRES=() # as given on the command line
for p in "$@"; do PROGRAMAS+=("$(realpath "$p")"); NOMBRES+=("$p"); done
MEDIDOR="$(dirname "${PROGRAMAS[0]}")/bench/pulsaro-pantalla"
[ -x "$MEDIDOR" ] || fallo "falta $MEDIDOR (cmake --build build --target pulsaro-pantalla; paquetes libxdamage-dev y libxtst-dev)"
TECLAS="${PANTALLA_TECLAS:-200}"

iniciar_x
medir() { # programa, con sonido (0/1), número de la vez (1..26)
  PULSARO="$1"
  if [ "$2" = 1 ]; then iniciar_sonido; else export PULSE_SERVER=unix:/nonexistent/pulsaro-pantalla; fi
  iniciar_pulsaro
  # A new learner each time (they start with the letter sounds): "alumno" and a letter.
  crear_alumno "alumno$(printf "\\x$(printf %x $((96 + $3)))")" "clave"
  teclear "c" # lesson 1's drill opens
  sleep 1.5
  "$MEDIDOR" "$TECLAS" 38 40 >"$TRABAJO/pantalla.txt" || fallo "el medidor falló"
  kill -0 "$PID_P" 2>/dev/null || fallo "el programa terminó"
  parar_pulsaro
  parar_sonido
  awk '{v[$1] = $2} END {printf "%8s %8s %8s %4s %8s %8s", v["mediana"], v["p99"], v["maximo"], v["sin_respuesta"],
                          v["todas_mediana"], v["todas_p99"]}' "$TRABAJO/pantalla.txt"
}
# The floor on this display: a plain Xlib window and a one-widget Qt program that fill a
# square at each key and do nothing else.
medir_suelo() { # programa, título de su ventana, opciones del programa
  "$1" "${@:3}" >/dev/null 2>&1 &
  local pid=$! wid=""
  for _ in $(seq 1 100); do
    wid="$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)" && [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fallo "no aparece la ventana «$2»"
  xdotool windowfocus "$wid"
  sleep 0.3
  "$MEDIDOR" "$TECLAS" 38 40 >"$TRABAJO/pantalla.txt" || fallo "el medidor falló"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk '{v[$1] = $2} END {printf "%8s %8s %8s %4s %8s %8s", v["mediana"], v["p99"], v["maximo"], v["sin_respuesta"],
                          v["todas_mediana"], v["todas_p99"]}' "$TRABAJO/pantalla.txt"
}
LC_ALL=C printf '%-40s %-10s %8s %8s %8s %4s %8s %8s\n' programa sonido mediana p99 máximo "sin" "todas" "p99"
vez=0
for _ in $(seq 1 "${PANTALLA_RONDAS:-1}"); do
  for i in "${!PROGRAMAS[@]}"; do
    p="${PROGRAMAS[$i]}"
    for s in 0 1; do
      vez=$((vez + 1))
      LC_ALL=C printf '%-40s %-10s %s\n' "${NOMBRES[$i]}" \
        "$([ $s = 1 ] && echo con || echo sin)" "$(medir "$p" $s $vez)"
    done
  done
  for suelo in x:"Suelo X": qt:"Suelo Qt": qt:"Suelo Qt":--ventanas; do
    IFS=: read -r clase titulo opcion <<<"$suelo"
    programa="$(dirname "$MEDIDOR")/pulsaro-suelo-$clase"
    [ -x "$programa" ] || continue
    LC_ALL=C printf '%-40s %-10s %s\n' "(suelo: $titulo${opcion:+ $opcion})" sin \
      "$(medir_suelo "$programa" "$titulo" ${opcion:+"$opcion"})"
  done
done
echo "(ms desde la pulsación hasta el primer daño de una ventana, objetivo <= 0.4 de mediana, con y sin"
echo " sonido; «todas»: hasta el último, con cada ventana que cambia la tecla ya pintada, mediana y p99)"
