#!/usr/bin/env bash
# A learner who cannot see the screen follows a short drill with the real Orca alone
# (the dictation off), under Xvfb, on private D-Bus and AT-SPI buses, with its own
# speech-dispatcher whose only voice writes what it is given to a file. What Orca says
# is read from its debug log ("SPEECH OUTPUT"), and the same words must reach the
# speech server: the introduction read whole when it loads, the drill's first
# characters when it starts, the next key after each keystroke with "Error" after the
# wrong one, the live statistics on F2, and the figures of "Lección finalizada".
source "$(dirname "$0")/comun.sh"

command -v orca >/dev/null || fallo "falta orca (paquete orca)"
command -v speech-dispatcher >/dev/null || fallo "falta speech-dispatcher (paquete speech-dispatcher)"
/usr/bin/python3 -c "import speechd" 2>/dev/null || fallo "falta python3-speechd"

iniciar_x
iniciar_lector

# Orca's settings, the speech server's socket and the sound library's choice stay in
# the test's own folders.
export HOME="$TRABAJO/home" XDG_RUNTIME_DIR="$TRABAJO/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TRABAJO/sd/modules" "$TRABAJO/sdlog"
chmod 700 "$XDG_RUNTIME_DIR"
# No sound card here: the speech server's sound output goes to libao's null driver,
# and its one voice is a command that writes each text it is given, a line each.
echo "default_driver=null" >"$HOME/.libao"
DICHO="$TRABAJO/dicho.txt"
cat >"$TRABAJO/sd/speechd.conf" <<CONF
LogLevel 3
LogDir "$TRABAJO/sdlog"
AudioOutputMethod "libao"
AddModule "dicho" "sd_generic" "$TRABAJO/sd/modules/dicho.conf"
DefaultModule dicho
LanguageDefaultModule "es" "dicho"
CONF
cat >"$TRABAJO/sd/modules/dicho.conf" <<CONF
GenericExecuteSynth "echo \\'\$DATA\\' >> $DICHO"
GenericCmdDependency "echo"
AddVoice "es" "MALE1" "es"
DefaultVoice "es"
GenericLanguage "es" "es" "utf-8"
CONF
PID_SD=""
PID_ORCA=""
terminar_orca() {
  [ -n "$PID_ORCA" ] && kill "$PID_ORCA" 2>/dev/null || true
  [ -n "$PID_SD" ] && kill "$PID_SD" 2>/dev/null || true
  terminar_bus
}
trap terminar_orca EXIT
speech-dispatcher -s -t 0 -S "$TRABAJO/sd.sock" -C "$TRABAJO/sd" -P "$TRABAJO/sd.pid" >/dev/null 2>&1 &
PID_SD=$!
export SPEECHD_ADDRESS="unix_socket:$TRABAJO/sd.sock"
for _ in $(seq 1 50); do [ -S "$TRABAJO/sd.sock" ] && break; sleep 0.1; done
[ -S "$TRABAJO/sd.sock" ] || fallo "no arranca speech-dispatcher: $(tail -3 "$TRABAJO/sdlog/speech-dispatcher.log" 2>/dev/null)"
LOG="$TRABAJO/orca.log"
orca -u "$TRABAJO/orca" --debug-file "$LOG" >"$TRABAJO/orca.out" 2>&1 &
PID_ORCA=$!

# Waits until the speech server has been given a text holding that string (its one
# voice writes it at once; Orca's own log is written in blocks, and read at the end).
esperar_voz() {
  for _ in $(seq 1 150); do
    grep -qF -- "$1" "$DICHO" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "speech-dispatcher ha recibido:" >&2
  tail -n 30 "$DICHO" 2>/dev/null | sed 's/^/  voz: /' >&2
  fallo "Orca no dice «$1»"
}
esperar_voz "Lector de pantalla activado."

printf 'sal da' >"$TRABAJO/corto.txt"
iniciar_pulsaro
crear_alumno "alumno" "clave"
# The welcome text, read whole: its last line too.
esperar_voz "Pulsa la tecla c para continuar."

# A text file as a short drill: "&Archivo" (Alt+A), "Cargar Fichero" (third item), its
# name in the file dialog, which opens in the working folder.
tecla alt+38; sleep 0.5
tecla Down Down Return
esperar_ventana "Abrir"
sleep 0.5
teclear "corto.txt"
tecla 36
esperar_sin_ventana "Abrir"
esperar_voz "Primera tecla: s."

# s, a, then k where l is awaited, a space, d: one wrong key; F2 in the middle; the
# last a, the space a text file's line ends in, and the key that ends the drill.
for k in 39 38 45 65 40; do tecla $k; sleep 0.8; done
tecla 68
esperar_voz "Actuales:"
for k in 38 65; do tecla $k; sleep 0.8; done
esperar_voz "Pulsa una tecla para terminar."
tecla 65
esperar_final
esperar_voz "Has superado la lección"
# Back to the course: Orca's focus is the exercise text again, and it reads it.
tecla Return
esperar_sin_ventana "Lección finalizada"
esperar_voz "Texto del ejercicio"
sleep 1
kill "$PID_ORCA"; wait "$PID_ORCA" 2>/dev/null || true; PID_ORCA=""

# What Orca said, an utterance a line (one that runs over several lines of the log is
# joined with spaces); its echo of each key typed ends in a space.
awk -v q="'" '
  function acabar() { sub(q " ?[{].*$", "", u); print u; u = ""; dentro = 0 }
  /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]+ - / {
    if (dentro) acabar()
    if (index($0, "SPEECH OUTPUT: " q)) { u = substr($0, index($0, "SPEECH OUTPUT: " q) + 16); dentro = 1 }
    if (dentro && index($0, "{" q "established")) acabar()
    next
  }
  dentro { u = u " " $0; if (index($0, "{" q "established")) acabar() }
' "$LOG" >"$TRABAJO/orca.txt"
grep -v ' $' "$TRABAJO/orca.txt" >"$TRABAJO/mensajes.txt"
informe() {
  sed 's/^/  orca: /' "$TRABAJO/mensajes.txt" >&2
  fallo "$1"
}
# The welcome, whole, right after Orca's reading of the focused text and its first line.
grep -A2 -x 'Texto del ejercicio sólo lectura texto\.' "$TRABAJO/mensajes.txt" |
  grep -E '^Te damos la bienvenida a Pulsaro\. .* Pulsa la tecla c para continuar\.$' >/dev/null ||
  informe "la bienvenida no se lee entera"
# The drill, from its start to the end.
esperado="Ejercicio: sal da. Primera tecla: s.
a.
l.
Error. espacio.
d.
a.
espacio.
Pulsa una tecla para terminar."
# (Orca's own words for the windows it is shown in between are left out)
sed -n '/^Ejercicio: sal da\./,$p' "$TRABAJO/mensajes.txt" |
  grep -E '^(Ejercicio: .*|Error\. .*|Pulsa una tecla para terminar\.|[a-zñáéíóú ]+\.)$' |
  head -n 8 >"$TRABAJO/ejercicio.txt"
[ "$(cat "$TRABAJO/ejercicio.txt")" = "$esperado" ] || informe "el ejercicio no se dice como debe: $(cat "$TRABAJO/ejercicio.txt")"
grep -qE '^Lección [0-9]+\. Actuales: Aciertos : 4, Errores : 1, Pulsaciones por segundo : [0-9]+, Puntuación : [0-9,]+\. Globales: Aciertos : 4, Errores : 1, ' \
  "$TRABAJO/mensajes.txt" || informe "F2 no lee las estadísticas"
grep -qE '^Lección finalizada\. Aciertos : 6, Errores : 1, Pulsaciones por segundo : [0-9]+, Puntuación : 7,5\. Has superado la lección\. Puedes pasar a la siguiente\.$' \
  "$TRABAJO/mensajes.txt" || informe "«Lección finalizada» no lee sus cifras"
# Orca's key echo went on all along.
grep -qx 'k ' "$TRABAJO/orca.txt" || informe "Orca no repite las teclas"
echo "e2e orca: 1 passed, 0 failed"
