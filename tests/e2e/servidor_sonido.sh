# A private sound server for the sound tests and benchmarks: PulseAudio with a null
# sink (no sound card needed) in a runtime folder of its own, so that neither the
# desktop's server nor another test's is touched. Sourced; needs TRABAJO (a private
# folder) and a function fallo. iniciar_sonido sets PULSE_SERVER for every program
# started afterwards; parar_sonido (also from the caller's exit trap) stops it.
# PulseAudio refuses nothing as root here but warns; it also ends by itself 30 s after
# its last client has gone, should the caller be killed before it can stop it.
# With SONIDO_SERVIDOR=pipewire the server is PipeWire's instead, as on most desktops
# today: pipewire, its session manager and pipewire-pulse on a private D-Bus, the same null
# sink loaded through pipewire-pulse; each runs under a time limit, so nothing outlives a
# killed caller for long.
PID_PULSE=""
PIDS_PIPEWIRE=()
PULSE_TASA="${PULSE_TASA:-48000}"

iniciar_pipewire() {
  local p
  for p in pipewire wireplumber pipewire-pulse dbus-daemon pactl parec; do
    command -v "$p" >/dev/null || fallo "falta $p (paquetes pipewire, pipewire-pulse, wireplumber, dbus, pulseaudio-utils)"
  done
  local dir="$TRABAJO/pipewire"
  rm -rf "$dir/run"
  mkdir -p "$dir/run" "$dir/casa"
  chmod 700 "$dir/run"
  # Only these processes see the private folders: the programs under test keep theirs.
  local entorno=(env HOME="$dir/casa" XDG_RUNTIME_DIR="$dir/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus")
  "${entorno[@]}" timeout 600 dbus-daemon --session --nofork --address="unix:path=$dir/run/bus" >"$dir/dbus.log" 2>&1 &
  PIDS_PIPEWIRE+=($!)
  for _ in $(seq 1 100); do [ -S "$dir/run/bus" ] && break; sleep 0.05; done
  "${entorno[@]}" timeout 600 pipewire >"$dir/pipewire.log" 2>&1 &
  PIDS_PIPEWIRE+=($!)
  for _ in $(seq 1 100); do [ -S "$dir/run/pipewire-0" ] && break; sleep 0.05; done
  "${entorno[@]}" timeout 600 wireplumber >"$dir/wireplumber.log" 2>&1 &
  PIDS_PIPEWIRE+=($!)
  "${entorno[@]}" timeout 600 pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
  PIDS_PIPEWIRE+=($!)
  PID_PULSE=pipewire
  export PULSE_SERVER="unix:$dir/run/pulse/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  pactl info >/dev/null 2>&1 || { cat "$dir"/*.log >&2; fallo "no arranca PipeWire"; }
  pactl load-module module-null-sink sink_name=nulo rate="$PULSE_TASA" channels=1 >/dev/null ||
    fallo "PipeWire no crea la salida nula"
  pactl set-default-sink nulo
  for _ in $(seq 1 100); do
    pactl list short sinks | grep -q nulo && return 0
    sleep 0.05
  done
  fallo "PipeWire no muestra la salida nula"
}

iniciar_sonido() {
  if [ "${SONIDO_SERVIDOR:-pulseaudio}" = pipewire ]; then
    iniciar_pipewire
    return
  fi
  command -v pulseaudio >/dev/null || fallo "falta pulseaudio (paquete pulseaudio)"
  command -v parec >/dev/null || fallo "falta parec (paquete pulseaudio-utils)"
  local dir="$TRABAJO/pulse"
  mkdir -p "$dir/run" "$dir/estado" "$dir/casa"
  chmod 700 "$dir/run"
  # Only this folder: no cookie, no D-Bus, no modules beyond these two.
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$dir/casa" XDG_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run" \
    PULSE_STATE_PATH="$dir/estado" pulseaudio -n --daemonize=no --exit-idle-time=30 --use-pid-file=no \
    --log-target=stderr --log-level=error \
    --load="module-null-sink sink_name=nulo rate=$PULSE_TASA" \
    --load="module-native-protocol-unix socket=$dir/run/native auth-anonymous=1" \
    >"$dir/pulse.log" 2>&1 &
  PID_PULSE=$!
  export PULSE_SERVER="unix:$dir/run/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$PID_PULSE" 2>/dev/null || break
    sleep 0.05
  done
  cat "$dir/pulse.log" >&2
  fallo "no arranca el servidor de sonido privado"
}

parar_sonido() {
  [ -n "$PID_PULSE" ] || return 0
  if [ "$PID_PULSE" = pipewire ]; then
    local p
    # The sound server first, the bus last.
    for ((p = ${#PIDS_PIPEWIRE[@]} - 1; p >= 0; p--)); do kill "${PIDS_PIPEWIRE[p]}" 2>/dev/null || true; done
    for p in "${PIDS_PIPEWIRE[@]}"; do wait "$p" 2>/dev/null || true; done
    PIDS_PIPEWIRE=()
    PID_PULSE=""
    return 0
  fi
  kill "$PID_PULSE" 2>/dev/null || true
  wait "$PID_PULSE" 2>/dev/null || true
  PID_PULSE=""
}

# Records what the null sink plays, mono 16-bit at the sink's rate, into the file $1
# until parar_grabacion.
PID_PAREC=""
grabar() {
  parec --device=nulo.monitor --format=s16le --rate="$PULSE_TASA" --channels=1 --latency-msec=10 --raw "$1" &
  PID_PAREC=$!
  sleep 0.3
}
parar_grabacion() {
  [ -n "$PID_PAREC" ] || return 0
  sleep 0.2
  kill "$PID_PAREC" 2>/dev/null || true
  wait "$PID_PAREC" 2>/dev/null || true
  PID_PAREC=""
}
