#!/usr/bin/env bash
# The lab's load test: a private PostgreSQL server on loopback (its disk synced, as a
# real one), 40 learners' programs finishing a drill every second for 60 s each, and
# the server restarted in the middle. Then every acknowledged drill is looked for on
# the server: its attempt must be there exactly once (none lost, none twice).
# Prints the end-of-drill write time (median and 99th percentile, all drills and away
# from the restart) and the login time (median, with the server's SCRAM check).
#   bench/aula.sh [carpeta de compilación] [alumnos] [segundos]
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(realpath "${1:-$RAIZ/build}")"
ALUMNOS="${2:-40}"
SEGUNDOS="${3:-60}"
CLIENTE="$BUILD/bench/pulsaro-bench-aula"
DATOS="$BUILD/users/pulsaro-datos"
SERVIDOR="$RAIZ/tests/servidor/servidor.sh"
[ -x "$CLIENTE" ] || { echo "falta $CLIENTE (cmake --build build --target pulsaro-bench-aula)" >&2; exit 1; }
TRABAJO="$(mktemp -d)"
chmod 0755 "$TRABAJO"
trap 'bash "$SERVIDOR" borrar "$TRABAJO/servidor" >/dev/null 2>&1 || true; rm -rf "$TRABAJO"' EXIT
export XDG_DATA_HOME="$TRABAJO/datos" LC_ALL=C.UTF-8

ADMIN="$(bash "$SERVIDOR" crear "$TRABAJO/servidor" --seguro)"
# What the server itself spends: each statement's time and the WAL's syncs.
{
  echo "shared_preload_libraries = 'pg_stat_statements'"
  echo "track_wal_io_timing = on"
} >>"$TRABAJO/servidor/datos/postgresql.conf"
bash "$SERVIDOR" parar "$TRABAJO/servidor"
bash "$SERVIDOR" arrancar "$TRABAJO/servidor"
psql -X -q "$ADMIN" -c "CREATE EXTENSION pg_stat_statements" >/dev/null
# Every learner is created at once through the lab's role: its limits let them.
PREPARADO="$("$DATOS" aula preparar --alumnos-por-minuto $((ALUMNOS + 10)) --conexiones-aula $((ALUMNOS + 10)) \
  "$ADMIN" </dev/null)"
LAB="$(printf '%s\n' "$PREPARADO" | tail -n 1)"
CLAVE_PROFESOR="$(printf '%s\n' "$PREPARADO" | sed -n 's/^Cuenta de profesor «docente» creada con la contraseña: //p')"
psql_admin() { psql -X -A -t -q "$ADMIN" -c "$1"; }

echo "Servidor privado en 127.0.0.1 (fsync activado); $ALUMNOS alumnos, $SEGUNDOS s cada uno." >&2
for i in $(seq 1 "$ALUMNOS"); do
  "$CLIENTE" crear "$LAB" "$TRABAJO/buzon$i" "alumno$i" "clave$i" &
done
wait
# Logins one after another, on a quiet server: the time a learner waits at "&Aceptar".
"$CLIENTE" entradas "$LAB" "$TRABAJO/buzon1" alumno1 clave1 200 >"$TRABAJO/entradas.txt"

psql_admin "SELECT pg_stat_statements_reset(), pg_stat_reset_shared('wal')" >/dev/null
# Each program with its own outbox, as each machine has; started 25 ms apart.
for i in $(seq 1 "$ALUMNOS"); do
  "$CLIENTE" ejercicios "$LAB" "$TRABAJO/buzon$i" "alumno$i" "clave$i" "$SEGUNDOS" $((i * 1000 / ALUMNOS)) \
    >"$TRABAJO/cliente$i.txt" 2>"$TRABAJO/cliente$i.err" &
done
sleep $((SEGUNDOS / 2 - 1))
# The server's memory with every learner connected: proportional set size (shared
# pages split among the processes that share them).
maestro=$(head -n 1 "$TRABAJO/servidor/datos/postmaster.pid")
pss_kb() { awk '/^Pss:/{s+=$2} END{print s+0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
memoria=$(pss_kb "$maestro")
conexiones=0
for p in $(ps -o pid= --ppid "$maestro"); do
  memoria=$((memoria + $(pss_kb "$p")))
  ps -o args= -p "$p" | grep -q "pulsaro_alumno" && conexiones=$((conexiones + 1))
done
sleep 1
t0=$(date +%s.%N)
bash "$SERVIDOR" parar "$TRABAJO/servidor"
t1=$(date +%s.%N)
bash "$SERVIDOR" arrancar "$TRABAJO/servidor"
t2=$(date +%s.%N)
fallidos=0
wait || fallidos=1

# Every acknowledged drill on the server, once.
perdidos=0
dobles=0
sin_vaciar=0
for i in $(seq 1 "$ALUMNOS"); do
  confirmados=$(grep -c '^ok ' "$TRABAJO/cliente$i.txt" || true)
  en_servidor=$(psql_admin "SELECT count(*) FROM pulsaro.intento WHERE alumno = 'alumno$i'")
  grupos=$(psql_admin "SELECT count(*) FROM pulsaro.grupo WHERE alumno = 'alumno$i'")
  distintos=$(psql_admin "SELECT count(DISTINCT fecha) FROM pulsaro.intento WHERE alumno = 'alumno$i'")
  [ "$en_servidor" -lt "$confirmados" ] && perdidos=$((perdidos + confirmados - en_servidor))
  [ "$en_servidor" -gt "$distintos" ] && dobles=$((dobles + en_servidor - distintos))
  [ "$grupos" -ne "$confirmados" ] && echo "alumno$i: $confirmados confirmados, $grupos grupos en el servidor" >&2
  grep -q '^vacio' "$TRABAJO/cliente$i.txt" || sin_vaciar=$((sin_vaciar + 1))
  [ -s "$TRABAJO/cliente$i.err" ] && sed "s/^/alumno$i: /" "$TRABAJO/cliente$i.err" >&2
done
total=$(cat "$TRABAJO"/cliente*.txt | grep -c '^ok ' || true)
# The key figures came in the same groups: each drill n added 15 + n % 7 right "a"s.
teclas=$(psql_admin "SELECT count(*) FROM pulsaro.tecla t WHERE t.caracter = 97 AND t.aciertos <>
  (SELECT sum(15 + (i.fecha - 1700000000) % 7) FROM pulsaro.intento i WHERE i.alumno = t.alumno)")

# A row of the table (the width counted in characters, not bytes).
fila() { printf '%s%*s %s\n' "$1" $((60 - ${#1})) "" "$2"; }
# The server's own share of a drill's group: its statements' execution, and one sync of
# the WAL at the commit (pg_stat_statements, pg_stat_wal; counters since the restart).
servidor_ms=$(psql_admin "SELECT round((sum(total_exec_time) / nullif(sum(calls) FILTER (WHERE query LIKE 'INSERT INTO pulsaro.grupo%'), 0))::numeric, 2)
  FROM pg_stat_statements WHERE query LIKE 'INSERT INTO pulsaro.grupo%' OR query LIKE 'SELECT pulsaro.ruta(%'
  OR query LIKE 'SELECT pulsaro.escribir%' OR query LIKE 'INSERT INTO pulsaro.intento%'
  OR query LIKE 'INSERT INTO pulsaro.tecla%' OR query LIKE 'INSERT INTO pulsaro.confusion%'")
[ -n "${PULSARO_BENCH_DATOS:-}" ] && psql_admin "SELECT round(mean_exec_time::numeric, 3), calls, left(query, 60)
  FROM pg_stat_statements ORDER BY total_exec_time DESC LIMIT 12" >"$TRABAJO/sentencias.txt"
sync_ms=$(psql_admin "SELECT round((wal_sync_time / nullif(wal_sync, 0))::numeric, 2) FROM pg_stat_wal")
carga=$(cut -d' ' -f1-3 /proc/loadavg)

# The teacher's window on a school of 500 learners with the 20 lessons done: rows
# added by the administrator, as the program would have written them.
psql_admin "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno)
  SELECT p.id, 'escuela' || n, 'escuela' || n, 'escuela' || n FROM pulsaro.clave p, generate_series(1, 500) n
  WHERE p.alumnos"
psql_admin "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno)
  SELECT a.id, 'leccion' || l, 'leccion' || l, a.alumno FROM pulsaro.clave a, generate_series(1, 20) l
  WHERE a.alumno LIKE 'escuela%' AND a.nombre_min = a.alumno"
psql_admin "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)
  SELECT c.id, v.n, v.n, v.t, v.d, c.alumno FROM pulsaro.clave c,
  (VALUES ('puntuacion', 3, '\\x0000000000001e40'::bytea), ('pulsaciones', 3, '\\x0000000000000c40'::bytea),
          ('aciertos', 4, '\\xc8000000'::bytea), ('errores', 4, '\\x03000000'::bytea), ('leccion', 4, '\\x01000000'::bytea)) v(n, t, d)
  WHERE c.alumno LIKE 'escuela%'"
# docente teaches every learner of the school, in one class.
"$DATOS" aula clase --profesor docente "$ADMIN" "Todo el centro" >/dev/null
psql_admin "INSERT INTO pulsaro.matricula(alumno, clase) SELECT a.alumno, c.id FROM pulsaro.clave a
  JOIN pulsaro.clave p ON p.id = a.padre AND p.alumnos, pulsaro.clase c
  WHERE c.nombre = 'Todo el centro' AND a.alumno <> 'docente'"
"$CLIENTE" aula "$LAB" "$TRABAJO/buzon0" docente "$CLAVE_PROFESOR" 7 >"$TRABAJO/aula.txt"
alumnos_aula=$(awk '/^aula /{print $2; exit}' "$TRABAJO/aula.txt")
awk '/^aula /{print $3}' "$TRABAJO/aula.txt" | tail -n 5 >"$TRABAJO/aula-ms.txt"

percentil() { # file, p (0-100)
  sort -n "$1" | awk -v p="$2" '{v[NR]=$1} END {if (NR==0) {print "-"; exit} i=int((NR*p+99)/100); if (i<1) i=1; printf "%.2f", v[i]}'
}
cat "$TRABAJO"/cliente*.txt | awk '/^ok /{print $3}' >"$TRABAJO/escrituras.txt"
# Away from the restart: drills more than 2 s before it or after the server was back.
inicio=$(awk -v s="$SEGUNDOS" 'BEGIN{print int(s/2) - 2}')
cat "$TRABAJO"/cliente*.txt | awk -v a="$inicio" -v b="$(awk -v x="$t2" -v y="$t0" -v s="$SEGUNDOS" 'BEGIN{print int(s/2) + int(x - y) + 3}')" \
  '/^ok /{ if ($2 < a || $2 > b) print $3 }' >"$TRABAJO/escrituras-tranquilas.txt"
awk '/^entrada /{print $2}' "$TRABAJO/entradas.txt" >"$TRABAJO/entradas-ms.txt"
cat "$TRABAJO"/cliente*.txt | awk '/^entrada /{print $2}' >"$TRABAJO/entradas-a-la-vez.txt"

echo
fila "Medida" "Valor"
fila "Ejercicios confirmados ($ALUMNOS × $SEGUNDOS esperados)" "$total"
fila "Perdidos (confirmados que no están en el servidor)" "$perdidos"
fila "Repetidos (un intento aplicado dos veces)" "$dobles"
fila "Alumnos cuyas cifras de tecla no cuadran con sus intentos" "$teclas"
fila "Programas con resultados aún en su buzón al final" "$sin_vaciar"
fila "Servidor parado (parada rápida + arranque)" "$(printf %.1f "$(awk -v a="$t0" -v b="$t2" 'BEGIN{print b-a}')") s"
fila "Fin de ejercicio, mediana (todos)" "$(percentil "$TRABAJO/escrituras.txt" 50) ms"
fila "Fin de ejercicio, percentil 99 (todos)" "$(percentil "$TRABAJO/escrituras.txt" 99) ms"
fila "Fin de ejercicio, máximo (todos)" "$(percentil "$TRABAJO/escrituras.txt" 100) ms"
fila "Fin de ejercicio, mediana (lejos del reinicio)" "$(percentil "$TRABAJO/escrituras-tranquilas.txt" 50) ms"
fila "Fin de ejercicio, percentil 99 (lejos del reinicio)" "$(percentil "$TRABAJO/escrituras-tranquilas.txt" 99) ms"
fila "Servidor: ejecución de las sentencias de un grupo, media" "$servidor_ms ms"
fila "Servidor: una sincronización del WAL (fdatasync), media" "$sync_ms ms"
fila "Carga de la máquina al terminar (1, 5 y 15 min; $(nproc) procesadores)" "$carga"
fila "Memoria del servidor con $conexiones conexiones de alumnos (PSS)" "$((memoria / 1024)) MiB"
fila "Ventana «Aula» con $alumnos_aula alumnos: leer y resumir, mediana" "$(percentil "$TRABAJO/aula-ms.txt" 50) ms"
fila "Entrada con SCRAM, mediana (200 seguidas)" "$(percentil "$TRABAJO/entradas-ms.txt" 50) ms"
fila "Entrada con SCRAM, percentil 99 (200 seguidas)" "$(percentil "$TRABAJO/entradas-ms.txt" 99) ms"
fila "Entrada con SCRAM, mediana ($ALUMNOS a la vez)" "$(percentil "$TRABAJO/entradas-a-la-vez.txt" 50) ms"
# The raw figures, for a closer look: PULSARO_BENCH_DATOS=carpeta.
[ -n "${PULSARO_BENCH_DATOS:-}" ] && mkdir -p "$PULSARO_BENCH_DATOS" && cp "$TRABAJO"/*.txt "$PULSARO_BENCH_DATOS"/
[ "$perdidos" -eq 0 ] && [ "$dobles" -eq 0 ] && [ "$fallidos" -eq 0 ] && [ "$sin_vaciar" -eq 0 ]
