#!/usr/bin/env bash
# The timed test in the real program under Xvfb: a learner past the course opens
# "Lecciones" > "Prueba de velocidad" > "1 minuto" from the keyboard, types, and after
# the minute the result window comes up by itself; a screen reader (AT-SPI) reads the
# words per minute, and the store holds an attempt of the test's kind, 60 seconds long,
# with no lesson record written.
source "$(dirname "$0")/comun.sh"
ATSPI="$(dirname "$(realpath "$0")")/atspi.py"

iniciar_x
iniciar_lector
alumno_en_leccion 21

# F10 opens "&Archivo"; six menus to the right is "Lecciones"; its last entry (Up from
# the first) is "Prueba de velocidad", whose first entry is "1 minuto".
xdotool windowfocus --sync "$(ventana "Tavelko Pulsaro")" 2>/dev/null || true
for k in 76 Right Right Right Right Right Right Up Return Return; do tecla $k; sleep 0.3; done
sleep 0.5
# Whatever the text, 120 keystrokes: the clock starts at the first one.
inicio=$(date +%s)
teclear "$(printf 'la casa de sal %.0s' $(seq 1 8))"
# Nothing is saved before the time is up.
[ "$(sql "SELECT count(*) FROM intento")" = 0 ] || fallo "la prueba se guardó antes de tiempo"
while [ $(($(date +%s) - inicio)) -lt 57 ]; do sleep 1; done
esperar_ventana "Resultado de la prueba"
fin=$(date +%s)
[ $((fin - inicio)) -ge 58 ] || fallo "la prueba terminó a los $((fin - inicio)) segundos"

[ "$(sql "SELECT origen || '/' || segundos || '/' || (aciertos + errores) FROM intento WHERE alumno = 'alumno'")" = "3/60/120" ] ||
  fallo "intento de la prueba: $(sql 'SELECT * FROM intento')"
[ "$(sql "SELECT count(*) FROM clave WHERE nombre_min LIKE 'leccion%'")" = 0 ] ||
  fallo "la prueba escribió un registro de lección"

lectura="$(/usr/bin/python3 "$ATSPI" "Resultado de la prueba" "Resultado de la prueba")" ||
  fallo "el lector de pantalla no llega a la ventana del resultado"
grep -q "^Prueba de 1 minuto Palabras por minuto: 24,0 Palabras por minuto netas (sin los errores): " <<<"$lectura" ||
  fallo "el lector de pantalla no lee el resultado: $lectura"
import -window root "$TRABAJO/prueba.png" 2>/dev/null && [ -n "${PULSARO_CAPTURA:-}" ] && cp "$TRABAJO/prueba.png" "$PULSARO_CAPTURA"
# Escape, once the buttons take keys, leaves for the lesson's introduction.
sleep 1
tecla Escape
esperar_sin_ventana "Resultado de la prueba"
echo "e2e prueba: 1 passed, 0 failed"
