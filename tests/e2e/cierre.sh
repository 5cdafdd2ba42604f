#!/usr/bin/env bash
# The main window's close box under a real window manager (openbox), before the first
# login: the login window keeps the keyboard, and the close box still ends the program
# (and takes away the help file written meanwhile).
source "$(dirname "$0")/comun.sh"
iniciar_x
iniciar_openbox

iniciar_pulsaro
# The help file as a learner would leave it, written before the close.
printf 'ITSF' >"$TRABAJO/resayuda.chm"
sleep 0.5
[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Inicio de Sesión" ] \
  || fallo "el inicio de sesión no tiene el teclado: $(xdotool getactivewindow getwindowname 2>/dev/null)"
# The close box: the window manager asks the main window to close (WM_DELETE_WINDOW).
wmctrl -i -c "$(printf '0x%x' "$(ventana "Tavelko Pulsaro")")"
for _ in $(seq 1 50); do kill -0 "$PID_P" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$PID_P" 2>/dev/null; then
  fallo "la casilla de cierre de la ventana principal no termina el programa antes de entrar"
fi
wait "$PID_P" 2>/dev/null || true
PID_P=""
[ ! -e "$TRABAJO/resayuda.chm" ] || fallo "queda el archivo de ayuda"
echo "e2e cierre: 1 passed, 0 failed"
