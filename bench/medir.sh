#!/usr/bin/env bash
# Start-up, memory and CPU per keystroke of the real program under Xvfb with the
# Spanish layout. Usage: bench/medir.sh build/pulsaro [repeticiones]
# Prints one table: first window mapped, all windows mapped, resident memory 3 s
# after start, and CPU time per keystroke at 10 and at 200 keys per second.
set -euo pipefail
PULSARO="$(realpath "${1:?ruta del programa pulsaro}")"
VECES="${2:-7}"
TRABAJO="$(mktemp -d)"
export XDG_DATA_HOME="$TRABAJO/datos" XDG_CONFIG_HOME="$TRABAJO/config" XDG_CACHE_HOME="$TRABAJO/cache"
export LC_ALL=es_ES.UTF-8
unset QT_QPA_PLATFORM
PID_X=""; PID_P=""
trap 'kill $PID_P $PID_X 2>/dev/null; wait 2>/dev/null; rm -rf "$TRABAJO"' EXIT
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1280x800x24 -noreset -nolisten tcp >/dev/null 2>&1 & PID_X=$!
export DISPLAY=":$n"
for _ in $(seq 1 50); do setxkbmap es 2>/dev/null && break; sleep 0.1; done

ahora_ms() { date +%s%3N; }
mapeada() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
mediana() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

primeras=(); todas=()
for i in $(seq 1 "$VECES"); do
  t0=$(ahora_ms)
  (cd "$TRABAJO" && exec "$PULSARO") >/dev/null 2>&1 & PID_P=$!
  t1=""
  while :; do
    if [ -z "$t1" ] && { mapeada "Cuadro de Ejercicios" || mapeada "Tavelko Pulsaro"; }; then t1=$(ahora_ms); fi
    if mapeada "Inicio de Sesión" && mapeada "Tavelko Pulsaro" && mapeada "Estadísticas" \
       && mapeada "Teclado virtual" && mapeada "Posición de los dedos" && mapeada "Cuadro de Ejercicios"; then
      t2=$(ahora_ms); break
    fi
    sleep 0.002
  done
  primeras+=($((t1 - t0))); todas+=($((t2 - t0)))
  if [ "$i" -lt "$VECES" ]; then kill $PID_P; wait $PID_P 2>/dev/null || true; fi
done
sleep 3
rss=$(awk '/VmRSS/ {print $2}' /proc/$PID_P/status)

cpu_ms() { awk '{print ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"'}' /proc/$PID_P/stat; }
# A learner, then lessons typed at two rates.
xdotool key --delay 20 38 52 30 58 57 32 23 54 46 38 55 26 alt+57   # "azumno" / "clave", Nuevo usuario
sleep 1
medir_ritmo() { # lesson, delay in ms, number of keys
  local pausa=$2 n=$3
  local antes despues
  antes=$(cpu_ms)
  local codigos=() k
  for ((k = 0; k < n; k++)); do codigos+=(38); done   # 'a' against the drill: right or wrong, all judged
  local desde=0
  while [ $desde -lt $n ]; do xdotool key --delay "$pausa" "${codigos[@]:desde:100}"; desde=$((desde + 100)); done
  sleep 0.3
  despues=$(cpu_ms)
  awk -v a="$antes" -v d="$despues" -v n="$n" 'BEGIN {printf "%.3f", (d - a) / n}'
}
xdotool key --delay 50 54   # c: lesson 1's drill (461 characters) opens
sleep 0.5
cpu10=$(medir_ritmo 1 100 150)
cpu200=$(medir_ritmo 1 5 300)

printf '%-58s %12s %-6s %s\n' medida valor unidad objetivo
printf '%-58s %12s %-6s %s\n' "arranque: primera ventana visible, mediana ($VECES)" "$(printf '%s\n' "${primeras[@]}" | mediana)" ms "<= 150"
printf '%-58s %12s %-6s %s\n' "arranque: todas las ventanas visibles, mediana" "$(printf '%s\n' "${todas[@]}" | mediana)" ms "<= 300"
printf '%-58s %12s %-6s %s\n' "memoria residente 3 s tras arrancar" "$((rss / 1024))" MB "<= 45"
printf '%-58s %12s %-6s %s\n' "CPU por pulsación a 10 por segundo" "$cpu10" ms "<= 3"
printf '%-58s %12s %-6s %s\n' "CPU por pulsación a 200 por segundo" "$cpu200" ms "<= 0.7"
