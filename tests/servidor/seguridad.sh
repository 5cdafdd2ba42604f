#!/usr/bin/env bash
# The server keeps each learner to its own rows, whatever client the learner uses:
# with psql and its own password, a learner's role cannot read, change or add another
# learner's data, nor read a password verifier, nor use the teachers' or the setup's
# functions; the lab's shared role can only create learners; a teacher reads the
# learners of their own classes only and changes none. Run inside tests/servidor/servidor.sh.
#   seguridad.sh <pulsaro-datos> <escritor_aula>
set -uo pipefail
datos="$1"
escritor="$2"
admin="$PULSARO_PRUEBA_SERVIDOR"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fallos=0

salida="$("$datos" aula preparar --profesor docente "$admin" </dev/null)" || { echo "$salida"; exit 1; }
lab="$(printf '%s\n' "$salida" | tail -n 1)"
clave_docente="$(printf '%s\n' "$salida" | sed -n 's/^Cuenta de profesor «docente» creada con la contraseña: //p')"
[ -n "$clave_docente" ] || { echo "sin contraseña de profesor: $salida"; exit 1; }
for alumno in ana berta; do
  "$escritor" "$lab" "$tmp/buzon" "$alumno" "clave-$alumno" 0 1 >/dev/null || exit 1
done
# docente teaches ana and berta's class.
"$datos" aula clase --profesor docente --curso 2026-2027 "$admin" "1ºA" >/dev/null || exit 1
"$datos" aula alumnos poner --clase "1ºA" --curso 2026-2027 "$admin" ana berta >/dev/null || exit 1

# The connection string of `lab` with another role and password.
como() {
  python3 - "$lab" "$1" "$2" <<'EOF'
import sys, urllib.parse as u
p = u.urlsplit(sys.argv[1])
host = p.hostname + (":%d" % p.port if p.port else "")
print(u.urlunsplit((p.scheme, "%s:%s@%s" % (u.quote(sys.argv[2]), u.quote(sys.argv[3]), host), p.path, p.query, "")))
EOF
}
ana="$(como pulsaro_ana clave-ana)"
berta="$(como pulsaro_berta clave-berta)"
docente="$(como pulsaro_docente "$clave_docente")"

sql() { psql -X -A -t -q -v ON_ERROR_STOP=1 "$1" -c "$2" 2>&1; }

# debe_dar CONEXIÓN SQL ESPERADO
debe_dar() {
  local r
  r="$(sql "$1" "$2")"
  if [ "$r" != "$3" ]; then
    echo "FALLO: «$2» dio «$r», se esperaba «$3»"
    fallos=$((fallos + 1))
  fi
}
# debe_fallar CONEXIÓN SQL PATRÓN: refused, with the server's reason matching PATRÓN
debe_fallar() {
  local r
  if r="$(sql "$1" "$2")"; then
    echo "FALLO: «$2» se aceptó y dio «$r»"
    fallos=$((fallos + 1))
  elif ! grep -Eq "$3" <<<"$r"; then
    echo "FALLO: «$2» falló por otra razón: $r"
    fallos=$((fallos + 1))
  fi
}

# berta's lesson 1, written by berta herself; ana's own lesson 1.
for quien in "$berta" "$ana"; do
  al="$(sql "$quien" "SELECT pulsaro.yo()")"
  sql "$quien" "SELECT pulsaro.escribir(ARRAY['software','tavelko','pulsaro','$al','leccion1'], ARRAY['SOFTWARE','Tavelko','Pulsaro','$al','leccion1'], 'puntos', 'puntos', 4, '\\x05000000')" >/dev/null
done
berta_antes="$(sql "$admin" "SELECT string_agg(nombre || '=' || encode(datos, 'hex'), ',' ORDER BY orden) FROM pulsaro.valor WHERE alumno = 'berta'")"
dd='SCRAM-SHA-256$4096:c2FsdA==$YWJj:ZGVm'

# A learner sees its own rows and the shared keys above the learners, nothing else.
debe_dar "$ana" "SELECT string_agg(DISTINCT coalesce(alumno, '-'), ',') FROM pulsaro.clave" "-,ana"
debe_dar "$ana" "SELECT string_agg(DISTINCT alumno, ',') FROM pulsaro.valor" "ana"
debe_dar "$ana" "SELECT count(*) FROM pulsaro.valor WHERE alumno = 'berta'" "0"
debe_dar "$ana" "SELECT count(*) FROM pulsaro.grupo WHERE alumno <> 'ana'" "0"
# ... changes only its own ...
debe_dar "$ana" "WITH c AS (UPDATE pulsaro.valor SET datos = '\\x07000000' WHERE alumno = 'berta' RETURNING 1) SELECT count(*) FROM c" "0"
debe_dar "$ana" "WITH c AS (UPDATE pulsaro.valor SET datos = datos WHERE alumno = 'ana' AND nombre = 'leccion' RETURNING 1) SELECT count(*) FROM c" "1"
debe_fallar "$ana" "UPDATE pulsaro.valor SET alumno = 'berta' WHERE alumno = 'ana'" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno) SELECT id, 'x', 'x', 1, '\\x00', 'berta' FROM pulsaro.clave WHERE alumno = 'ana' LIMIT 1" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES (0, 'x', 'x', NULL)" "row-level security|cannot insert"
debe_fallar "$ana" "DELETE FROM pulsaro.valor WHERE alumno = 'berta'" "permission denied"
debe_fallar "$ana" "TRUNCATE pulsaro.valor" "permission denied"
# ... also through the store's own functions ...
debe_fallar "$ana" "SELECT pulsaro.escribir(ARRAY['software','tavelko','pulsaro','berta'], ARRAY['SOFTWARE','Tavelko','Pulsaro','berta'], 'leccion', 'leccion', 4, '\\x05000000')" "clave inaccesible|row-level security"
debe_fallar "$ana" "SELECT pulsaro.ruta(ARRAY['software','tavelko','pulsaro','pepe'], ARRAY['SOFTWARE','Tavelko','Pulsaro','pepe'])" "row-level security"
# ... cannot become another learner, nor read any password verifier ...
debe_fallar "$ana" "SET ROLE pulsaro_berta" "permission denied"
debe_dar "$ana" "SET ROLE pulsaro; SELECT count(*) FROM pulsaro.valor" "0"
debe_fallar "$ana" "SELECT rolpassword FROM pg_authid" "permission denied"
debe_fallar "$ana" "SELECT passwd FROM pg_shadow" "permission denied"
debe_dar "$ana" "SELECT rolpassword FROM pg_roles WHERE rolname = 'pulsaro_berta'" "********"
debe_fallar "$ana" "SELECT clave FROM pulsaro.laboratorio" "permission denied"
for tabla in apartada limites alta; do
  debe_fallar "$ana" "SELECT count(*) FROM pulsaro.$tabla" "permission denied"
  debe_fallar "$docente" "SELECT count(*) FROM pulsaro.$tabla" "permission denied"
  debe_fallar "$lab" "SELECT count(*) FROM pulsaro.$tabla" "permission denied"
done
# ... nor use the teachers', the lab's or the setup's functions, nor change a role.
debe_fallar "$ana" "SELECT pulsaro.restablecer_clave('berta', '$dd')" "permission denied"
debe_fallar "$ana" "SELECT pulsaro.crear_alumno('x', '$dd', '{}', '{}', '{}')" "permission denied"
debe_fallar "$ana" "SELECT pulsaro.poner_clave('pulsaro_berta', '$dd')" "permission denied"
debe_fallar "$ana" "SELECT pulsaro.proteger('pulsaro.valor', false)" "permission denied"
debe_fallar "$ana" "ALTER ROLE pulsaro_berta PASSWORD '$dd'" "permission denied"

# The lab's shared role: connect and create learners, nothing more.
debe_fallar "$lab" "SELECT count(*) FROM pulsaro.clave" "permission denied"
debe_fallar "$lab" "SELECT count(*) FROM pulsaro.valor" "permission denied"
debe_fallar "$lab" "SELECT pulsaro.escribir('{}', '{}', 'x', 'x', 1, '\\x00')" "permission denied"
debe_fallar "$lab" "SELECT pulsaro.restablecer_clave('berta', '$dd')" "permission denied"
debe_fallar "$lab" "SELECT rolpassword FROM pg_authid" "permission denied"
debe_dar "$lab" "SELECT pulsaro.crear_alumno('Carmen', '$dd', '{}', '{}', '{}')" "t"
debe_dar "$lab" "SELECT pulsaro.crear_alumno('CARMEN', '$dd', '{}', '{}', '{}')" "f"
debe_fallar "$lab" "SELECT pulsaro.crear_alumno('dani', 'clave en claro', '{}', '{}', '{}')" "verificador SCRAM"

# A teacher reads every learner of their classes, changes none but its own.
"$datos" aula alumnos poner --clase "1ºA" --curso 2026-2027 "$admin" carmen >/dev/null || exit 1
debe_dar "$docente" "SELECT string_agg(DISTINCT alumno, ',' ORDER BY alumno) FROM pulsaro.clave" "ana,berta,carmen,docente"
debe_dar "$docente" "SELECT string_agg(DISTINCT alumno, ',' ORDER BY alumno) FROM pulsaro.valor" "ana,berta,docente"
debe_dar "$docente" "WITH c AS (UPDATE pulsaro.valor SET datos = '\\x07000000' WHERE alumno = 'berta' RETURNING 1) SELECT count(*) FROM c" "0"
debe_fallar "$docente" "SELECT rolpassword FROM pg_authid" "permission denied"
debe_fallar "$docente" "SET ROLE pulsaro_berta" "permission denied"

# The key tree: nobody writes into another's tree, by any road. Each attack of the
# table below must be refused, and the whole store, every role's password verifier
# (the lab's role's above all) and the list of roles must be as they were.
huella() {
  sql "$admin" "SELECT md5(
    (SELECT coalesce(string_agg(concat_ws('/', id, padre, nombre, nombre_min, alumno, alumnos), ',' ORDER BY id), '') FROM pulsaro.clave) ||
    (SELECT coalesce(string_agg(concat_ws('/', clave, nombre_min, tipo, encode(datos, 'hex'), alumno), ',' ORDER BY clave, nombre_min), '') FROM pulsaro.valor) ||
    (SELECT string_agg(rolname || coalesce(rolpassword, '') || rolconnlimit, ',' ORDER BY rolname) FROM pg_authid))"
}
id_de() { sql "$admin" "SELECT id FROM pulsaro.clave WHERE alumno $1 AND nombre_min = '$2'"; }
B="$(id_de "= 'berta'" berta)"; BL1="$(id_de "= 'berta'" leccion1)"
A="$(id_de "= 'ana'" ana)"; AL1="$(id_de "= 'ana'" leccion1)"
PROD="$(sql "$admin" "SELECT id FROM pulsaro.clave WHERE alumnos")"
FUTURA="$(sql "$admin" "SELECT max(id) + 3 FROM pulsaro.clave")"
antes="$(huella)"
lab_antes="$(sql "$lab" "SELECT current_user")"
ruta() { # ruta NOMBRE... : the two arrays of a path under the product key
  local m n
  m="ARRAY['software','tavelko','pulsaro'" n="ARRAY['SOFTWARE','Tavelko','Pulsaro'"
  for p in "$@"; do m+=",'$p'"; n+=",'$p'"; done
  echo "$m], $n]"
}

# Rows straight into the tables (ana with her own password).
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($B, 'leccion3', 'leccion3', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($B, 'leccion3', 'leccion3', 'berta')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($PROD, 'carmen', 'carmen', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($PROD, 'laboratorio', 'laboratorio', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES (0, 'x', 'x', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($FUTURA, 'leccion3', 'leccion3', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno, alumnos) VALUES ($A, 'y', 'y', 'ana', true)" "permission denied"
debe_fallar "$ana" "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno) VALUES ($BL1, 'falso', 'falso', 4, '\\x63000000', 'ana')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno) VALUES ($BL1, 'falso', 'falso', 4, '\\x63000000', 'berta')" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno) VALUES ($BL1, 'puntos', 'puntos', 4, '\\x63000000', 'ana') ON CONFLICT (clave, nombre_min) DO UPDATE SET datos = excluded.datos" "row-level security"
debe_fallar "$ana" "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno) VALUES ($PROD, 'falso', 'falso', 4, '\\x63000000', 'ana')" "row-level security"
# ... her own rows moved into another's tree ...
debe_fallar "$ana" "UPDATE pulsaro.clave SET padre = $B WHERE id = $AL1" "permission denied"
debe_fallar "$ana" "UPDATE pulsaro.clave SET padre = $PROD WHERE id = $AL1" "permission denied"
debe_fallar "$ana" "UPDATE pulsaro.clave SET alumno = 'berta' WHERE id = $AL1" "permission denied"
debe_fallar "$ana" "UPDATE pulsaro.clave SET alumnos = true WHERE id = $A" "permission denied"
debe_fallar "$ana" "UPDATE pulsaro.valor SET clave = $BL1 WHERE clave = $AL1" "row-level security"
debe_fallar "$ana" "UPDATE pulsaro.valor SET clave = $PROD WHERE clave = $AL1" "row-level security"
debe_fallar "$ana" "UPDATE pulsaro.valor SET alumno = 'berta' WHERE clave = $AL1" "row-level security"
# ... through each function she may run (the list is checked below) ...
debe_fallar "$ana" "SELECT pulsaro.ruta($(ruta berta leccion3))" "clave inaccesible|row-level security"
debe_fallar "$ana" "SELECT pulsaro.ruta($(ruta carmen))" "row-level security"
debe_fallar "$ana" "SELECT pulsaro.ruta($(ruta laboratorio))" "row-level security"
debe_fallar "$ana" "SELECT pulsaro.escribir($(ruta berta leccion1), 'falso', 'falso', 4, '\\x63000000')" "clave inaccesible|row-level security"
debe_fallar "$ana" "SELECT pulsaro.escribir($(ruta), 'falso', 'falso', 4, '\\x63000000')" "row-level security"
debe_fallar "$ana" "SELECT pulsaro.escribir('{}', '{}', 'falso', 'falso', 4, '\\x63000000')" "la raíz no guarda valores"
debe_fallar "$ana" "SELECT pulsaro.escribir_valores($(ruta berta leccion1), ARRAY['falso'], ARRAY['falso'], ARRAY[4], ARRAY['\\x63000000'::bytea])" "clave inaccesible|row-level security"
debe_fallar "$ana" "SELECT pulsaro.escribir_valores($(ruta berta), ARRAY['leccion'], ARRAY['leccion'], ARRAY[4], ARRAY['\\x14000000'::bytea])" "clave inaccesible|row-level security"
debe_dar "$ana" "SET ROLE pulsaro; SELECT coalesce(pulsaro.yo(), 'nadie')" "nadie"
debe_fallar "$ana" "SET ROLE pulsaro; SELECT pulsaro.ruta($(ruta ana leccion7))" "row-level security"
# ... and as a teacher, who is a learner too, and the one who resets passwords: only a
# learner's role, never the lab's, the schema owner's, a group's or a teacher's.
debe_fallar "$docente" "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($B, 'leccion3', 'leccion3', 'docente')" "row-level security"
debe_fallar "$docente" "SELECT pulsaro.ruta($(ruta berta leccion3))" "clave inaccesible|row-level security"
debe_fallar "$docente" "SELECT pulsaro.escribir($(ruta berta leccion1), 'falso', 'falso', 4, '\\x63000000')" "clave inaccesible|row-level security"
for papel in laboratorio LABORATORIO gestor profesor nadie; do
  debe_dar "$docente" "SELECT pulsaro.restablecer_clave_de_clase('$papel', '$dd')" "f"
  debe_dar "$docente" "SELECT pulsaro.borrar_alumno_de_clase('$papel')" "f"
done
debe_fallar "$docente" "SELECT pulsaro.restablecer_clave_de_clase('docente', '$dd')" "la cambia el administrador"
debe_fallar "$docente" "SELECT pulsaro.borrar_alumno_de_clase('docente')" "lo borra el administrador"
debe_fallar "$docente" "SELECT pulsaro.restablecer_clave('berta', '$dd')" "permission denied"
debe_fallar "$docente" "SELECT pulsaro.borrar_alumno('berta')" "permission denied"
debe_fallar "$ana" "SELECT pulsaro.borrar_alumno('berta')" "permission denied"
debe_fallar "$lab" "SELECT pulsaro.borrar_alumno('berta')" "permission denied"
debe_fallar "$docente" "SELECT pulsaro.restablecer_clave_de_clase('berta', 'clave en claro')" "verificador SCRAM"
# ... and learners' names that look like another's, made with the lab's public role.
while IFS= read -r nombre; do
  debe_fallar "$lab" "SELECT pulsaro.crear_alumno('$nombre', '$dd', '{}', '{}', '{}')" "nombre no admitido"
done <<NOMBRES
 ana
ana 
 ana 
$(printf 'ana\t')
$(printf 'ana\xc2\xa0')
$(printf '\xc2\xa0ana')
$(printf 'a\xc2\xadna')
аna
ＡＮＡ
ana\\x
$(printf 'a\xe2\x80\x8bna')
$(printf 'ana\x7f')
laboratorio
GESTOR
Profesor
NOMBRES

[ "$(huella)" = "$antes" ] || { echo "FALLO: los ataques han cambiado el almacén o los papeles"; fallos=$((fallos + 1)); }
debe_dar "$lab" "SELECT current_user" "$lab_antes"

# What each role may run ("\df" as that role): the attacks above cover each of them.
ejecutables() {
  sql "$1" "SELECT string_agg(p.oid::regprocedure::text, ' ' ORDER BY p.oid::regprocedure::text) FROM pg_proc p WHERE p.pronamespace = 'pulsaro'::regnamespace AND has_function_privilege(p.oid, 'EXECUTE')"
}
de_alumno="pulsaro.es_mia(bigint) pulsaro.escribir(text[],text[],text,text,integer,bytea) pulsaro.escribir_valores(text[],text[],text[],text[],integer[],bytea[]) pulsaro.minusculas(text) pulsaro.ruta(text[],text[]) pulsaro.yo()"
[ "$(ejecutables "$ana")" = "$de_alumno" ] || { echo "FALLO: ana puede ejecutar $(ejecutables "$ana")"; fallos=$((fallos + 1)); }
[ "$(ejecutables "$docente")" = "pulsaro.borrar_alumno_de_clase(text) pulsaro.crear_alumno_en_clase(text,text,text[],integer[],bytea[],bigint) ${de_alumno/pulsaro.minusculas(text)/pulsaro.minusculas(text) pulsaro.restablecer_clave_de_clase(text,text)}" ] ||
  { echo "FALLO: docente puede ejecutar $(ejecutables "$docente")"; fallos=$((fallos + 1)); }
[ "$(ejecutables "$lab")" = "pulsaro.crear_alumno(text,text,text[],integer[],bytea[])" ] ||
  { echo "FALLO: el aula puede ejecutar $(ejecutables "$lab")"; fallos=$((fallos + 1)); }

# The lab's role, whose password every machine holds, has few sessions at once (10 by
# default): the 11th is refused while the learners' own logins still get in.
sesiones=()
for _ in $(seq 1 10); do
  psql -X -q "$lab" -c "SELECT pg_sleep(20)" >/dev/null 2>&1 &
  sesiones+=($!)
done
for _ in $(seq 1 100); do
  [ "$(sql "$admin" "SELECT count(*) FROM pg_stat_activity WHERE usename = 'pulsaro_laboratorio'")" = 10 ] && break
  sleep 0.1
done
debe_fallar "$lab" "SELECT 1" "too many connections for role"
# A learner sees that those sessions exist (role, database), never from where, since
# when, or what they run.
debe_dar "$ana" "SELECT count(*) FROM pg_stat_activity WHERE usename = 'pulsaro_laboratorio' AND client_addr IS NULL AND backend_start IS NULL AND state IS NULL AND query = '<insufficient privilege>'" "10"
debe_dar "$berta" "SELECT current_user" "pulsaro_berta"
debe_dar "$admin" "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'pulsaro_berta'" "8"
sql "$admin" "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = 'pulsaro_laboratorio'" >/dev/null
kill "${sesiones[@]}" 2>/dev/null
wait "${sesiones[@]}" 2>/dev/null

# Learners made through the lab's role: so many a minute, so many in all, as set up.
salida="$("$datos" aula preparar --profesor docente --alumnos-por-minuto 4 --alumnos-maximo 100 "$admin" </dev/null)" || { echo "$salida"; exit 1; }
grep -q "^Límites de la conexión del aula: 4 alumnos nuevos por minuto, 100 alumnos en total, 10 sesiones a la vez.$" <<<"$salida" ||
  { echo "FALLO: límites: $salida"; fallos=$((fallos + 1)); }
grep -q "^auth_delay no está cargado" <<<"$salida" || { echo "FALLO: auth_delay: $salida"; fallos=$((fallos + 1)); }
# docente, ana, berta and carmen were made in this minute.
debe_fallar "$lab" "SELECT pulsaro.crear_alumno('dani', '$dd', '{}', '{}', '{}')" "demasiados alumnos nuevos"
"$datos" aula preparar --profesor docente --alumnos-por-minuto 100 --alumnos-maximo 5 "$admin" </dev/null >/dev/null || exit 1
debe_dar "$lab" "SELECT pulsaro.crear_alumno('dani', '$dd', '{}', '{}', '{}')" "t"
debe_fallar "$lab" "SELECT pulsaro.crear_alumno('elena', '$dd', '{}', '{}', '{}')" "todos los alumnos que admite"
debe_dar "$admin" "SELECT count(*) FROM pg_roles WHERE rolname IN ('pulsaro_elena')" "0"

# Only the six functions meant to run with the owner's rights do, and the one view,
# the learner's own assignments, reads no role's password.
debe_dar "$admin" "SELECT string_agg(proname, ',' ORDER BY proname) FROM pg_proc WHERE pronamespace = 'pulsaro'::regnamespace AND prosecdef" "borrar_alumno,borrar_alumno_de_clase,crear_alumno,crear_alumno_en_clase,restablecer_clave,restablecer_clave_de_clase"
debe_dar "$admin" "SELECT string_agg(viewname, ',') FROM pg_views WHERE schemaname = 'pulsaro'" "tareas_mias"
debe_dar "$admin" "SELECT count(*) FROM pg_views WHERE schemaname = 'pulsaro' AND definition ~* '(pg_authid|pg_shadow|rolpassword|pg_roles)'" "0"

# And after all of it, berta's data is as it was.
debe_dar "$admin" "SELECT string_agg(nombre || '=' || encode(datos, 'hex'), ',' ORDER BY orden) FROM pulsaro.valor WHERE alumno = 'berta'" "$berta_antes"
# berta herself still gets in with her own password, and ana with hers only.
debe_dar "$berta" "SELECT current_user" "pulsaro_berta"
debe_fallar "$(como pulsaro_berta clave-ana)" "SELECT 1" "password authentication failed"

# Classes: a teacher reads the rows of the learners in the classes they teach, nobody
# else's, also after a learner changes class, and moves learners only between two open
# classes of their own. luisa teaches 3ºB and 2ºX Sur (another school's), pedro 3ºC and
# 2ºX Sur.
# (A teacher's new learners count against the lab's limits, which the test above left at 5.)
"$datos" aula preparar --profesor docente --alumnos-por-minuto 100 --alumnos-maximo 100 "$admin" </dev/null >/dev/null || exit 1
printf 'Nombre;Apellidos;Contraseña;Clase\r\nEva;;clave-eva;3ºB\r\nFran;;clave-fran;\r\nGema;;clave-gema;3ºC\r\nHugo;;clave-hugo;2ºX Sur\r\n' >"$tmp/lista.csv"
"$datos" aula alumnos importar --clase "3ºB" --curso 2026-2027 "$admin" "$tmp/lista.csv" >/dev/null 2>&1 || { echo "FALLO: la lista no se importó"; exit 1; }
declare -A cx=([ana]="$ana" [lab]="$lab" [docente]="$docente" [admin]="$admin")
for p in luisa pedro; do
  s="$("$datos" aula profesor "$admin" "$p" </dev/null)" || { echo "$s"; exit 1; }
  cx[$p]="$(como "pulsaro_$p" "$(sed -n 's/^Cuenta de profesor «.*» creada con la contraseña: //p' <<<"$s")")"
done
for a in eva fran gema hugo; do cx[$a]="$(como "pulsaro_$a" "clave-$a")"; done
"$datos" aula clase --curso 2026-2027 --profesor luisa "$admin" "3ºB" >/dev/null || exit 1
"$datos" aula clase --curso 2026-2027 --profesor pedro "$admin" "3ºC" >/dev/null || exit 1
"$datos" aula clase --curso 2026-2027 --profesor luisa --profesor pedro "$admin" "2ºX Sur" >/dev/null || exit 1
sql "$admin" "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores, segundos, pulsaciones, puntuacion, superada) SELECT a, 0, 0, 1, '', 0, 1, 0, 1, 1, 1, true FROM unnest(ARRAY['ana','eva','fran','gema','hugo']) a" >/dev/null
sql "$admin" "INSERT INTO pulsaro.tecla SELECT a, 97, 1, 0, 100, 1 FROM unnest(ARRAY['ana','eva','fran','gema','hugo']) a" >/dev/null
id_clase() { sql "$admin" "SELECT id FROM pulsaro.clase WHERE nombre = '$1' AND curso = '${2:-2026-2027}'"; }
B3="$(id_clase 3ºB)"; C3="$(id_clase 3ºC)"; X2="$(id_clase '2ºX Sur')"
# quien: what the other learners' rows of a table show this role (its own left out)
de() { echo "SELECT coalesce(string_agg(DISTINCT alumno, ',' ORDER BY alumno), '') FROM pulsaro.$1 WHERE alumno IS DISTINCT FROM pulsaro.yo() AND alumno IS NOT NULL"; }
# casos: role # statement # what it gives, or «!pattern» for a refusal matching it
casos() {
  local quien consulta esperado
  while IFS='#' read -r quien consulta esperado; do
    [ -z "$quien" ] && continue
    if [ "${esperado:0:1}" = "!" ]; then
      debe_fallar "${cx[$quien]}" "$consulta" "${esperado:1}"
    else
      debe_dar "${cx[$quien]}" "$consulta" "$esperado"
    fi
  done
}
casos <<CASOS
luisa#$(de clave)#eva,fran,hugo
luisa#$(de valor)#eva,fran,hugo
luisa#$(de intento)#eva,fran,hugo
luisa#$(de tecla)#eva,fran,hugo
luisa#$(de grupo)#
luisa#$(de matricula)#eva,fran,hugo
luisa#SELECT string_agg(nombre, ',' ORDER BY nombre) FROM pulsaro.clase#2ºX Sur,3ºB
luisa#SELECT string_agg(DISTINCT profesor, ',') FROM pulsaro.docencia#pulsaro_luisa
pedro#$(de clave)#gema,hugo
pedro#$(de intento)#gema,hugo
pedro#$(de tecla)#gema,hugo
pedro#SELECT string_agg(nombre, ',' ORDER BY nombre) FROM pulsaro.clase#2ºX Sur,3ºC
docente#$(de clave)#ana,berta,carmen
docente#$(de intento)#ana
docente#SELECT count(*) FROM pulsaro.intento WHERE alumno IN ('eva', 'gema')#0
eva#$(de clave)#
eva#SELECT string_agg(alumno || ':' || clase, ',') FROM pulsaro.matricula#eva:$B3
eva#SELECT count(*) FROM pulsaro.clase#!permission denied
eva#SELECT count(*) FROM pulsaro.docencia#!permission denied
lab#SELECT count(*) FROM pulsaro.clase#!permission denied
lab#SELECT count(*) FROM pulsaro.matricula#!permission denied
luisa#INSERT INTO pulsaro.matricula VALUES ('ana', $B3)#!permission denied
luisa#INSERT INTO pulsaro.clase(nombre, curso) VALUES ('5ºZ', '2026-2027')#!permission denied
luisa#INSERT INTO pulsaro.docencia VALUES ($C3, 'pulsaro_luisa')#!permission denied
luisa#DELETE FROM pulsaro.matricula WHERE alumno = 'eva'#!permission denied
luisa#UPDATE pulsaro.matricula SET alumno = 'ana' WHERE alumno = 'eva'#!permission denied
luisa#UPDATE pulsaro.clase SET cerrada = true#!permission denied
luisa#UPDATE pulsaro.matricula SET clase = $C3 WHERE alumno = 'eva'#!row-level security
pedro#UPDATE pulsaro.matricula SET clase = $B3 WHERE alumno = 'gema'#!row-level security
pedro#WITH c AS (UPDATE pulsaro.matricula SET clase = $C3 WHERE alumno = 'eva' RETURNING 1) SELECT count(*) FROM c#0
eva#WITH c AS (UPDATE pulsaro.matricula SET clase = $X2 RETURNING 1) SELECT count(*) FROM c#!permission denied
pedro#SELECT pulsaro.restablecer_clave_de_clase('eva', '$dd')#f
pedro#SELECT pulsaro.borrar_alumno_de_clase('Eva')#f
luisa#SELECT pulsaro.restablecer_clave_de_clase('gema', '$dd')#f
docente#SELECT pulsaro.borrar_alumno_de_clase('hugo')#f
pedro#SELECT pulsaro.crear_alumno_en_clase('ines', '$dd', '{}', '{}', '{}', $B3)#!solo en una clase abierta que das
eva#SELECT pulsaro.crear_alumno_en_clase('ines', '$dd', '{}', '{}', '{}', $B3)#!permission denied
lab#SELECT pulsaro.crear_alumno_en_clase('ines', '$dd', '{}', '{}', '{}', $B3)#!permission denied
luisa#SELECT pulsaro.crear_alumno_en_clase('Ines', '$dd', '{}', '{}', '{}', $B3)#t
luisa#SELECT pulsaro.crear_alumno_en_clase('ines', '$dd', '{}', '{}', '{}', $X2)#f
luisa#SELECT string_agg(alumno, ',' ORDER BY alumno) FROM pulsaro.matricula WHERE clase = $B3#eva,fran,ines
admin#DELETE FROM pulsaro.matricula WHERE alumno = 'ines'#
luisa#WITH c AS (UPDATE pulsaro.matricula SET clase = $X2 WHERE alumno = 'fran' AND clase = $B3 RETURNING 1) SELECT count(*) FROM c#1
pedro#$(de clave)#fran,gema,hugo
luisa#$(de clave)#eva,fran,hugo
admin#UPDATE pulsaro.matricula SET clase = $B3 WHERE alumno = 'gema'#
pedro#$(de clave)#fran,hugo
pedro#$(de valor)#fran,hugo
pedro#$(de intento)#fran,hugo
pedro#SELECT pulsaro.restablecer_clave_de_clase('gema', '$dd')#f
luisa#$(de clave)#eva,fran,gema,hugo
luisa#$(de intento)#eva,fran,gema,hugo
CASOS
# A password the teacher gives works, and only to the learner of their class.
debe_dar "${cx[luisa]}" "SELECT pulsaro.restablecer_clave_de_clase('gema', '$(sql "$admin" "SELECT rolpassword FROM pg_authid WHERE rolname = 'pulsaro_gema'")')" "t"
debe_dar "${cx[gema]}" "SELECT current_user" "pulsaro_gema"
# A learner whose first password was on a card must choose another; they see that.
debe_dar "${cx[eva]}" "SELECT count(*) FROM pulsaro.clave_primera" "1"
debe_dar "${cx[eva]}" "SELECT string_agg(alumno, ',') FROM pulsaro.clave_primera" "eva"
debe_dar "${cx[docente]}" "SELECT count(*) FROM pulsaro.clave_primera" "0"

# Assignments: a teacher sets and changes them only for their open classes and those
# classes' learners, and never names another teacher as their author; a learner reads,
# through their view, those for them and for their classes, also after changing class,
# and writes none; the lab's role reads nothing. A learner's own goals are their rows.
# luisa now teaches eva and gema (3ºB), fran and hugo (2ºX Sur, with pedro).
nueva_tarea() { echo "WITH c AS (INSERT INTO pulsaro.tarea(clase, alumno, tipo, desde, hasta${2:-}) VALUES ($1, 'lecciones', 1, 2${3:-}) RETURNING 1) SELECT count(*) FROM c"; }
casos <<CASOS
luisa#$(nueva_tarea "$B3, NULL")#1
luisa#$(nueva_tarea "NULL, 'eva'")#1
luisa#$(nueva_tarea "$X2, NULL")#1
luisa#$(nueva_tarea "$C3, NULL")#!row-level security
luisa#$(nueva_tarea "NULL, 'ana'")#!row-level security
luisa#$(nueva_tarea "NULL, 'berta'")#!row-level security
luisa#$(nueva_tarea "$B3, NULL" ", profesor" ", 'pulsaro_pedro'")#!permission denied
luisa#$(nueva_tarea "$B3, 'eva'")#!check constraint
luisa#SELECT string_agg(coalesce(clase::text, alumno) || ':' || profesor, ',' ORDER BY id) FROM pulsaro.tarea#$B3:pulsaro_luisa,eva:pulsaro_luisa,$X2:pulsaro_luisa
pedro#SELECT string_agg(coalesce(clase::text, alumno), ',' ORDER BY id) FROM pulsaro.tarea#$X2
pedro#WITH c AS (UPDATE pulsaro.tarea SET hasta = 9 WHERE clase = $B3 OR alumno = 'eva' RETURNING 1) SELECT count(*) FROM c#0
pedro#WITH c AS (DELETE FROM pulsaro.tarea WHERE clase = $B3 OR alumno = 'eva' RETURNING 1) SELECT count(*) FROM c#0
pedro#WITH c AS (UPDATE pulsaro.tarea SET hasta = 3 WHERE clase = $X2 RETURNING 1) SELECT count(*) FROM c#1
pedro#UPDATE pulsaro.tarea SET clase = $B3 WHERE clase = $X2#!row-level security
luisa#UPDATE pulsaro.tarea SET alumno = 'ana', clase = NULL WHERE alumno = 'eva'#!row-level security
luisa#UPDATE pulsaro.tarea SET profesor = 'pulsaro_pedro'#!permission denied
docente#SELECT count(*) FROM pulsaro.tarea#0
eva#SELECT count(*) FROM pulsaro.tarea#!permission denied
eva#SELECT string_agg(coalesce(clase::text, alumno), ',' ORDER BY id) FROM pulsaro.tareas_mias#$B3,eva
gema#SELECT string_agg(coalesce(clase::text, alumno), ',' ORDER BY id) FROM pulsaro.tareas_mias#$B3
hugo#SELECT string_agg(coalesce(clase::text, alumno), ',' ORDER BY id) FROM pulsaro.tareas_mias#$X2
ana#SELECT count(*) FROM pulsaro.tareas_mias#0
eva#INSERT INTO pulsaro.tarea(clase, tipo) VALUES ($B3, 'lecciones')#!permission denied
eva#UPDATE pulsaro.tareas_mias SET hasta = 1#!permission denied|cannot update view
eva#DELETE FROM pulsaro.tareas_mias#!permission denied|cannot delete from view
lab#SELECT count(*) FROM pulsaro.tarea#!permission denied
lab#SELECT count(*) FROM pulsaro.tareas_mias#!permission denied
lab#SELECT count(*) FROM pulsaro.objetivo#!permission denied
admin#UPDATE pulsaro.matricula SET clase = $C3 WHERE alumno = 'gema'#
gema#SELECT count(*) FROM pulsaro.tareas_mias#0
admin#UPDATE pulsaro.matricula SET clase = $B3 WHERE alumno = 'gema'#
gema#SELECT count(*) FROM pulsaro.tareas_mias#1
eva#WITH c AS (INSERT INTO pulsaro.objetivo(tipo, desde, hasta) VALUES ('lecciones', 1, 3) RETURNING alumno) SELECT string_agg(alumno, ',') FROM c#eva
eva#INSERT INTO pulsaro.objetivo(alumno, tipo) VALUES ('gema', 'lecciones')#!row-level security
gema#WITH c AS (INSERT INTO pulsaro.objetivo(tipo) VALUES ('cifra') RETURNING 1) SELECT count(*) FROM c#1
gema#$(de objetivo)#
gema#WITH c AS (DELETE FROM pulsaro.objetivo WHERE alumno = 'eva' RETURNING 1) SELECT count(*) FROM c#0
eva#WITH c AS (UPDATE pulsaro.objetivo SET alumno = 'gema' RETURNING 1) SELECT count(*) FROM c#!row-level security
luisa#$(de objetivo)#eva,gema
pedro#$(de objetivo)#
luisa#WITH c AS (DELETE FROM pulsaro.objetivo RETURNING 1) SELECT count(*) FROM c#0
gema#WITH c AS (DELETE FROM pulsaro.objetivo RETURNING 1) SELECT count(*) FROM c#1
CASOS

# The year ends: the classes stay for their teachers to read and change no more; new
# classes of the same names hold the same learners.
"$datos" aula curso-nuevo --curso 2026-2027 "$admin" >/dev/null || { echo "FALLO: curso-nuevo"; fallos=$((fallos + 1)); }
B3N="$(id_clase 3ºB 2027-2028)"
casos <<CASOS
luisa#SELECT string_agg(nombre || ' ' || curso || ' ' || cerrada, ',' ORDER BY curso, nombre) FROM pulsaro.clase#2ºX Sur 2026-2027 true,3ºB 2026-2027 true,2ºX Sur 2027-2028 false,3ºB 2027-2028 false
luisa#$(de clave)#eva,fran,gema,hugo
luisa#$(de intento)#eva,fran,gema,hugo
luisa#WITH c AS (UPDATE pulsaro.matricula SET clase = $X2 WHERE clase = $B3 RETURNING 1) SELECT count(*) FROM c#0
luisa#SELECT string_agg(alumno, ',' ORDER BY alumno) FROM pulsaro.matricula WHERE clase = $B3N#eva,gema
pedro#$(de clave)#fran,hugo
luisa#SELECT count(*) FROM pulsaro.tarea WHERE clase = $B3#1
luisa#$(nueva_tarea "$B3, NULL")#!row-level security
luisa#WITH c AS (UPDATE pulsaro.tarea SET hasta = 5 WHERE clase = $B3 RETURNING 1) SELECT count(*) FROM c#0
luisa#WITH c AS (DELETE FROM pulsaro.tarea WHERE clase = $B3 RETURNING 1) SELECT count(*) FROM c#0
luisa#$(nueva_tarea "$B3N, NULL")#1
eva#SELECT string_agg(coalesce(clase::text, alumno), ',' ORDER BY id) FROM pulsaro.tareas_mias#eva,$B3N
CASOS
debe_dar "$admin" "SELECT count(*) FROM pulsaro.clase WHERE curso = '2026-2027' AND NOT cerrada" "0"

if [ "$fallos" -ne 0 ]; then
  echo "$fallos comprobaciones fallidas"
  exit 1
fi
echo "seguridad: todas las comprobaciones correctas"
