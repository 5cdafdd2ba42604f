#!/usr/bin/env bash
# A school's classes on a private PostgreSQL 15 server (disk synced as a real one):
# a class list of 500 rows brought in with `pulsaro-datos aula alumnos importar`
# (roles with SCRAM verifiers made by the client, the login cards), the same import
# with the server killed half-way (nothing of it may be left), and the teacher's view
# of the class ("Aula…": read and summed up) for a teacher of 3 classes (90 learners)
# in a school of 1000 learners in 40 classes, each with 20 lessons done.
#   bench/clases.sh [carpeta de compilación]
set -euo pipefail
BUILD="$(realpath "${1:-build}")"
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
SERVIDOR="$RAIZ/tests/servidor/servidor.sh"
DATOS="$BUILD/users/pulsaro-datos"
CLIENTE="$BUILD/bench/pulsaro-bench-aula"
[ -x "$CLIENTE" ] || { echo "falta $CLIENTE (cmake --build build --target pulsaro-bench-aula)" >&2; exit 1; }
TRABAJO="$(mktemp -d)"
chmod 755 "$TRABAJO"
trap 'bash "$SERVIDOR" borrar "$TRABAJO/servidor" >/dev/null 2>&1 || true; rm -rf "$TRABAJO"' EXIT
export LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8
ADMIN="$(bash "$SERVIDOR" crear "$TRABAJO/servidor" --seguro)"
PREPARADO="$("$DATOS" aula preparar "$ADMIN" </dev/null)"
LAB="$(printf '%s\n' "$PREPARADO" | tail -n 1)"
psql_admin() { psql -X -A -t -q "$ADMIN" -c "$1"; }
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# lista DESDE HASTA: learners DESDE..HASTA; the first 90 in 3 classes of 30, the rest
# in 37 classes.
lista() {
  printf 'Nombre;Apellidos;Clase\r\n'
  for n in $(seq "$1" "$2"); do
    if [ "$n" -le 90 ]; then c=$(( (n - 1) / 30 + 1 )); else c=$(( (n - 91) % 37 + 4 )); fi
    printf 'Alumno%04d;Núñez;C%02d\r\n' "$n" "$c"
  done
}
lista 1 500 >"$TRABAJO/primera.csv"
lista 501 1000 >"$TRABAJO/segunda.csv"

t=$(date +%s%N)
"$DATOS" aula alumnos importar --curso 2026-2027 "$ADMIN" "$TRABAJO/primera.csv" >"$TRABAJO/primera.txt" 2>&1
importar_ms=$(ms "$t")
paginas=$(pdfinfo "$TRABAJO/primera-tarjetas.pdf" 2>/dev/null | awk '/^Pages:/{print $2}')

# The second list, with the server killed while it runs.
roles_antes=$(psql_admin "SELECT count(*) FROM pg_roles")
"$DATOS" aula alumnos importar --curso 2026-2027 "$ADMIN" "$TRABAJO/segunda.csv" >"$TRABAJO/hundida.txt" 2>&1 &
importacion=$!
sleep 1.2
bash "$SERVIDOR" hundir "$TRABAJO/servidor"
wait "$importacion" && hundida="terminó antes de hundir el servidor" || hundida="falló (código $?)"
bash "$SERVIDOR" arrancar "$TRABAJO/servidor"
quedan_roles=$(( $(psql_admin "SELECT count(*) FROM pg_roles") - roles_antes ))
quedan_matriculas=$(psql_admin "SELECT count(*) FROM pulsaro.matricula WHERE alumno >= 'alumno0501'")
[ -e "$TRABAJO/segunda-tarjetas.pdf" ] && tarjetas_hundida="sí" || tarjetas_hundida="no"
# ... and again, whole.
"$DATOS" aula alumnos importar --curso 2026-2027 "$ADMIN" "$TRABAJO/segunda.csv" >"$TRABAJO/segunda.txt" 2>&1

# The teacher of C01, C02 and C03; 20 lessons for every learner, as the program writes them.
PROFESOR="$("$DATOS" aula profesor "$ADMIN" luisa </dev/null)"
CLAVE="$(sed -n 's/^Cuenta de profesor «luisa» creada con la contraseña: //p' <<<"$PROFESOR")"
for c in C01 C02 C03; do "$DATOS" aula clase --curso 2026-2027 --profesor luisa "$ADMIN" "$c" >/dev/null; done
psql_admin "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno)
  SELECT a.id, 'leccion' || l, 'leccion' || l, a.alumno FROM pulsaro.clave a
  JOIN pulsaro.clave p ON p.id = a.padre AND p.alumnos, generate_series(1, 20) l WHERE a.alumno LIKE 'alumno%'"
psql_admin "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)
  SELECT c.id, v.n, v.n, v.t, v.d, c.alumno FROM pulsaro.clave c,
  (VALUES ('puntuacion', 3, '\\x0000000000001e40'::bytea), ('pulsaciones', 3, '\\x0000000000000c40'::bytea),
          ('aciertos', 4, '\\xc8000000'::bytea), ('errores', 4, '\\x03000000'::bytea), ('leccion', 4, '\\x01000000'::bytea)) v(n, t, d)
  WHERE c.alumno LIKE 'alumno%' AND c.nombre_min LIKE 'leccion%'"
# 30 attempts for every learner (the last ten faster), and assignments: three for each
# class, one for each of the teacher's 90 learners.
psql_admin "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,
  segundos, pulsaciones, puntuacion, superada)
  SELECT m.alumno, 1798000000 + k * 3600, 0, 1 + k % 20, '', 2, 150 + (k / 20) * 30, 3, 60, 2.5, 7.5, true
  FROM pulsaro.matricula m, generate_series(0, 29) k"
psql_admin "INSERT INTO pulsaro.tarea(clase, tipo, desde, hasta, limite, profesor)
  SELECT c.id, 'lecciones', 1 + 5 * k, 5 + 5 * k, DATE '2027-01-01' + 30 * k, 'pulsaro_luisa'
  FROM pulsaro.clase c, generate_series(0, 2) k"
psql_admin "INSERT INTO pulsaro.tarea(alumno, tipo, leccion, medida, cifra, aciertos, profesor)
  SELECT m.alumno, 'cifra', 0, 'ppm', 30, 90, 'pulsaro_luisa' FROM pulsaro.matricula m
  JOIN pulsaro.clase c ON c.id = m.clase WHERE c.nombre IN ('C01', 'C02', 'C03')"
psql_admin "ANALYZE" >/dev/null
"$CLIENTE" aula "$LAB" "$TRABAJO/buzon" luisa "$CLAVE" 9 >"$TRABAJO/aula.txt"
alumnos_vistos=$(awk '/^aula /{print $2; exit}' "$TRABAJO/aula.txt")
awk '/^aula /{print $3}' "$TRABAJO/aula.txt" | tail -n 7 | sort -n >"$TRABAJO/aula-ms.txt"
mediana=$(awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}' "$TRABAJO/aula-ms.txt")
peor=$(tail -n 1 "$TRABAJO/aula-ms.txt")

echo "| Medida | Valor | Objetivo |"
echo "|---|---|---|"
echo "| Lista de 500 alumnos importada (papeles, verificadores SCRAM, tarjetas de $paginas páginas) | $importar_ms ms | ≤ 5000 ms |"
echo "| Importación con el servidor hundido a 1,2 s | $hundida; quedan $quedan_roles papeles, $quedan_matriculas alumnos en clase; tarjetas: $tarjetas_hundida | 0, 0, no |"
echo "| Alumnos en el servidor | $(psql_admin "SELECT count(*) FROM pulsaro.matricula") en $(psql_admin "SELECT count(*) FROM pulsaro.clase") clases | 1000 en 40 |"
echo "| «Aula» de un profesor de 3 clases: alumnos que ve (sin su propia fila) | $alumnos_vistos | 90 |"
echo "| «Aula»: leer y resumir (con $(awk '/^aula /{print $4; exit}' "$TRABAJO/aula.txt") tareas y $(awk '/^aula /{print $5; exit}' "$TRABAJO/aula.txt") intentos que ve), mediana / peor de 7 | $mediana / $peor ms | ≤ 150 ms |"
echo "Carga de la máquina: $(cut -d' ' -f1-3 /proc/loadavg)"
