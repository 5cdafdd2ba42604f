#!/usr/bin/env bash
# A screen reader's view of a drill in the real program under Xvfb (AT-SPI on a private
# session bus): while the welcome text and then lesson 1's drill are shown, the object
# with the focus is the exercise text, not the main window that takes the keys, and its
# caret follows the keystrokes. Then the menus, the About box and the game, without a mouse.
source "$(dirname "$0")/comun.sh"
FOCO="$(dirname "$(realpath "$0")")/atspi_foco.py"

iniciar_x
iniciar_lector

iniciar_pulsaro
crear_alumno "alumno" "clave"

# The welcome text: a menu opened and closed (Alt+V, Escape twice) gives the keyboard back
# to the main window, and the focus a screen reader hears of is the text's.
salida="$(/usr/bin/python3 "$FOCO" alt+55 Escape Escape)" || fallo "el lector de pantalla no encuentra el programa"
echo "$salida" | sed 's/^/  bienvenida: /'
grep -qx "foco: Texto del ejercicio (text)" <<<"$salida" || fallo "la bienvenida no tiene el foco: $salida"
grep -qx "enfocados: Texto del ejercicio (text)" <<<"$salida" || fallo "más de un foco: $salida"

# c opens lesson 1's drill ("asdfg asdfg ..."); five keys later the caret is at 5, and
# the caret-moved events said so one by one.
salida="$(/usr/bin/python3 "$FOCO" 54 38 39 40 41 42)" || fallo "el lector de pantalla no encuentra el programa"
echo "$salida" | sed 's/^/  ejercicio: /'
# (no focus moves while typing: the last one, if any, is still the text's)
grep -qxE "foco: (ninguno|Texto del ejercicio \(text\))" <<<"$salida" || fallo "el foco se ha ido del texto: $salida"
grep -qx "enfocados: Texto del ejercicio (text)" <<<"$salida" || fallo "el foco no es solo el texto: $salida"
grep -qx "cursor: 5" <<<"$salida" || fallo "el cursor no sigue a las teclas: $salida"
grep -qE "^movimientos:.* 1 2 3 4 5$" <<<"$salida" || fallo "no llegan los movimientos del cursor: $salida"

# Without a mouse. F10 opens "&Archivo"; Alt+A, the mnemonic "&Archivo" and "&Ayuda" share,
# opens one and then the other in turn.
abierto() { # the part of the screen where a menu drops: x w
  import -window root -crop "${2}x90+${1}+20" +repage "$TRABAJO/menu.png" 2>/dev/null
  [ "$(convert "$TRABAJO/menu.png" -format '%[fx:standard_deviation>0.02]' info:)" = 1 ]
}
import -window root -crop "640x90+0+20" +repage "$TRABAJO/sin-menu.png"
tecla 76; sleep 0.5
abierto 0 150 || fallo "F10 no abre el menú «Archivo»"
tecla Escape; sleep 0.3
tecla alt+38; sleep 0.5
abierto 0 150 || fallo "Alt+A no abre «Archivo»"
tecla Escape; sleep 0.3
tecla alt+38; sleep 0.5
abierto 500 140 || fallo "la segunda Alt+A no abre «Ayuda»"
# "Acerca de..." from there (its first item is chosen: Down, Enter); its "Aceptar" has the
# keyboard, and Enter closes it.
tecla Down Return
esperar_ventana "Acerca de..."
salida="$(/usr/bin/python3 "$FOCO")"
grep -qx "enfocados: Aceptar (push button)" <<<"$salida" || fallo "«Acerca de...» sin el teclado en Aceptar: $salida"
tecla Return
esperar_sin_ventana "Acerca de..."

# The game: F10, six menus to the right ("Juegos"), its item; Tab takes the keyboard to
# "Nuevo Juego", which a screen reader names.
for k in 76 Right Right Right Right Right Right Right Down Return; do tecla $k; sleep 0.3; done
salida="$(/usr/bin/python3 "$FOCO" 23)"
echo "$salida" | sed 's/^/  juego: /'
grep -qx "foco: Nuevo Juego (push button)" <<<"$salida" || fallo "Tab no lleva a «Nuevo Juego»: $salida"
echo "e2e lector: 1 passed, 0 failed"
