#!/usr/bin/env bash
# A school lab, with the real program under Xvfb and a private PostgreSQL server (run
# inside tests/servidor/servidor.sh): the lab is set up with one command; a learner is
# created on machine A (its own home) and types lesson 1; on machine B (another home)
# the learner logs in and goes on at lesson 2; the server stops in the middle of that
# drill, the learner finishes it, and the result reaches the server when it is back.
# Then the faults a lab meets at start-up: a wrong connection string and a server of
# a newer version, each a clear message that names the server.
#   aula.sh <pulsaro> <pulsaro-datos>
source "$(dirname "$0")/comun.sh"
DATOS="$(realpath "$2")"
ADMIN="$PULSARO_PRUEBA_SERVIDOR"
psql_admin() { psql -X -A -t -q "$ADMIN" -c "$1"; }
# A 32-bit value of a learner's key (or a key below it) on the server.
valor_servidor() {
  local alumno="$1" clave="$2" valor="$3"
  local hex
  hex=$(psql_admin "SELECT encode(v.datos, 'hex') FROM pulsaro.valor v JOIN pulsaro.clave c ON c.id = v.clave
                     WHERE c.alumno = '$alumno' AND c.nombre_min = '$clave' AND v.nombre_min = '$valor'")
  [ ${#hex} -eq 8 ] || { echo "sin valor"; return 0; }
  echo $((16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}))
}

# The lab in one command; its last line goes into the machines' file.
salida="$("$DATOS" aula preparar "$ADMIN" </dev/null)" || fallo "aula preparar: $salida"
CONF="$TRABAJO/almacen.conf"
{
  echo "# El servidor del aula"
  printf '%s\n' "$salida" | tail -n 1
} >"$CONF"
chmod 0644 "$CONF"
export PULSARO_ALMACEN_CONF="$CONF"
unset PULSARO_ALMACEN

# One machine of the lab: a home of its own.
maquina() {
  export HOME="$TRABAJO/$1"
  export XDG_DATA_HOME="$HOME/datos" XDG_CONFIG_HOME="$HOME/config" XDG_CACHE_HOME="$HOME/cache"
  mkdir -p "$HOME"
}

iniciar_x

# Machine A: a new learner, and lesson 1 typed whole.
maquina a
iniciar_pulsaro
crear_alumno "marta" "clave"
[ "$(valor_servidor marta marta leccion)" = 1 ] || fallo "el alumno nuevo no está en el servidor"
teclear "c"
drill=""
for i in $(seq 1 77); do drill+="asdfg "; done
teclear "${drill% } "
esperar_final
[ "$(valor_servidor marta leccion1 aciertos)" = 461 ] || fallo "la lección 1 no está en el servidor"
tecla alt+39 # "&Siguiente lección >>"
esperar_sin_ventana "Lección finalizada"
[ "$(valor_servidor marta marta leccion)" = 2 ] || fallo "el servidor no guarda la lección 2"
parar_pulsaro
[ -e "$XDG_DATA_HOME/pulsaro/registro.sqlite3" ] && fallo "la máquina A guardó datos en su propio almacén"

# Machine B: the same learner goes on at lesson 2; the server stops mid-drill.
maquina b
iniciar_pulsaro
entrar_alumno "MARTA" "CLAVE"
teclear "c"
drill=""
for i in $(seq 1 98); do drill+="ñlkjh "; done
drill="${drill% } "
teclear "${drill:0:300}"
bash "$PULSARO_PRUEBA_SERVIDOR_ORDEN" parar "$PULSARO_PRUEBA_SERVIDOR_DIR"
teclear "${drill:300}"
esperar_final # the drill was lesson 2's, and it ends as ever
sleep 1
import -window root "$TRABAJO/sin-servidor.png"
[ -s "$XDG_DATA_HOME/pulsaro/buzon.sqlite3" ] || fallo "los resultados no se guardaron en la máquina B"
[ "$(stat -c %a "$XDG_DATA_HOME/pulsaro/buzon.sqlite3")" = 600 ] || fallo "el buzón no es privado"
grep -q "Violación\|Segmentation" "$TRABAJO/pulsaro.log" && fallo "el programa falló"
bash "$PULSARO_PRUEBA_SERVIDOR_ORDEN" arrancar "$PULSARO_PRUEBA_SERVIDOR_DIR"
for _ in $(seq 1 100); do
  [ "$(valor_servidor marta leccion2 aciertos)" = 587 ] && break
  sleep 0.2
done
[ "$(valor_servidor marta leccion2 aciertos)" = 587 ] || fallo "la lección 2 no llegó al servidor al volver"
[ "$(psql_admin "SELECT count(*) FROM pulsaro.intento WHERE alumno = 'marta' AND leccion = 2")" = 1 ] ||
  fallo "el intento de la lección 2 no está una sola vez"
[ "$(valor_servidor marta leccion1 aciertos)" = 461 ] || fallo "se perdió la lección 1"
tecla alt+39
esperar_sin_ventana "Lección finalizada"
parar_pulsaro
[ -e "$XDG_DATA_HOME/pulsaro/registro.sqlite3" ] && fallo "la máquina B guardó datos en su propio almacén"

# A wrong connection string: said at start, naming the server, with a retry (the
# retry itself is tested in tests/servidor/test_aulaventanas.cpp).
maquina c
PULSARO_ALMACEN="postgresql://pulsaro_laboratorio:x@127.0.0.1:1/pulsaro" iniciar_pulsaro
esperar_ventana "Servidor del aula"
import -window root "$TRABAJO/inalcanzable.png"
parar_pulsaro

# A server of a newer version: said at start, and nothing touched.
psql_admin "ALTER DATABASE pulsaro SET pulsaro.esquema = 99"
iniciar_pulsaro
esperar_ventana "Servidor del aula"
import -window root "$TRABAJO/mas-nuevo.png"
parar_pulsaro
psql_admin "ALTER DATABASE pulsaro SET pulsaro.esquema = 2"
[ -n "${PULSARO_CAPTURAS:-}" ] && cp "$TRABAJO"/*.png "$PULSARO_CAPTURAS"/
echo "e2e aula: 1 passed, 0 failed"
