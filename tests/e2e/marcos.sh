#!/usr/bin/env bash
# "Estadísticas de la lección" under a window manager that draws frames (openbox, with
# its default theme): the window keeps its 265×289 pixels and its caption, the window
# manager allows it neither minimising nor maximising, and its title bar holds the close
# button alone to the right of the title, so that the title has the room to show whole.
# openbox draws each part of a title bar as a window of its own (the icon, the title,
# each button), unmapped when the frame has no such part; the test reads them with
# xwininfo. A picture of the screen goes to PULSARO_CAPTURAS if it names a folder.
source "$(dirname "$0")/comun.sh"
iniciar_x
iniciar_openbox

iniciar_pulsaro
crear_alumno "alumno" "clave"
tecla alt+26 # "&Estadísticas"
tecla 36     # its first item, "Globales": the running figures
TITULO="Estadísticas de la lección"
esperar_ventana "$TITULO"
id=$(ventana "$TITULO")

# The frame: the window openbox puts the client in, a child of the root window.
marco=$(xwininfo -tree -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ -n "$marco" ] || fallo "no se encuentra el marco de «$TITULO»"

# Once openbox has framed the window: its extents (left right top bottom).
extremos=""
for _ in $(seq 1 50); do
  extremos=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "$extremos" ] && break
  sleep 0.1
done
read -r _ _ arriba _ <<<"$extremos"
[ -n "${arriba:-}" ] || fallo "openbox no pone marco a «$TITULO»"

tam=$(xwininfo -id "$id" | awk -F: '/Width/ {w = $2 + 0} /Height/ {h = $2 + 0} END {print w "x" h}')
[ "$tam" = "265x289" ] || fallo "«$TITULO» mide $tam en lugar de 265x289"
[ "$(xprop -id "$id" _NET_WM_NAME | sed 's/^[^=]*= "\(.*\)"$/\1/')" = "$TITULO" ] ||
  fallo "el título de la ventana cambió: $(xprop -id "$id" _NET_WM_NAME)"

acciones=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
[[ "$acciones" == *_NET_WM_ACTION_CLOSE* ]] || fallo "openbox no deja cerrar «$TITULO»: $acciones"
for accion in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
  [[ "$acciones" != *"_NET_WM_ACTION_$accion"* ]] || fallo "openbox deja $accion en «$TITULO»: $acciones"
done

# The parts of the title bar that are shown: "x y ancho alto" on the screen, one a line,
# for every window inside the frame and above the client, mapped.
partes=$(xwininfo -tree -id "$marco" | awk '$1 ~ /^0x/ && match($0, /[0-9]+x[0-9]+[-+][0-9]+[-+][0-9]+ +[-+][0-9]+[-+][0-9]+/) {
    split(substr($0, RSTART, RLENGTH), g, /[ x+-]+/); print $1, g[5], g[6], g[1], g[2] }')
ay=$(xwininfo -id "$id" | awk -F: '/Absolute upper-left Y/ {print $2 + 0}')
visibles=""
while read -r w x y an al; do
  [ "$al" -lt "$arriba" ] && [ "$y" -lt "$ay" ] && [ "$y" -ge $((ay - arriba)) ] || continue
  [ "$an" -gt 1 ] && [ "$al" -gt 1 ] || continue
  xwininfo -id "$w" | grep -q "IsViewable" || continue
  visibles+="$x $y $an $al"$'\n'
done <<<"$partes"
# The title is the widest part but the bar itself (as wide as the window); the buttons,
# the squares to its right.
read -r tx _ tan _ < <(awk '$3 < 265' <<<"$visibles" | sort -k3,3n | tail -n 1)
[ -n "${tan:-}" ] || fallo "la barra de título de «$TITULO» no tiene partes visibles"
botones=$(awk -v fin=$((tx + tan)) '$1 >= fin && $3 == $4' <<<"$visibles" | wc -l)
[ "$botones" = 1 ] ||
  fallo "la barra de título de «$TITULO» lleva $botones botones a la derecha del título (uno, cerrar): $visibles"
if [ -n "${PULSARO_CAPTURAS:-}" ]; then
  mkdir -p "$PULSARO_CAPTURAS"
  import -window root "$PULSARO_CAPTURAS/marcos.png" 2>/dev/null || true
fi
echo "e2e marcos: 1 passed, 0 failed"
