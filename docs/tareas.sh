#!/bin/bash
# Takes the README's pictures of a teacher's assignments ("Aula…" → "Tareas...") and of
# a learner's "Objetivos y tareas" from the program itself, on a throw-away lab: a
# private PostgreSQL server set up with pulsaro-datos, a class brought in from a class
# list, some weeks of attempts and the teacher's assignments; the program starts under
# a private X server, the teacher logs in and opens the assignments, then a learner
# logs in and presses F3.
#
#   docs/tareas.sh [carpeta de compilación]      (default: build)
#
# Needs Xvfb, setxkbmap, xdotool, ImageMagick (import, convert), PostgreSQL 15 and psql.
set -u

raiz=$(cd "$(dirname "$0")/.." && pwd)
ANCHO=1280 ALTO=1024
source "$raiz/resources/help/capturas-comun.sh"
preparar_programa tareas.sh "$raiz" "${1:-}" || exit 1
SERVIDOR="$raiz/tests/servidor/servidor.sh"
chmod 755 "$TRABAJO"
trap 'bash "$SERVIDOR" borrar "$TRABAJO/servidor" >/dev/null 2>&1; terminar' EXIT

ADMIN="$(bash "$SERVIDOR" crear "$TRABAJO/servidor")" || { echo "no arranca el servidor" >&2; exit 1; }
psql_admin() { psql -X -A -t -q "$ADMIN" -c "$1"; }
salida="$(LC_ALL=es_ES.UTF-8 "$datos" aula preparar --profesor luisa "$ADMIN" </dev/null)" ||
  { echo "$salida" >&2; exit 1; }
lab="$(printf '%s\n' "$salida" | tail -n 1)"
clave_luisa="$(sed -n 's/^Cuenta de profesor «luisa» creada con la contraseña: //p' <<<"$salida")"
"$datos" aula clase --curso 2026-2027 --profesor luisa "$ADMIN" "3ºB" >/dev/null || exit 1
printf 'Nombre;Apellidos;Contraseña\r\nAna;;ana1\r\nBruno;;bruno1\r\nCarla;;carla1\r\nDiego;;diego1\r\nElena;;elena1\r\nFélix;;felix1\r\n' \
  >"$TRABAJO/clase.csv"
LC_ALL=es_ES.UTF-8 "$datos" aula alumnos importar --clase "3ºB" --curso 2026-2027 "$ADMIN" "$TRABAJO/clase.csv" \
  >/dev/null || { echo "no se importó la clase" >&2; exit 1; }
psql_admin "DELETE FROM pulsaro.clave_primera" # the cards' passwords kept, for the picture
# Three weeks of lessons, each learner at their own pace (Ana the fastest), ending yesterday.
psql_admin "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,
  segundos, pulsaciones, puntuacion, superada)
  SELECT a.alumno, extract(epoch FROM now())::bigint - 86400 * (21 - k), 0, 1 + k / (2 + a.n % 3), '', 2,
  400 + 8 * k + 10 * a.n, 12 - a.n % 4, 200 - 3 * k - 6 * (6 - a.n), (400 + 8 * k) / (200.0 - 3 * k), 8, true
  FROM (SELECT alumno, row_number() OVER (ORDER BY alumno) AS n FROM pulsaro.matricula) a, generate_series(0, 20) k"
psql_admin "INSERT INTO pulsaro.tarea(clase, tipo, desde, hasta, limite, profesor)
  SELECT id, 'lecciones', 1, 8, current_date - 2, 'pulsaro_luisa' FROM pulsaro.clase WHERE nombre = '3ºB'"
psql_admin "INSERT INTO pulsaro.tarea(clase, tipo, leccion, medida, cifra, aciertos, limite, profesor)
  SELECT id, 'cifra', 4, 'pps', 3.2, 95, current_date + 14, 'pulsaro_luisa' FROM pulsaro.clase WHERE nombre = '3ºB'"
psql_admin "INSERT INTO pulsaro.tarea(alumno, tipo, leccion, medida, cifra, aciertos, profesor)
  VALUES ('ana', 'cifra', 0, 'ppm', 35, 90, 'pulsaro_luisa')"
psql_admin "INSERT INTO pulsaro.objetivo(alumno, tipo, desde, hasta, limite) VALUES ('ana', 'lecciones', 8, 10, current_date + 30)"

export PULSARO_ALMACEN="$lab"
# A window cut from the screen and kept with a palette of at most 256 colours, small
# enough for the repository.
foto() { # destination, caption regex
  capturar "$TRABAJO/foto.png" "$2" &&
    convert "$TRABAJO/foto.png" -strip -colors 256 -define png:compression-level=9 "PNG8:$1"
}
iniciar_x || exit 1
# entra NOMBRE CLAVE: the login window, as the learner types it.
entra() {
  enfocar '^Inicio de Sesión$' || { echo "no aparece el inicio de sesión" >&2; return 1; }
  teclear "$1"
  tecla $TAB
  teclear "$2"
  tecla $INTRO
  esperar_cierre '^Inicio de Sesión$'
  enfocar '^Tavelko Pulsaro$'
}

iniciar_programa "$programa"
entra luisa "$clave_luisa" || exit 1
tecla alt+"${CODIGO[e]}"
tecla 111 111 "$INTRO" # "&Estadísticas": "Aula…", before the last item
enfocar '^Aula$' || { echo "no aparece «Aula»" >&2; exit 1; }
tecla alt+"${CODIGO[t]}" # "&Tareas..."
sleep 1
foto "$raiz/docs/tareas.png" '^Tareas$' || exit 1

kill "$PID_P" 2>/dev/null
wait "$PID_P" 2>/dev/null
iniciar_programa "$programa"
entra ana ana1 || exit 1
tecla F3
sleep 1
foto "$raiz/docs/objetivos.png" '^Objetivos y tareas$'
