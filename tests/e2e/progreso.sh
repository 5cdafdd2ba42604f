#!/usr/bin/env bash
# The learner's history in the real program under Xvfb: a learner types lesson 1's drill
# with five known mistakes (r for the first five f's), opens "Progreso" from the
# "&Estadísticas" menu, and a screen reader (AT-SPI, on a private session bus) reads the
# pair and the key's error rate; the store holds the same figures.
source "$(dirname "$0")/comun.sh"
ATSPI="$(dirname "$(realpath "$0")")/atspi.py"

iniciar_x
iniciar_lector

iniciar_pulsaro
crear_alumno "alumno" "clave"

# Lesson 1 from the welcome text; r in place of each of the first five f's.
teclear "c"
drill=""
for i in $(seq 1 77); do
  if [ "$i" -le 5 ]; then drill+="asdrg "; else drill+="asdfg "; fi
done
teclear "${drill% }"
teclear " "
esperar_final
tecla alt+39 # "&Siguiente lección >>"
esperar_sin_ventana "Lección finalizada"

# The store: the attempt, the key's figures and the pair.
[ "$(sql "SELECT errores || '/' || aciertos FROM intento WHERE alumno = 'alumno'")" = "5/456" ] ||
  fallo "intento guardado: $(sql 'SELECT * FROM intento')"
[ "$(sql "SELECT errores || '/' || aciertos FROM tecla WHERE alumno = 'alumno' AND caracter = 102")" = "5/72" ] ||
  fallo "cifras de la f: $(sql 'SELECT * FROM tecla WHERE caracter = 102')"
[ "$(sql "SELECT veces FROM confusion WHERE alumno = 'alumno' AND esperado = 102 AND tecleado = 114")" = 5 ] ||
  fallo "la pareja f -> r no está en el almacén"

# "&Estadísticas" (Alt+E), the item before the last ("Progreso"; "Objetivos y tareas…"
# is last, and "Aula…" between them is hidden from a learner), Enter.
xdotool windowfocus --sync "$(ventana "Tavelko Pulsaro")" 2>/dev/null || true
tecla alt+26
sleep 0.3
tecla 111 111 36
esperar_ventana "Progreso de alumno"

lista="$(/usr/bin/python3 "$ATSPI" "Progreso de alumno" "Teclas que pulsas en lugar de otras")" ||
  fallo "el lector de pantalla no llega a la lista de teclas confundidas"
grep -qx "Pulsas r en lugar de f: 5 veces" <<<"$lista" || fallo "el lector de pantalla no lee la pareja: $lista"
mapa="$(/usr/bin/python3 "$ATSPI" "Progreso de alumno" "Mapa de errores del teclado")" ||
  fallo "el lector de pantalla no llega al mapa de errores"
grep -q "^f: 6,5 % de errores en 77 veces" <<<"$mapa" || fallo "el lector de pantalla no lee la tasa de la f: $mapa"
import -window root "$TRABAJO/progreso.png" 2>/dev/null && [ -n "${PULSARO_CAPTURA:-}" ] && cp "$TRABAJO/progreso.png" "$PULSARO_CAPTURA"
echo "e2e progreso: 1 passed, 0 failed"
