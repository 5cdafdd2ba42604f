#!/usr/bin/env bash
# Every sound heard whole and in order, as a desktop plays it: the real program with a
# private PulseAudio (null sink, no sound card), the sink's monitor recorded while a
# learner types lesson 1's drill ("asdfg asdfg ...") with the keys further apart than
# the sounds last, the recording matched against the WAVs. Letter sounds, then key
# clicks, then the dictation of the next key after each click, then after each letter;
# then the server goes away and comes back.
# Usage: sonido.sh <pulsaro> <oido_e2e> <carpeta de los WAV>
source "$(dirname "$0")/comun.sh"
OIDO="$(realpath "${2:?ruta de oido_e2e}")"
WAVS="$(realpath "${3:?carpeta de los sonidos}")"
source "$(dirname "$0")/servidor_sonido.sh"
trap 'parar_grabacion; parar_sonido; terminar' EXIT

iniciar_x
iniciar_sonido
iniciar_pulsaro
crear_alumno "alumno" "clave" # a new learner starts with the letter sounds
teclear "c"                   # the welcome text: c opens lesson 1's drill
sleep 1.5
grabar "$TRABAJO/grabacion.raw"

# Types one key of the drill and waits as long as given (seconds).
pulsar() { teclear "$1"; sleep "$2"; }
# "&Sonido" (Alt+S, which opens it on its first item), then the keys that choose an item.
menu_sonido() { tecla alt+39; sleep 0.3; tecla "$@"; sleep 0.5; }

esperados=()
# Letter sounds (0.14 to 0.90 s), 1.2 s apart.
for k in a s d f; do pulsar "$k" 1.2; done
esperados+=(A S D F)
# "Sonido Tecla": the click (0.27 s), 0.5 s apart.
menu_sonido Down Return
for k in g " " a s; do pulsar "$k" 0.5; done
esperados+=(CLIC CLIC CLIC CLIC)
# "Dictar la siguiente tecla": it says the next key at once, then after each click.
menu_sonido Up Return
sleep 1.5
esperados+=(D)
for k in d f g; do pulsar "$k" 2.4; done
esperados+=(CLIC F CLIC G CLIC ESPACIO)
# "Sonido Letra" with the dictation: the letter, then the next one's name.
menu_sonido Return
pulsar " " 2.4
pulsar "a" 2.4
esperados+=(CLIC A A S)
parar_grabacion

kill -0 "$PID_P" 2>/dev/null || fallo "el programa terminó"
[ -s "$TRABAJO/grabacion.raw" ] || fallo "no se grabó nada"
if ! "$OIDO" "$TRABAJO/grabacion.raw" "$PULSE_TASA" "$WAVS" 0.95 "${esperados[@]}" >"$TRABAJO/oido.txt"; then
  cat "$TRABAJO/oido.txt" >&2
  cp "$TRABAJO/grabacion.raw" "${TMPDIR:-/tmp}/pulsaro-e2e-sonido.raw" 2>/dev/null &&
    echo "grabación: ${TMPDIR:-/tmp}/pulsaro-e2e-sonido.raw (s16le, mono, $PULSE_TASA Hz)" >&2
  fallo "un sonido no se oyó entero o en su orden"
fi
cat "$TRABAJO/oido.txt"

# The sound server goes away: keys are judged as before, in silence. When it is back,
# the sounds come back (a sound tries to reach it again after 3 s).
parar_sonido
for k in s d f; do pulsar "$k" 0.3; done
kill -0 "$PID_P" 2>/dev/null || fallo "el programa terminó al perder el servidor de sonido"
iniciar_sonido
sleep 3
pulsar g 2.5 # this key reaches the new server; its stream opens
grabar "$TRABAJO/vuelta.raw"
pulsar " " 1.0
pulsar a 1.0
parar_grabacion
"$OIDO" "$TRABAJO/vuelta.raw" "$PULSE_TASA" "$WAVS" 0.95 CLIC A >"$TRABAJO/oido.txt" ||
  { cat "$TRABAJO/oido.txt" >&2; fallo "los sonidos no vuelven con el servidor"; }
cat "$TRABAJO/oido.txt"
echo "e2e_sonido: bien"
