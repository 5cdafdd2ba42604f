#!/usr/bin/env bash
# A screen reader never hears a password (AT-SPI on a private session bus): while the
# learner types the password in the login window, deletes a letter, and when "Cambiar
# Usuario" empties the box, the box's text-changed events carry mask characters only,
# and the box gives no text when asked; the name box is read as usual. And the next
# person at the machine finds the name kept and the password box empty.
source "$(dirname "$0")/comun.sh"
TEXTO="$(dirname "$(realpath "$0")")/atspi_texto.py"

iniciar_x
iniciar_lector
iniciar_pulsaro

# The name, then (listened to) Tab, the password "clave", Backspace, "e" again, Alt+N.
teclear "alumno"
salida="$(/usr/bin/python3 "$TEXTO" 23 54 46 38 55 26 22 26 alt+57)" || fallo "el lector de pantalla no encuentra el programa"
echo "$salida" | sed 's/^/  escribir: /'
esperar_sin_ventana "Inicio de Sesión"
comprobar() { # the events and texts of the password box: never a letter of the password
  local de_la_clave
  de_la_clave="$(grep -E '^(cambio|texto): password text\|' <<<"$1" || true)"
  [ -n "$de_la_clave" ] || fallo "no llega nada de la caja de la contraseña: $1"
  local dicho
  dicho="$(grep '^cambio: password text|' <<<"$1" | cut -d'|' -f3- || true)$(grep '^texto: password text|' <<<"$1" | cut -d'|' -f2- || true)"
  if grep -q '[clave]' <<<"$dicho"; then
    fallo "la contraseña llega al lector de pantalla: $de_la_clave"
  fi
}
comprobar "$salida"
[ "$(grep -c '^cambio: password text|insert|' <<<"$salida")" -eq 6 ] || fallo "no llegan las seis pulsaciones de la contraseña: $salida"
grep -q '^cambio: password text|delete|.$' <<<"$salida" || fallo "no llega el borrado de una letra: $salida"

# "Cambiar Usuario" (F10, Down to the first item, Enter): the name stays, the password box is emptied,
# and what it said as it emptied is masked too.
salida="$(/usr/bin/python3 "$TEXTO" 76 - Down Return)" || fallo "el lector de pantalla no encuentra el programa"
echo "$salida" | sed 's/^/  cambiar: /'
esperar_ventana "Inicio de Sesión"
grep -Eq '^texto: (entry|text)\|alumno$' <<<"$salida" || fallo "el nombre no se conserva: $salida"
grep -q '^texto: password text|$' <<<"$salida" || fallo "la contraseña no se vacía: $salida"
grep -q '^cambio: password text|delete|' <<<"$salida" || fallo "no llega el vaciado de la contraseña: $salida"
comprobar "$salida"
# Enter with the password empty logs nobody in.
tecla 36
sleep 0.5
xdotool search --onlyvisible --name '^Inicio de Sesión$' >/dev/null || fallo "Intro sin contraseña ha entrado"
echo "e2e clave: 1 passed, 0 failed"
