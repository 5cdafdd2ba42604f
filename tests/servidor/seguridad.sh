#!/usr/bin/env bash
# The server keeps each learner to its own rows, whatever client the learner uses:
# with psql and its own password, a learner's role cannot read, change or add another
# learner's data, nor read a password verifier, nor use the teachers' or the setup's
# functions; the lab's shared role can only create learners; a teacher reads every
# learner and changes none. Run inside tests/servidor/servidor.sh.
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

# A teacher reads every learner, changes none but its own.
debe_dar "$docente" "SELECT string_agg(DISTINCT alumno, ',' ORDER BY alumno) FROM pulsaro.clave" "ana,berta,carmen,docente"
debe_dar "$docente" "SELECT string_agg(DISTINCT alumno, ',' ORDER BY alumno) FROM pulsaro.valor" "ana,berta,docente"
debe_dar "$docente" "WITH c AS (UPDATE pulsaro.valor SET datos = '\\x07000000' WHERE alumno = 'berta' RETURNING 1) SELECT count(*) FROM c" "0"
debe_fallar "$docente" "SELECT rolpassword FROM pg_authid" "permission denied"
debe_fallar "$docente" "SET ROLE pulsaro_berta" "permission denied"

# Only the two functions meant to run with the owner's rights do, and no view exists
# that could show a role's password.
debe_dar "$admin" "SELECT string_agg(proname, ',' ORDER BY proname) FROM pg_proc WHERE pronamespace = 'pulsaro'::regnamespace AND prosecdef" "crear_alumno,restablecer_clave"
debe_dar "$admin" "SELECT count(*) FROM pg_views WHERE schemaname = 'pulsaro'" "0"

# And after all of it, berta's data is as it was.
debe_dar "$admin" "SELECT string_agg(nombre || '=' || encode(datos, 'hex'), ',' ORDER BY orden) FROM pulsaro.valor WHERE alumno = 'berta'" "$berta_antes"
# berta herself still gets in with her own password, and ana with hers only.
debe_dar "$berta" "SELECT current_user" "pulsaro_berta"
debe_fallar "$(como pulsaro_berta clave-ana)" "SELECT 1" "password authentication failed"

if [ "$fallos" -ne 0 ]; then
  echo "$fallos comprobaciones fallidas"
  exit 1
fi
echo "seguridad: todas las comprobaciones correctas"
