# A private sound server for the sound tests and benchmarks: PulseAudio with a null
# sink (no sound card needed) in a runtime folder of its own, so that neither the
# desktop's server nor another test's is touched. Sourced; needs TRABAJO (a private
# folder) and a function fallo. iniciar_sonido sets PULSE_SERVER for every program
# started afterwards; parar_sonido (also from the caller's exit trap) stops it.
# PulseAudio refuses nothing as root here but warns; it also ends by itself 30 s after
# its last client has gone, should the caller be killed before it can stop it.
PID_PULSE=""
PULSE_TASA="${PULSE_TASA:-48000}"

iniciar_sonido() {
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
