#!/usr/bin/env bash
# The real program finishing drills while another program holds the store's write
# lock: the window goes on, a note says the result is kept and will be saved, and it
# is saved once the lock goes. A drill kept when the program is killed is saved by
# the next start. Each result lands once.
source "$(dirname "$0")/comun.sh"
DIARIO="$XDG_DATA_HOME/pulsaro/pendientes.sqlite3"
PID_C=""
terminar_cerrojo() { [ -n "$PID_C" ] && kill "$PID_C" 2>/dev/null || true; terminar; }
trap terminar_cerrojo EXIT

# Another program that takes the store's write lock for that many seconds.
cerrar_almacen() {
  python3 -c "
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute('BEGIN IMMEDIATE')
print('cerrado', flush=True)
time.sleep(float(sys.argv[2]))
c.execute('ROLLBACK')
" "$BD" "$1" >"$TRABAJO/cerrojo.log" 2>&1 &
  PID_C=$!
  for _ in $(seq 1 50); do grep -q cerrado "$TRABAJO/cerrojo.log" && return 0; sleep 0.1; done
  fallo "no se puede cerrar el almacén"
}
pendientes() { sqlite3 -readonly -cmd '.timeout 3000' "$DIARIO" 'SELECT count(*) FROM pendiente'; }
registros() { sql "SELECT count(*) FROM clave WHERE nombre_min = 'leccion$1'"; }
intentos() { sql "SELECT count(*) FROM intento"; }

iniciar_x
iniciar_pulsaro
crear_alumno "alumno" "clave"

# 1. Lesson 1 finished while the store is held for 6 s.
cerrar_almacen 6
teclear "c"
teclear "$("$(dirname "$PULSARO")/tests/ejercicio_e2e" 1)"
teclear " "
esperar_final
import -window root "${TMPDIR:-/tmp}/pulsaro-e2e-ocupado.png" 2>/dev/null || true
[ "$(registros 1)" = 0 ] || fallo "el almacén estaba ocupado y aun así tiene el resultado"
[ -f "$DIARIO" ] || fallo "el resultado no se ha guardado aparte"
[ "$(pendientes)" = 1 ] || fallo "el diario no tiene el resultado"
kill -0 "$PID_P" || fallo "el programa ha terminado"
wait "$PID_C" || true
PID_C=""
for _ in $(seq 1 50); do [ "$(registros 1)" = 1 ] && break; sleep 0.1; done
[ "$(registros 1)" = 1 ] || fallo "el resultado no ha llegado al almacén al quedar libre"
[ "$(intentos)" = 1 ] || fallo "intentos: $(intentos), no 1"
[ "$(pendientes)" = 0 ] || fallo "el diario no se ha vaciado"
tecla 36 # "&Siguiente lección >>"
esperar_sin_ventana "Lección finalizada"

# 2. Lesson 2 finished while the store is held, and the program killed before it is free.
cerrar_almacen 60
teclear "c"
teclear "$("$(dirname "$PULSARO")/tests/ejercicio_e2e" 2)"
teclear " "
esperar_final
[ "$(pendientes)" = 1 ] || fallo "el diario no tiene el segundo resultado"
kill -9 "$PID_P"
wait "$PID_P" 2>/dev/null || true
PID_P=""
kill "$PID_C"
wait "$PID_C" 2>/dev/null || true
PID_C=""
[ "$(registros 2)" = 0 ] || fallo "el resultado ha llegado sin que el almacén quedara libre"
iniciar_pulsaro
for _ in $(seq 1 50); do [ "$(registros 2)" = 1 ] && break; sleep 0.1; done
[ "$(registros 2)" = 1 ] || fallo "el siguiente arranque no ha guardado el resultado pendiente"
[ "$(intentos)" = 2 ] || fallo "intentos: $(intentos), no 2"
[ "$(pendientes)" = 0 ] || fallo "el diario no se ha vaciado"
echo "e2e ocupado: 1 passed, 0 failed"
