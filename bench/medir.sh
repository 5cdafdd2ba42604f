#!/usr/bin/env bash
# Start-up, memory and processor time per keystroke of the real program under Xvfb
# with the Spanish layout. Usage: bench/medir.sh build/pulsaro [repeticiones]
# Prints one table: first window mapped, all windows mapped, event loop idle,
# resident memory 3 s after start, private memory in a drill (pages no other process
# shares: Private_Clean + Private_Dirty; MEDIR_MAPAS=file lists it per mapping), processor time per keystroke at 10 and at 200
# keys per second, and how often the process wakes while a drill waits; and, for the
# floor of the machine, the processor time per keystroke of a one-widget Qt program.
# MEDIR_SONIDO=1: the same with a private sound server (PulseAudio, a null sink: as on a
# desktop, where the learner's sounds are played), plus the processor time of the drill
# waiting and of the sound server per keystroke.
set -euo pipefail
PULSARO="$(realpath "${1:?ruta del programa pulsaro}")"
VECES="${2:-7}"
VIGIA="$(dirname "$PULSARO")/bench/pulsaro-vigia"
VECINO="$(dirname "$PULSARO")/bench/pulsaro-vecino"
[ -x "$VIGIA" ] || { echo "falta $VIGIA (cmake --build build --target pulsaro-vigia)" >&2; exit 1; }
[ -x "$VECINO" ] || { echo "falta $VECINO (cmake --build build --target pulsaro-vecino)" >&2; exit 1; }
for programa in Xvfb setxkbmap xdotool xdpyinfo; do
  command -v "$programa" >/dev/null || { echo "falta $programa" >&2; exit 1; }
done
TRABAJO="$(mktemp -d)"
export XDG_DATA_HOME="$TRABAJO/datos" XDG_CONFIG_HOME="$TRABAJO/config" XDG_CACHE_HOME="$TRABAJO/cache"
export LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
PID_X=""; PID_P=""; PID_V=""
parar_pulsaro() {
  if [ -n "$PID_P" ]; then
    kill "$PID_P" 2>/dev/null || true
    # Not a child of this shell (the watcher started it): wait until it is gone.
    for _ in $(seq 1 100); do kill -0 "$PID_P" 2>/dev/null || break; sleep 0.05; done
    PID_P=""
  fi
}
terminar() {
  parar_pulsaro
  parar_sonido
  [ -n "$PID_V" ] && kill "$PID_V" 2>/dev/null || true
  [ -n "$PID_X" ] && kill "$PID_X" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TRABAJO"
}
trap terminar EXIT
fallo() { echo "FALLO: $*" >&2; exit 1; }
source "$(dirname "$0")/../tests/e2e/servidor_sonido.sh"
CON_SONIDO="${MEDIR_SONIDO:-}"
if [ -n "$CON_SONIDO" ]; then
  iniciar_sonido
else
  # No sound server at all, whatever the desktop has.
  export PULSE_SERVER=unix:/nonexistent/pulsaro-medir
fi

# A free display of our own; -noreset keeps the layout when the last client leaves.
n=""
for m in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$m" ] && [ ! -e "/tmp/.X$m-lock" ]; then n=$m; break; fi
done
[ -n "$n" ] || fallo "no hay pantalla libre para Xvfb"
Xvfb ":$n" -screen 0 1280x800x24 -noreset -nolisten tcp >/dev/null 2>&1 & PID_X=$!
export DISPLAY=":$n"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
for _ in $(seq 1 50); do setxkbmap es 2>/dev/null && break; sleep 0.1; done

# Waits until the process has been idle for a moment (under 1 ms of processor time in
# 0.25 s, 8 s at most), so that no work left from the step before is counted.
esperar_calma() {
  local a b
  for _ in $(seq 1 32); do
    a=$(cpu_ns); sleep 0.25; b=$(cpu_ns)
    [ $((b - a)) -lt 1000000 ] && return 0
  done
}

mediana() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
campo() { awk -v c="$1" '$1 == c {print $2}' "$TRABAJO/vigia.txt"; }

# Processor time of the whole process (every thread) in ns, and its context switches.
cpu_ns() { cat /proc/"$PID_P"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
# Voluntary context switches per thread ("tid count"): each one is a sleep after a wake.
despertares() {
  local t
  for t in /proc/"$PID_P"/task/*; do
    echo "${t##*/} $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null)"
  done
}
despertares_hilo() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$PID_P"/status; }

primeras=(); todas=(); reposos=(); cpuprimeras=(); cpureposos=()
for i in $(seq 1 "$VECES"); do
  (cd "$TRABAJO" && exec "$VIGIA" 3000 "Tavelko Pulsaro" "Cuadro de Ejercicios" "Teclado virtual" \
     "Posición de los dedos" "Estadísticas" "Inicio de Sesión" -- "$PULSARO") \
     >"$TRABAJO/vigia.txt" 2>"$TRABAJO/vigia.err" || { cat "$TRABAJO/vigia.err" >&2; fallo "arranque"; }
  PID_P="$(campo pid)"
  primeras+=("$(campo primera)"); todas+=("$(campo todas)"); reposos+=("$(campo reposo)")
  cpuprimeras+=("$(campo cpu_primera)"); cpureposos+=("$(campo cpu_reposo)")
  rss="$(campo memoria)"
  [ "$i" -lt "$VECES" ] && parar_pulsaro
done
kill -0 "$PID_P" 2>/dev/null || fallo "el programa terminó"

# Another Qt program beside it, as on any desktop (and as in the side-by-side comparison
# the memory goals come from): the pages of the libraries both use are then shared, and
# what is left private is this program's own.
"$VECINO" >/dev/null 2>&1 & PID_V=$!
for _ in $(seq 1 100); do xdotool search --onlyvisible --name '^Vecino$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 1

# A new learner: name, Tab, password, Alt+N ("&Nuevo usuario"); sent as key codes.
xdotool key --delay 30 38 52 30 58 57 32 23 54 46 38 55 26 alt+57   # "azumno", "clave"
sleep 1.5
xdotool key 54   # c: lesson 1's drill (461 characters) opens
sleep 0.5

medir_ritmo() { # delay in ms, number of keys ('a' against the drill: right or wrong, all judged)
  local pausa=$1 total=$2 antes despues desde=0 codigos=() k
  for ((k = 0; k < 100; k++)); do codigos+=(38); done
  esperar_calma
  antes=$(cpu_ns)
  while [ "$desde" -lt "$total" ]; do
    xdotool key --delay "$pausa" "${codigos[@]:0:$((total - desde < 100 ? total - desde : 100))}"
    desde=$((desde + 100))
  done
  esperar_calma
  despues=$(cpu_ns)
  LC_ALL=C awk -v a="$antes" -v d="$despues" -v n="$total" 'BEGIN {printf "%.3f", (d - a) / n / 1e6}'
}
# Three rounds of each, for the median: a shared machine lends its processor unevenly.
# The 450 keys in all stay inside lesson 1's drill.
ritmo_mediano() { for _ in 1 2 3; do medir_ritmo "$@"; echo; done | mediana; }
# The sound server's processor time (all its threads) in ns.
cpu_servidor() { [ -n "$PID_PULSE" ] && cat /proc/"$PID_PULSE"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}' || echo 0; }
s0=$(cpu_servidor)
cpu10=$(ritmo_mediano 100 50)
s1=$(cpu_servidor)
cpu200=$(ritmo_mediano 5 100)
kill -0 "$PID_P" 2>/dev/null || fallo "el programa terminó durante las pulsaciones"
# Memory of this process alone, in a drill: what another Qt program does not share.
privada=$(awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' /proc/"$PID_P"/smaps_rollup)
# With MEDIR_MAPAS=file, where that memory lies: resident and private kB per mapping.
if [ -n "${MEDIR_MAPAS:-}" ]; then
  awk '/^[0-9a-f]+-[0-9a-f]+ / {n = ($6 == "" ? "[anon]" : $6)} /^Rss:/ {r[n] += $2}
       /^Private_(Clean|Dirty):/ {p[n] += $2} END {for (n in r) printf "%8d %8d %s\n", r[n], p[n], n}' \
    /proc/"$PID_P"/smaps | sort -k2,2nr >"$MEDIR_MAPAS"
fi

# The drill now waits with its clock running: count the wakes over 5 s. A context
# switch is also counted when a thread waits a moment on another, so where strace is
# at hand the main thread's sleeps in its event loop (waits that are not mere checks)
# are counted as well: the calls that kept it waiting more than a millisecond.
sleep 1
d0=$(despertares); h0=$(despertares_hilo)
sleep 5
d1=$(despertares); h1=$(despertares_hilo)
esperas="-"
if command -v strace >/dev/null; then
  timeout -s INT 5 strace -q -T -p "$PID_P" -e trace=poll,ppoll,restart_syscall -o "$TRABAJO/esperas.txt" 2>/dev/null || true
  [ -s "$TRABAJO/esperas.txt" ] && esperas=$(LC_ALL=C awk 'match($0, /<[0-9.]+>$/) && substr($0, RSTART + 1, RLENGTH - 2) + 0 > 0.001 {n++}
                         END {printf "%.1f", n / 5}' "$TRABAJO/esperas.txt")
fi
# Processor time over 10 s of that wait, the drill's clock running.
c0=$(cpu_ns); sleep 10; c1=$(cpu_ns)
reposo10=$(LC_ALL=C awk -v a="$c0" -v b="$c1" 'BEGIN {printf "%.1f", (b - a) / 1e6}')
porSegundo() { LC_ALL=C awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", (b - a) / 5}'; }
# Threads that came or went meanwhile are left out.
porSegundoProceso() {
  LC_ALL=C awk 'NR == FNR {a[$1] = $2; next} ($1 in a) && $2 != "" {s += $2 - a[$1]} END {printf "%.1f", s / 5}' \
    <(echo "$1") <(echo "$2")
}

# The floor on this display: a one-widget Qt program that fills a square at each key
# press and release and does nothing else, typed at the same two paces; then the same
# program with a drill's four windows (a press repaints the four, a release the keyboard
# and the hands), and with the guide's moving child in the last two as well.
SUELO="$(dirname "$PULSARO")/bench/pulsaro-suelo-qt"
medir_suelo() { # options of pulsaro-suelo-qt; prints "cpu10 cpu200"
  local wid="" r10="-" r200="-"
  parar_pulsaro
  "$SUELO" "$@" >/dev/null 2>&1 & PID_P=$!
  for _ in $(seq 1 100); do
    wid="$(xdotool search --onlyvisible --name '^Suelo Qt$' 2>/dev/null | head -1)" && [ -n "$wid" ] && break
    sleep 0.05
  done
  if [ -n "$wid" ]; then
    xdotool windowfocus "$wid"
    sleep 0.5
    r10=$(ritmo_mediano 100 50)
    r200=$(ritmo_mediano 5 100)
  fi
  parar_pulsaro
  echo "$r10 $r200"
}
suelo=("- -"); suelo4=("- -"); sueloGuia=("- -")
if [ -x "$SUELO" ]; then
  suelo=("$(medir_suelo)")
  suelo4=("$(medir_suelo --ventanas)")
  sueloGuia=("$(medir_suelo --guia)")
fi
read -r suelo10 suelo200 <<<"${suelo[0]}"
read -r suelo4_10 suelo4_200 <<<"${suelo4[0]}"
read -r sueloGuia10 sueloGuia200 <<<"${sueloGuia[0]}"

fila() { LC_ALL=C printf '%-58s %12s %-6s %s\n' "$@"; }
fila medida valor unidad objetivo
fila "arranque: primera ventana visible, mediana ($VECES)" "$(printf '%s\n' "${primeras[@]}" | mediana)" ms "<= 100"
fila "arranque: las ventanas de inicio visibles, mediana" "$(printf '%s\n' "${todas[@]}" | mediana)" ms "-"
fila "arranque: ventanas visibles y bucle en reposo, mediana" "$(printf '%s\n' "${reposos[@]}" | mediana)" ms "<= 300"
fila "arranque: CPU hasta la primera ventana, mediana" "$(printf '%s\n' "${cpuprimeras[@]}" | mediana)" ms "-"
fila "arranque: CPU hasta el reposo, mediana" "$(printf '%s\n' "${cpureposos[@]}" | mediana)" ms "-"
fila "memoria residente 3 s tras arrancar" "$(LC_ALL=C awk -v k="$rss" 'BEGIN {printf "%.1f", k / 1024}')" MB "<= 39"
fila "memoria privada en un ejercicio" "$(LC_ALL=C awk -v k="$privada" 'BEGIN {printf "%.1f", k / 1024}')" MB "<= 10"
fila "CPU por pulsación a 10 por segundo" "$cpu10" ms "<= 3"
fila "CPU por pulsación a 200 por segundo" "$cpu200" ms "<= 0.7"
fila "esperas del bucle por segundo, ejercicio en espera" "$esperas" "/s" "<= 1"
fila "cambios de contexto por segundo, ejercicio en espera (hilo principal)" "$(porSegundo "$h0" "$h1")" "/s" "-"
fila "cambios de contexto por segundo, ejercicio en espera (proceso)" "$(porSegundoProceso "$d0" "$d1")" "/s" "-"
fila "CPU en 10 s de un ejercicio en espera" "$reposo10" ms "<= 3"
fila "suelo: un programa Qt de una ventana, CPU por pulsación a 10/s" "$suelo10" ms "-"
fila "suelo: un programa Qt de una ventana, CPU por pulsación a 200/s" "$suelo200" ms "-"
fila "suelo: el mismo con las cuatro ventanas de un ejercicio, CPU por pulsación a 10/s" "$suelo4_10" ms "-"
fila "suelo: el mismo con las cuatro ventanas de un ejercicio, CPU por pulsación a 200/s" "$suelo4_200" ms "-"
fila "suelo: las cuatro ventanas y la guía (un hijo movido en dos), CPU por pulsación a 10/s" "$sueloGuia10" ms "-"
fila "suelo: las cuatro ventanas y la guía (un hijo movido en dos), CPU por pulsación a 200/s" "$sueloGuia200" ms "-"
if [ -n "$CON_SONIDO" ]; then
  fila "CPU del servidor de sonido por pulsación a 10 por segundo" \
    "$(LC_ALL=C awk -v a="$s0" -v b="$s1" 'BEGIN {printf "%.3f", (b - a) / 150 / 1e6}')" ms "<= 0.2"
  echo "(con un servidor de sonido privado: PulseAudio, salida nula a $PULSE_TASA Hz)"
else
  echo "(sin servidor de sonido)"
fi
