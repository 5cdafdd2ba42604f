#include "users/almacen/Servidor.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/Usuarios.h"
#include <algorithm>
#include <map>

// The check every function that takes a password makes: it comes as a SCRAM verifier,
// never in the clear (the program computes it). Spliced into the statements' text as it
// was written in each step, so a released step's SQL stays the same.
#define PULSARO_SOLO_VERIFICADOR_SCRAM                                                                           \
    "  IF p_verificador !~ '^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN"    \
    "   RAISE EXCEPTION USING ERRCODE = 'PU002', MESSAGE = 'la contraseña debe llegar como verificador SCRAM';" \
    "  END IF;"

namespace servidor {

const int versionEsquema = 6;
const char* const ajusteVersion = "pulsaro.esquema";
const char* const ajusteTeclado = "pulsaro.teclado";
const char* const rolAlumnos = "pulsaro";
const char* const rolProfesores = "pulsaro_profesor";
const char* const rolLaboratorio = "pulsaro_laboratorio";

namespace {

const char* const prefijoRol = "pulsaro_";
constexpr std::size_t maximoIdentificador = 63; // PostgreSQL's NAMEDATALEN - 1

using cp1252::aUtf8;

// The learners' names that would give the lab's own roles.
const char* const reservados[] = {"profesor", "laboratorio", "gestor"};

// pulsaro.minusculas: CP-1252 lower case, the very table of cp1252::minuscula, so the
// server folds names exactly as the program does whatever its own locale.
std::string funcionMinusculas() {
    std::string mayusculas, minusculas;
    for (int b = 1; b < 256; ++b) {
        const unsigned char m = cp1252::minuscula(static_cast<unsigned char>(b));
        if (m == b)
            continue;
        mayusculas += aUtf8(std::string(1, char(b)));
        minusculas += aUtf8(std::string(1, char(m)));
    }
    return "CREATE FUNCTION pulsaro.minusculas(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $f$ SELECT translate(t, '" +
           mayusculas + "', '" + minusculas + "') $f$";
}

// pulsaro.nombre_admitido: the characters a learner's name may hold (the program's own
// rule, usuarios::caracterDeNombre) and no space at either end, so that a name typed
// through psql cannot look like another learner's.
std::string funcionAdmitido() {
    std::string admitidos;
    for (int b = 1; b < 256; ++b) {
        if (!usuarios::caracterDeNombre(static_cast<unsigned char>(b)))
            continue;
        admitidos += b == '\'' ? std::string("''") : aUtf8(std::string(1, char(b)));
    }
    return "CREATE FUNCTION pulsaro.nombre_admitido(t text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $f$ SELECT translate(t, '" +
           admitidos + "', '') = '' AND t = btrim(t, ' ') $f$";
}

struct Paso {
    int version;
    const char* nombre;
    const char* sql; // nullptr: built (see textos())
};

// The schema, step by step: version 1. A later version adds steps with new names and
// never changes these. Run as pulsaro_gestor (the owner) in one transaction.
const Paso pasos[] = {
    {1, "esq1_minusculas", nullptr},
    {1, "esq1_yo",
     // The learner whose role is connected: the role's name after "pulsaro_". Any other
     // role (the lab's, the groups, an administrator) is no learner and owns no row.
     "CREATE FUNCTION pulsaro.yo() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$"
     " SELECT CASE WHEN current_user::text LIKE 'pulsaro\\_%' THEN substr(current_user::text, 9) END $f$"},
    {1, "esq1_clave",
     "CREATE TABLE pulsaro.clave(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " padre bigint NOT NULL, nombre text NOT NULL, nombre_min text NOT NULL, alumno text,"
     " alumnos boolean NOT NULL DEFAULT false, UNIQUE(padre, nombre_min))"},
    {1, "esq1_clave_alumno", "CREATE INDEX clave_alumno ON pulsaro.clave(alumno)"},
    {1, "esq1_valor",
     "CREATE TABLE pulsaro.valor(clave bigint NOT NULL REFERENCES pulsaro.clave(id),"
     " nombre text NOT NULL, nombre_min text NOT NULL, tipo integer NOT NULL, datos bytea NOT NULL,"
     " alumno text, orden bigint GENERATED ALWAYS AS IDENTITY, cambiado timestamptz NOT NULL DEFAULT now(),"
     " PRIMARY KEY(clave, nombre_min))"},
    {1, "esq1_valor_alumno", "CREATE INDEX valor_alumno ON pulsaro.valor(alumno)"},
    {1, "esq1_grupo",
     "CREATE TABLE pulsaro.grupo(alumno text NOT NULL, id uuid NOT NULL,"
     " aplicado timestamptz NOT NULL DEFAULT now(), PRIMARY KEY(alumno, id))"},
    {1, "esq1_laboratorio", "CREATE TABLE pulsaro.laboratorio(clave text NOT NULL)"},
    {1, "esq1_proteger",
     // The one shape of row security for every table a learner owns.
     "CREATE FUNCTION pulsaro.proteger(tabla regclass, comun boolean) RETURNS void LANGUAGE plpgsql AS $f$"
     " BEGIN"
     "  EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tabla);"
     "  EXECUTE format('CREATE POLICY alumno ON %s TO pulsaro USING (alumno = pulsaro.yo())"
     " WITH CHECK (alumno = pulsaro.yo())', tabla);"
     "  EXECUTE format('CREATE POLICY profesor ON %s FOR SELECT TO pulsaro_profesor USING (true)', tabla);"
     "  IF comun THEN"
     "   EXECUTE format('CREATE POLICY comun ON %s FOR SELECT TO pulsaro USING (alumno IS NULL)', tabla);"
     "  END IF;"
     "  EXECUTE format('GRANT SELECT, INSERT, UPDATE ON %s TO pulsaro', tabla);"
     "  EXECUTE format('GRANT SELECT ON %s TO pulsaro_profesor', tabla);"
     " END $f$"},
    {1, "esq1_proteger_tablas",
     "SELECT pulsaro.proteger('pulsaro.clave', true), pulsaro.proteger('pulsaro.valor', true),"
     " pulsaro.proteger('pulsaro.grupo', false)"},
    {1, "esq1_ruta",
     // The key at a path of lower-case names from the root, made with any missing key
     // above it. A new key belongs to its parent's learner; a child of the product key
     // (alumnos) is a learner's own key and belongs to that learner.
     "CREATE FUNCTION pulsaro.ruta(p_min text[], p_nombres text[]) RETURNS bigint LANGUAGE plpgsql AS $f$"
     " DECLARE k bigint := 0; h bigint; dueno text; de_alumnos boolean := false; a text; es boolean;"
     " BEGIN"
     "  FOR i IN 1 .. coalesce(array_length(p_min, 1), 0) LOOP"
     "   SELECT c.id, c.alumno, c.alumnos INTO h, a, es FROM pulsaro.clave c"
     "    WHERE c.padre = k AND c.nombre_min = p_min[i];"
     "   IF NOT FOUND THEN"
     "    a := CASE WHEN de_alumnos THEN p_min[i] ELSE dueno END; es := false;"
     "    INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES (k, p_nombres[i], p_min[i], a)"
     "     ON CONFLICT (padre, nombre_min) DO NOTHING RETURNING id INTO h;"
     "    IF h IS NULL THEN"
     "     SELECT c.id, c.alumno, c.alumnos INTO h, a, es FROM pulsaro.clave c"
     "      WHERE c.padre = k AND c.nombre_min = p_min[i];"
     "     IF NOT FOUND THEN"
     "      RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'clave inaccesible: ' || p_min[i];"
     "     END IF;"
     "    END IF;"
     "   END IF;"
     "   k := h; dueno := a; de_alumnos := es;"
     "  END LOOP;"
     "  RETURN k;"
     " END $f$"},
    {1, "esq1_escribir",
     "CREATE FUNCTION pulsaro.escribir(p_min text[], p_nombres text[], p_nombre text, p_nombre_min text,"
     " p_tipo integer, p_datos bytea) RETURNS void LANGUAGE plpgsql AS $f$"
     " DECLARE k bigint := pulsaro.ruta(p_min, p_nombres); a text;"
     " BEGIN"
     "  IF k = 0 THEN RAISE EXCEPTION USING ERRCODE = 'PU011', MESSAGE = 'la raíz no guarda valores'; END IF;"
     "  SELECT alumno INTO a FROM pulsaro.clave WHERE id = k;"
     "  INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)"
     "   VALUES (k, p_nombre, p_nombre_min, p_tipo, p_datos, a)"
     "   ON CONFLICT (clave, nombre_min) DO UPDATE SET nombre = excluded.nombre, tipo = excluded.tipo,"
     "   datos = excluded.datos, cambiado = now();"
     " END $f$"},
    {1, "esq1_escribir_valores",
     // Several values of one key at once, in their order (a group's writes to one key).
     "CREATE FUNCTION pulsaro.escribir_valores(p_min text[], p_nombres text[], v_nombres text[], v_min text[],"
     " v_tipos integer[], v_datos bytea[]) RETURNS void LANGUAGE plpgsql AS $f$"
     " DECLARE k bigint := pulsaro.ruta(p_min, p_nombres); a text;"
     " BEGIN"
     "  IF k = 0 THEN RAISE EXCEPTION USING ERRCODE = 'PU011', MESSAGE = 'la raíz no guarda valores'; END IF;"
     "  SELECT alumno INTO a FROM pulsaro.clave WHERE id = k;"
     "  INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)"
     "   SELECT k, x.n, x.m, x.t, x.d, a FROM unnest(v_nombres, v_min, v_tipos, v_datos) WITH ORDINALITY"
     "   AS x(n, m, t, d, o) ORDER BY x.o"
     "   ON CONFLICT (clave, nombre_min) DO UPDATE SET nombre = excluded.nombre, tipo = excluded.tipo,"
     "   datos = excluded.datos, cambiado = now();"
     " END $f$"},
    {1, "esq1_crear_alumno",
     // Role, key and first values in one transaction; false when the name is taken (also
     // when another machine takes it at this very moment: CREATE ROLE waits for it).
     "CREATE FUNCTION pulsaro.crear_alumno(p_nombre text, p_verificador text, p_nombres text[],"
     " p_tipos integer[], p_datos bytea[]) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n text := pulsaro.minusculas(p_nombre); r text; prod bigint; k bigint;"
     " BEGIN"
     "  r := 'pulsaro_' || n;"
     "  IF n = '' OR position(E'\\\\' IN n) > 0 OR octet_length(r) > 63"
     "     OR n IN ('profesor', 'laboratorio', 'gestor') THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU001', MESSAGE = 'nombre no admitido';"
     "  END IF;" PULSARO_SOLO_VERIFICADOR_SCRAM
     "  IF cardinality(p_nombres) > 64 OR cardinality(p_tipos) <> cardinality(p_nombres)"
     "     OR cardinality(p_datos) <> cardinality(p_nombres)"
     "     OR EXISTS (SELECT FROM unnest(p_datos) d WHERE octet_length(d) > 4096) THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU003', MESSAGE = 'valores iniciales no admitidos';"
     "  END IF;"
     "  SELECT id INTO prod FROM pulsaro.clave WHERE alumnos;"
     "  IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'PU004', MESSAGE = 'servidor sin preparar'; END IF;"
     "  IF EXISTS (SELECT FROM pg_roles WHERE rolname = r)"
     "     OR EXISTS (SELECT FROM pulsaro.clave WHERE padre = prod AND nombre_min = n) THEN"
     "   RETURN false;"
     "  END IF;"
     "  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE pulsaro', r, p_verificador);"
     "  INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES (prod, n, n, n) RETURNING id INTO k;"
     "  INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)"
     "   SELECT k, x.nombre, pulsaro.minusculas(x.nombre), x.tipo, x.datos, n"
     "   FROM unnest(p_nombres, p_tipos, p_datos) AS x(nombre, tipo, datos);"
     "  RETURN true;"
     " EXCEPTION WHEN unique_violation OR duplicate_object THEN"
     "  RETURN false;"
     " END $f$"},
    {1, "esq1_restablecer_clave",
     // A teacher gives a learner a new password; never a teacher's (the administrator's job).
     "CREATE FUNCTION pulsaro.restablecer_clave(p_nombre text, p_verificador text) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n text := pulsaro.minusculas(p_nombre); r text := 'pulsaro_' || pulsaro.minusculas(p_nombre);"
     " BEGIN"
     "  IF NOT pg_has_role(session_user, 'pulsaro_profesor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'solo un profesor puede cambiar contraseñas';"
     "  END IF;" PULSARO_SOLO_VERIFICADOR_SCRAM
     "  IF NOT EXISTS (SELECT FROM pulsaro.clave c JOIN pulsaro.clave p ON p.id = c.padre AND p.alumnos"
     "                 WHERE c.nombre_min = n) OR NOT EXISTS (SELECT FROM pg_roles WHERE rolname = r) THEN"
     "   RETURN false;"
     "  END IF;"
     "  IF pg_has_role(r, 'pulsaro_profesor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU005', MESSAGE = 'la contraseña de un profesor la cambia el administrador';"
     "  END IF;"
     "  EXECUTE format('ALTER ROLE %I PASSWORD %L', r, p_verificador);"
     "  RETURN true;"
     " END $f$"},
    {1, "esq1_poner_clave",
     // For the setup tool alone (no grant): the lab role's password, as a verifier.
     "CREATE FUNCTION pulsaro.poner_clave(p_rol text, p_verificador text) RETURNS void LANGUAGE plpgsql AS $f$"
     " BEGIN EXECUTE format('ALTER ROLE %I PASSWORD %L', p_rol, p_verificador); END $f$"},
    {1, "esq1_revocar", "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pulsaro FROM PUBLIC"},
    {1, "esq1_permisos_esquema", "GRANT USAGE ON SCHEMA pulsaro TO pulsaro, pulsaro_laboratorio"},
    {1, "esq1_permisos_funciones",
     "GRANT EXECUTE ON FUNCTION pulsaro.yo(), pulsaro.minusculas(text), pulsaro.ruta(text[], text[]),"
     " pulsaro.escribir(text[], text[], text, text, integer, bytea),"
     " pulsaro.escribir_valores(text[], text[], text[], text[], integer[], bytea[]) TO pulsaro"},
    {1, "esq1_permiso_crear",
     "GRANT EXECUTE ON FUNCTION pulsaro.crear_alumno(text, text, text[], integer[], bytea[]) TO pulsaro_laboratorio"},
    {1, "esq1_permiso_restablecer",
     "GRANT EXECUTE ON FUNCTION pulsaro.restablecer_clave(text, text) TO pulsaro_profesor"},
    // 2: the learners' history, as the machine's store keeps it; the same owner column
    // and the same row policies as every table a learner owns.
    {2, "esq2_intento",
     "CREATE TABLE pulsaro.intento(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, alumno text NOT NULL,"
     " fecha bigint NOT NULL, origen integer NOT NULL, leccion integer NOT NULL, archivo text NOT NULL,"
     " dificultad integer NOT NULL, aciertos integer NOT NULL, errores integer NOT NULL,"
     " segundos integer NOT NULL, pulsaciones double precision NOT NULL, puntuacion double precision NOT NULL,"
     " superada boolean NOT NULL)"},
    {2, "esq2_intento_alumno", "CREATE INDEX intento_alumno ON pulsaro.intento(alumno, id)"},
    {2, "esq2_tecla",
     "CREATE TABLE pulsaro.tecla(alumno text NOT NULL, caracter integer NOT NULL, aciertos bigint NOT NULL,"
     " errores bigint NOT NULL, ms bigint NOT NULL, muestras bigint NOT NULL, PRIMARY KEY(alumno, caracter))"},
    {2, "esq2_confusion",
     "CREATE TABLE pulsaro.confusion(alumno text NOT NULL, esperado integer NOT NULL, tecleado integer NOT NULL,"
     " veces bigint NOT NULL, PRIMARY KEY(alumno, esperado, tecleado))"},
    {2, "esq2_proteger",
     "SELECT pulsaro.proteger('pulsaro.intento', false), pulsaro.proteger('pulsaro.tecla', false),"
     " pulsaro.proteger('pulsaro.confusion', false)"},
    // 3: a learner writes only inside its own tree. A key is made only under a key of the
    // same learner, a value only in a key of the same learner; the learners' own keys
    // under the product key only by pulsaro.crear_alumno; nobody but the owner of the
    // schema marks a key as the product key. Rows that did not keep to it before are
    // moved aside (pulsaro.apartada), never deleted, and the setup tool names them.
    {3, "esq3_clave_permisos", "REVOKE INSERT, UPDATE ON pulsaro.clave FROM pulsaro"},
    {3, "esq3_clave_columnas",
     "GRANT INSERT (padre, nombre, nombre_min, alumno) ON pulsaro.clave TO pulsaro"},
    {3, "esq3_clave_padre",
     // The parent is read under the learner's own row policies: only its own keys match.
     "CREATE POLICY padre ON pulsaro.clave AS RESTRICTIVE FOR INSERT TO pulsaro WITH CHECK"
     " (EXISTS (SELECT FROM pulsaro.clave p WHERE p.id = clave.padre AND p.alumno = pulsaro.yo()))"},
    {3, "esq3_valor_clave",
     "CREATE POLICY clave ON pulsaro.valor AS RESTRICTIVE FOR INSERT TO pulsaro WITH CHECK"
     " (EXISTS (SELECT FROM pulsaro.clave k WHERE k.id = valor.clave AND k.alumno = pulsaro.yo()))"},
    {3, "esq3_valor_clave_cambio",
     "CREATE POLICY clave_cambio ON pulsaro.valor AS RESTRICTIVE FOR UPDATE TO pulsaro USING (true) WITH CHECK"
     " (EXISTS (SELECT FROM pulsaro.clave k WHERE k.id = valor.clave AND k.alumno = pulsaro.yo()))"},
    {3, "esq3_apartada",
     "CREATE TABLE pulsaro.apartada(n bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " apartada timestamptz NOT NULL DEFAULT now(), transaccion xid8 NOT NULL DEFAULT pg_current_xact_id(),"
     " tabla text NOT NULL, alumno text, ruta text NOT NULL, valor text, fila jsonb NOT NULL)"},
    {3, "esq3_camino",
     // The names from the root to a key, for the administrator's report.
     "CREATE FUNCTION pulsaro.camino(p_id bigint) RETURNS text LANGUAGE plpgsql STABLE"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE k bigint := p_id; r text := ''; c record;"
     " BEGIN"
     "  FOR i IN 1 .. 64 LOOP"
     "   EXIT WHEN k = 0;"
     "   SELECT id, padre, nombre INTO c FROM pulsaro.clave WHERE id = k;"
     "   IF NOT FOUND THEN RETURN '(clave ' || k || ', que no existe)\\' || r; END IF;"
     "   r := CASE WHEN r = '' THEN c.nombre ELSE c.nombre || '\\' || r END;"
     "   k := c.padre;"
     "  END LOOP;"
     "  RETURN r;"
     " END $f$"},
    {3, "esq3_apartar",
     // Every key that cannot be reached from the root along keys of one owner (the shared
     // keys, the learners' own keys under the product key, then that learner's keys), with
     // its values, and every value whose owner is not its key's owner.
     "CREATE FUNCTION pulsaro.apartar_ajenas() RETURNS integer LANGUAGE plpgsql"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n integer := 0; m integer;"
     " BEGIN"
     "  CREATE TEMP TABLE pulsaro_buena ON COMMIT DROP AS"
     "   WITH RECURSIVE b(id, alumno, alumnos) AS ("
     "    SELECT c.id, c.alumno, c.alumnos FROM pulsaro.clave c WHERE c.padre = 0 AND c.alumno IS NULL"
     "    UNION ALL"
     "    SELECT c.id, c.alumno, c.alumnos FROM pulsaro.clave c JOIN b ON c.padre = b.id"
     "    WHERE CASE WHEN b.alumno IS NOT NULL THEN c.alumno = b.alumno AND NOT c.alumnos"
     "               WHEN b.alumnos THEN c.alumno = c.nombre_min AND NOT c.alumnos"
     "               ELSE c.alumno IS NULL END)"
     "   SELECT id FROM b;"
     "  CREATE TEMP TABLE pulsaro_mala ON COMMIT DROP AS"
     "   SELECT c.id, pulsaro.camino(c.id) AS ruta FROM pulsaro.clave c"
     "   WHERE NOT EXISTS (SELECT FROM pulsaro_buena b WHERE b.id = c.id);"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, valor, fila)"
     "   SELECT 'valor', v.alumno, coalesce(m.ruta, pulsaro.camino(v.clave)), v.nombre, to_jsonb(v)"
     "   FROM pulsaro.valor v JOIN pulsaro.clave k ON k.id = v.clave LEFT JOIN pulsaro_mala m ON m.id = v.clave"
     "   WHERE m.id IS NOT NULL OR v.alumno IS DISTINCT FROM k.alumno;"
     "  GET DIAGNOSTICS m = ROW_COUNT; n := n + m;"
     "  DELETE FROM pulsaro.valor v USING pulsaro.clave k WHERE k.id = v.clave"
     "   AND (v.alumno IS DISTINCT FROM k.alumno OR EXISTS (SELECT FROM pulsaro_mala m WHERE m.id = v.clave));"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'clave', c.alumno, m.ruta, to_jsonb(c) FROM pulsaro.clave c JOIN pulsaro_mala m ON m.id = c.id"
     "   ORDER BY c.id;"
     "  GET DIAGNOSTICS m = ROW_COUNT; n := n + m;"
     "  DELETE FROM pulsaro.clave c USING pulsaro_mala m WHERE m.id = c.id;"
     "  DROP TABLE pulsaro_buena, pulsaro_mala;"
     "  RETURN n;"
     " END $f$"},
    {3, "esq3_apartar_ya", "SELECT pulsaro.apartar_ajenas()"},
    {3, "esq3_admitido", nullptr},
    {3, "esq3_limites",
     // Set by the setup tool: the lab's shared role is public, so learners are made at
     // a bounded rate and up to a bounded number.
     "CREATE TABLE pulsaro.limites(por_minuto integer NOT NULL, maximo integer NOT NULL)"},
    {3, "esq3_limites_valores", "INSERT INTO pulsaro.limites VALUES (60, 2000)"},
    {3, "esq3_alta",
     "CREATE TABLE pulsaro.alta(alumno text PRIMARY KEY, creado timestamptz NOT NULL DEFAULT now())"},
    {3, "esq3_alta_creado", "CREATE INDEX alta_creado ON pulsaro.alta(creado)"},
    {3, "esq3_crear_alumno",
     "CREATE OR REPLACE FUNCTION pulsaro.crear_alumno(p_nombre text, p_verificador text, p_nombres text[],"
     " p_tipos integer[], p_datos bytea[]) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n text := pulsaro.minusculas(p_nombre); r text; prod bigint; k bigint; l record;"
     " BEGIN"
     "  r := 'pulsaro_' || n;"
     "  IF n = '' OR position(E'\\\\' IN n) > 0 OR octet_length(r) > 63"
     "     OR n IN ('profesor', 'laboratorio', 'gestor') OR NOT pulsaro.nombre_admitido(p_nombre) THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU001', MESSAGE = 'nombre no admitido';"
     "  END IF;" PULSARO_SOLO_VERIFICADOR_SCRAM
     "  IF cardinality(p_nombres) > 64 OR cardinality(p_tipos) <> cardinality(p_nombres)"
     "     OR cardinality(p_datos) <> cardinality(p_nombres)"
     "     OR EXISTS (SELECT FROM unnest(p_datos) d WHERE octet_length(d) > 4096) THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU003', MESSAGE = 'valores iniciales no admitidos';"
     "  END IF;"
     "  SELECT id INTO prod FROM pulsaro.clave WHERE alumnos AND alumno IS NULL ORDER BY id LIMIT 1;"
     "  IF NOT FOUND THEN RAISE EXCEPTION USING ERRCODE = 'PU004', MESSAGE = 'servidor sin preparar'; END IF;"
     // One creation at a time, so that the limits hold for machines creating at once.
     "  LOCK TABLE pulsaro.alta IN SHARE ROW EXCLUSIVE MODE;"
     "  IF EXISTS (SELECT FROM pg_roles WHERE rolname = r)"
     "     OR EXISTS (SELECT FROM pulsaro.clave WHERE padre = prod AND nombre_min = n) THEN"
     "   RETURN false;"
     "  END IF;"
     // The limits hold for the lab's shared role, not for the administrator's tools.
     "  IF NOT pg_has_role(session_user, 'pulsaro_gestor', 'MEMBER') THEN"
     "   SELECT por_minuto, maximo INTO l FROM pulsaro.limites;"
     "   IF (SELECT count(*) FROM pulsaro.alta WHERE creado > clock_timestamp() - interval '1 minute')"
     "      >= coalesce(l.por_minuto, 0) THEN"
     "    RAISE EXCEPTION USING ERRCODE = 'PU006', MESSAGE = 'demasiados alumnos nuevos en un minuto';"
     "   END IF;"
     "   IF (SELECT count(*) FROM pulsaro.clave WHERE padre = prod) >= coalesce(l.maximo, 0) THEN"
     "    RAISE EXCEPTION USING ERRCODE = 'PU007', MESSAGE = 'el aula tiene ya todos los alumnos que admite';"
     "   END IF;"
     "  END IF;"
     "  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L CONNECTION LIMIT 8 IN ROLE pulsaro', r, p_verificador);"
     "  INSERT INTO pulsaro.alta(alumno, creado) VALUES (n, clock_timestamp())"
     "   ON CONFLICT (alumno) DO UPDATE SET creado = excluded.creado;"
     "  INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES (prod, n, n, n) RETURNING id INTO k;"
     "  INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)"
     "   SELECT k, x.nombre, pulsaro.minusculas(x.nombre), x.tipo, x.datos, n"
     "   FROM unnest(p_nombres, p_tipos, p_datos) AS x(nombre, tipo, datos);"
     "  RETURN true;"
     " EXCEPTION WHEN unique_violation OR duplicate_object THEN"
     "  RETURN false;"
     " END $f$"},
    {3, "esq3_restablecer_clave",
     // Only a learner's role: a login role granted the learners' group itself, with no
     // power of its own and not a teacher. Decided by the server's roles alone, never by
     // the keys, which learners write.
     "CREATE OR REPLACE FUNCTION pulsaro.restablecer_clave(p_nombre text, p_verificador text) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n text := pulsaro.minusculas(p_nombre); r text := 'pulsaro_' || pulsaro.minusculas(p_nombre);"
     " BEGIN"
     "  IF NOT pg_has_role(session_user, 'pulsaro_profesor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'solo un profesor puede cambiar contraseñas';"
     "  END IF;" PULSARO_SOLO_VERIFICADOR_SCRAM
     "  IF n IN ('profesor', 'laboratorio', 'gestor') OR NOT EXISTS (SELECT FROM pg_auth_members m"
     "     JOIN pg_roles u ON u.oid = m.member WHERE m.roleid = 'pulsaro'::regrole AND u.rolname = r"
     "     AND u.rolcanlogin AND NOT u.rolsuper AND NOT u.rolcreaterole AND NOT u.rolcreatedb"
     "     AND NOT u.rolreplication AND NOT u.rolbypassrls) THEN"
     "   RETURN false;"
     "  END IF;"
     "  IF pg_has_role(r, 'pulsaro_profesor', 'MEMBER') OR pg_has_role(r, 'pulsaro_gestor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU005', MESSAGE = 'la contraseña de un profesor la cambia el administrador';"
     "  END IF;"
     "  EXECUTE format('ALTER ROLE %I PASSWORD %L', r, p_verificador);"
     "  RETURN true;"
     " END $f$"},
    {3, "esq3_borrar_alumno",
     // A teacher removes a learner made by mistake: the role goes, so the name is free
     // again; every row of the learner is moved aside (pulsaro.apartada), not deleted.
     // The same learners only as a password reset reaches.
     "CREATE FUNCTION pulsaro.borrar_alumno(p_nombre text) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " DECLARE n text := pulsaro.minusculas(p_nombre); r text := 'pulsaro_' || pulsaro.minusculas(p_nombre);"
     " BEGIN"
     "  IF NOT pg_has_role(session_user, 'pulsaro_profesor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'solo un profesor puede borrar alumnos';"
     "  END IF;"
     "  IF n IN ('profesor', 'laboratorio', 'gestor') OR NOT EXISTS (SELECT FROM pg_auth_members m"
     "     JOIN pg_roles u ON u.oid = m.member WHERE m.roleid = 'pulsaro'::regrole AND u.rolname = r"
     "     AND u.rolcanlogin AND NOT u.rolsuper AND NOT u.rolcreaterole AND NOT u.rolcreatedb"
     "     AND NOT u.rolreplication AND NOT u.rolbypassrls) THEN"
     "   RETURN false;"
     "  END IF;"
     "  IF pg_has_role(r, 'pulsaro_profesor', 'MEMBER') OR pg_has_role(r, 'pulsaro_gestor', 'MEMBER') THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU005', MESSAGE = 'a un profesor lo borra el administrador';"
     "  END IF;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, valor, fila)"
     "   SELECT 'valor', v.alumno, pulsaro.camino(v.clave), v.nombre, to_jsonb(v) FROM pulsaro.valor v"
     "   WHERE v.alumno = n ORDER BY v.orden;"
     "  DELETE FROM pulsaro.valor WHERE alumno = n;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'clave', c.alumno, pulsaro.camino(c.id), to_jsonb(c) FROM pulsaro.clave c WHERE c.alumno = n"
     "   ORDER BY c.id;"
     "  DELETE FROM pulsaro.clave WHERE alumno = n;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'intento', n, n, to_jsonb(i) FROM pulsaro.intento i WHERE i.alumno = n ORDER BY i.id;"
     "  DELETE FROM pulsaro.intento WHERE alumno = n;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'tecla', n, n, to_jsonb(t) FROM pulsaro.tecla t WHERE t.alumno = n;"
     "  DELETE FROM pulsaro.tecla WHERE alumno = n;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'confusion', n, n, to_jsonb(c) FROM pulsaro.confusion c WHERE c.alumno = n;"
     "  DELETE FROM pulsaro.confusion WHERE alumno = n;"
     "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
     "   SELECT 'grupo', n, n, to_jsonb(g) FROM pulsaro.grupo g WHERE g.alumno = n;"
     "  DELETE FROM pulsaro.grupo WHERE alumno = n;"
     "  EXECUTE format('DROP ROLE %I', r);"
     "  RETURN true;"
     " END $f$"},
    {3, "esq3_conexiones_alumnos",
     // The program needs one session per machine, two while its outbox sends: a learner
     // cannot take the server's slots with its own password either.
     "DO $f$ DECLARE r text; BEGIN"
     " FOR r IN SELECT u.rolname FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles u ON u.oid = m.member"
     "  WHERE m.roleid = 'pulsaro'::regrole AND u.rolcanlogin AND u.rolconnlimit = -1 AND NOT u.rolsuper LOOP"
     "  EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 8', r);"
     " END LOOP; END $f$"},
    {3, "esq3_revocar", "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pulsaro FROM PUBLIC"},
    {3, "esq3_permiso_borrar", "GRANT EXECUTE ON FUNCTION pulsaro.borrar_alumno(text) TO pulsaro_profesor"},
    // 4: the keyboard layout of each attempt ("es", "latam"); those from before were on
    // Spain's.
    {4, "esq4_teclado",
     "ALTER TABLE pulsaro.intento ADD COLUMN IF NOT EXISTS teclado text NOT NULL DEFAULT 'es'"
     " CHECK (teclado IN ('es', 'latam'))"},
    // 5: classes. A class has a name, a school year and its teachers; a teacher reads
    // the rows of the learners in the classes they teach and nobody else's, whatever
    // school the class is in. A closed class (a past year) is still read, never changed.
    // The rule lives in the row policies, so psql with a teacher's password sees the
    // same as the program. Teachers are named by their role, as current_user gives it.
    {5, "esq5_clase",
     "CREATE TABLE pulsaro.clase(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, nombre text NOT NULL,"
     " curso text NOT NULL, cerrada boolean NOT NULL DEFAULT false, UNIQUE(nombre, curso))"},
    {5, "esq5_docencia",
     "CREATE TABLE pulsaro.docencia(clase bigint NOT NULL REFERENCES pulsaro.clase(id), profesor text NOT NULL,"
     " PRIMARY KEY(clase, profesor))"},
    {5, "esq5_docencia_profesor", "CREATE INDEX docencia_profesor ON pulsaro.docencia(profesor)"},
    {5, "esq5_matricula",
     "CREATE TABLE pulsaro.matricula(alumno text NOT NULL, clase bigint NOT NULL REFERENCES pulsaro.clase(id),"
     " PRIMARY KEY(alumno, clase))"},
    {5, "esq5_matricula_clase", "CREATE INDEX matricula_clase ON pulsaro.matricula(clase)"},
    // The learners whose password a teacher gave them (a class list): their first
    // login asks for one of their own.
    {5, "esq5_clave_primera", "CREATE TABLE pulsaro.clave_primera(alumno text PRIMARY KEY)"},
    {5, "esq5_seguridad_clase", "ALTER TABLE pulsaro.clase ENABLE ROW LEVEL SECURITY"},
    {5, "esq5_seguridad_docencia", "ALTER TABLE pulsaro.docencia ENABLE ROW LEVEL SECURITY"},
    {5, "esq5_seguridad_matricula", "ALTER TABLE pulsaro.matricula ENABLE ROW LEVEL SECURITY"},
    {5, "esq5_seguridad_clave_primera", "ALTER TABLE pulsaro.clave_primera ENABLE ROW LEVEL SECURITY"},
    {5, "esq5_docencia_propia",
     "CREATE POLICY propia ON pulsaro.docencia FOR SELECT TO pulsaro_profesor USING (profesor = current_user)"},
    {5, "esq5_clase_profesor",
     "CREATE POLICY profesor ON pulsaro.clase FOR SELECT TO pulsaro_profesor USING"
     " (id IN (SELECT d.clase FROM pulsaro.docencia d WHERE d.profesor = current_user))"},
    {5, "esq5_matricula_profesor",
     "CREATE POLICY profesor ON pulsaro.matricula FOR SELECT TO pulsaro_profesor USING"
     " (clase IN (SELECT d.clase FROM pulsaro.docencia d WHERE d.profesor = current_user))"},
    {5, "esq5_matricula_cambio",
     // A teacher moves a learner between two open classes of their own, and only that.
     "CREATE POLICY cambio ON pulsaro.matricula FOR UPDATE TO pulsaro_profesor USING"
     " (clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"
     " WITH CHECK (clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"},
    {5, "esq5_matricula_alumno",
     "CREATE POLICY alumno ON pulsaro.matricula FOR SELECT TO pulsaro USING (alumno = pulsaro.yo())"},
    {5, "esq5_primera_alumno",
     "CREATE POLICY alumno ON pulsaro.clave_primera TO pulsaro USING (alumno = pulsaro.yo())"},
    // A learner reads their own rows of matricula; the classes themselves only teachers
    // (a policy of clase that read matricula would loop through the one that moves).
    {5, "esq5_permisos_clase", "GRANT SELECT ON pulsaro.clase TO pulsaro_profesor"},
    {5, "esq5_permisos_matricula", "GRANT SELECT ON pulsaro.matricula TO pulsaro, pulsaro_profesor"},
    {5, "esq5_permisos_docencia", "GRANT SELECT ON pulsaro.docencia TO pulsaro_profesor"},
    {5, "esq5_permisos_cambio", "GRANT UPDATE (clase) ON pulsaro.matricula TO pulsaro_profesor"},
    {5, "esq5_permisos_primera", "GRANT SELECT, DELETE ON pulsaro.clave_primera TO pulsaro"},
    {5, "esq5_proteger",
     // Tables a learner owns from now on get the teachers' policy by class too.
     "CREATE OR REPLACE FUNCTION pulsaro.proteger(tabla regclass, comun boolean) RETURNS void LANGUAGE plpgsql AS $f$"
     " BEGIN"
     "  EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tabla);"
     "  EXECUTE format('CREATE POLICY alumno ON %s TO pulsaro USING (alumno = pulsaro.yo())"
     " WITH CHECK (alumno = pulsaro.yo())', tabla);"
     "  PERFORM pulsaro.proteger_por_clase(tabla);"
     "  IF comun THEN"
     "   EXECUTE format('CREATE POLICY comun ON %s FOR SELECT TO pulsaro USING (alumno IS NULL)', tabla);"
     "  END IF;"
     "  EXECUTE format('GRANT SELECT, INSERT, UPDATE ON %s TO pulsaro', tabla);"
     "  EXECUTE format('GRANT SELECT ON %s TO pulsaro_profesor', tabla);"
     " END $f$"},
    {5, "esq5_proteger_por_clase",
     "CREATE FUNCTION pulsaro.proteger_por_clase(tabla regclass) RETURNS void LANGUAGE plpgsql AS $f$"
     " BEGIN"
     "  EXECUTE format('DROP POLICY IF EXISTS profesor ON %s', tabla);"
     "  EXECUTE format('CREATE POLICY profesor ON %s FOR SELECT TO pulsaro_profesor USING (alumno IN"
     " (SELECT m.alumno FROM pulsaro.matricula m JOIN pulsaro.docencia d ON d.clase = m.clase"
     " WHERE d.profesor = current_user))', tabla);"
     " END $f$"},
    // A teacher's policy on clave reads matricula, and PostgreSQL refuses a policy of a
    // table that reads that table (the new key's parent) once any policy it meets on the
    // way reads another: the parent is checked by a function instead, the same rule.
    {5, "esq5_es_mia",
     "CREATE FUNCTION pulsaro.es_mia(p_clave bigint) RETURNS boolean LANGUAGE plpgsql STABLE"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " BEGIN RETURN EXISTS (SELECT FROM pulsaro.clave p WHERE p.id = p_clave AND p.alumno = pulsaro.yo()); END $f$"},
    {5, "esq5_clave_padre_fuera", "DROP POLICY padre ON pulsaro.clave"},
    {5, "esq5_clave_padre",
     "CREATE POLICY padre ON pulsaro.clave AS RESTRICTIVE FOR INSERT TO pulsaro WITH CHECK (pulsaro.es_mia(padre))"},
    {5, "esq5_proteger_tablas",
     "SELECT pulsaro.proteger_por_clase(t) FROM unnest(ARRAY['pulsaro.clave', 'pulsaro.valor', 'pulsaro.grupo',"
     " 'pulsaro.intento', 'pulsaro.tecla', 'pulsaro.confusion']::regclass[]) AS t"},
    // A teacher gives a new password to, or removes, only a learner of their own classes:
    // the functions of version 3 behind a check of the class, which teachers no longer
    // run themselves. Their own checks (only learners' roles) stay as they are.
    {5, "esq5_restablecer_de_clase",
     "CREATE FUNCTION pulsaro.restablecer_clave_de_clase(p_nombre text, p_verificador text) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " BEGIN"
     "  IF NOT pulsaro.de_clase_de(p_nombre, session_user) THEN RETURN false; END IF;"
     "  RETURN pulsaro.restablecer_clave(p_nombre, p_verificador);"
     " END $f$"},
    {5, "esq5_borrar_de_clase",
     "CREATE FUNCTION pulsaro.borrar_alumno_de_clase(p_nombre text) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " BEGIN"
     "  IF NOT pulsaro.de_clase_de(p_nombre, session_user) THEN RETURN false; END IF;"
     "  RETURN pulsaro.borrar_alumno(p_nombre);"
     " END $f$"},
    {5, "esq5_de_clase_de",
     // Whether the learner is in an open class the teacher teaches; a teacher's own
     // account passes on, for the functions behind to refuse with their own reason.
     "CREATE FUNCTION pulsaro.de_clase_de(p_nombre text, p_profesor name) RETURNS boolean LANGUAGE sql STABLE"
     " SET search_path = pg_catalog, pg_temp AS $f$"
     " SELECT EXISTS (SELECT FROM pulsaro.matricula m JOIN pulsaro.docencia d ON d.clase = m.clase"
     "  JOIN pulsaro.clase c ON c.id = m.clase"
     "  WHERE m.alumno = pulsaro.minusculas(p_nombre) AND d.profesor = p_profesor::text AND NOT c.cerrada)"
     " OR EXISTS (SELECT FROM pg_roles WHERE rolname = 'pulsaro_' || pulsaro.minusculas(p_nombre)"
     "  AND pg_has_role(rolname, 'pulsaro_profesor', 'MEMBER')) $f$"},
    {5, "esq5_crear_en_clase",
     // A teacher brings a class list into one of their open classes: each learner made
     // by pulsaro.crear_alumno (its checks and the lab's limits hold), put in the class,
     // and noted to choose their own password at the first login.
     "CREATE FUNCTION pulsaro.crear_alumno_en_clase(p_nombre text, p_verificador text, p_nombres text[],"
     " p_tipos integer[], p_datos bytea[], p_clase bigint) RETURNS boolean"
     " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
     " BEGIN"
     "  IF NOT EXISTS (SELECT FROM pulsaro.docencia d JOIN pulsaro.clase c ON c.id = d.clase"
     "     WHERE d.clase = p_clase AND d.profesor = session_user::text AND NOT c.cerrada) THEN"
     "   RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'solo en una clase abierta que das';"
     "  END IF;"
     "  IF NOT pulsaro.crear_alumno(p_nombre, p_verificador, p_nombres, p_tipos, p_datos) THEN RETURN false; END IF;"
     "  INSERT INTO pulsaro.matricula(alumno, clase) VALUES (pulsaro.minusculas(p_nombre), p_clase);"
     "  INSERT INTO pulsaro.clave_primera(alumno) VALUES (pulsaro.minusculas(p_nombre)) ON CONFLICT DO NOTHING;"
     "  RETURN true;"
     " END $f$"},
    {5, "esq5_revocar", "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pulsaro FROM PUBLIC"},
    {5, "esq5_revocar_profesor",
     "REVOKE EXECUTE ON FUNCTION pulsaro.restablecer_clave(text, text), pulsaro.borrar_alumno(text)"
     " FROM pulsaro_profesor"},
    {5, "esq5_permiso_es_mia", "GRANT EXECUTE ON FUNCTION pulsaro.es_mia(bigint) TO pulsaro"},
    {5, "esq5_permisos_profesor",
     "GRANT EXECUTE ON FUNCTION pulsaro.restablecer_clave_de_clase(text, text),"
     " pulsaro.borrar_alumno_de_clase(text),"
     " pulsaro.crear_alumno_en_clase(text, text, text[], integer[], bytea[], bigint) TO pulsaro_profesor"},
    // 6: goals and assignments. A teacher sets assignments for one of their classes or
    // one learner of their classes: lessons to pass, or a speed with a minimum accuracy
    // in a lesson or in the weak-key practice (leccion 0), optionally by a date. They
    // read the assignments of their classes, the closed ones too, and change only those
    // of their open classes and of those classes' learners. A learner reads, through a
    // view, the assignments for them and for their open classes, and changes none; the
    // lab's role reads nothing. A learner's own goals are rows of their own, as their
    // history is (pulsaro.proteger): their teachers read them.
    {6, "esq6_tarea",
     "CREATE TABLE pulsaro.tarea(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " clase bigint REFERENCES pulsaro.clase(id), alumno text, CHECK ((clase IS NULL) <> (alumno IS NULL)),"
     " tipo text NOT NULL CHECK (tipo IN ('lecciones', 'cifra')),"
     " desde integer NOT NULL DEFAULT 1, hasta integer NOT NULL DEFAULT 1, leccion integer NOT NULL DEFAULT 0,"
     " medida text NOT NULL DEFAULT 'pps' CHECK (medida IN ('pps', 'ppm')),"
     " cifra double precision NOT NULL DEFAULT 0 CHECK (cifra >= 0),"
     " aciertos double precision NOT NULL DEFAULT 0 CHECK (aciertos BETWEEN 0 AND 100), limite date,"
     " profesor text NOT NULL DEFAULT current_user, creada timestamptz NOT NULL DEFAULT now())"},
    {6, "esq6_tarea_clase", "CREATE INDEX tarea_clase ON pulsaro.tarea(clase)"},
    {6, "esq6_tarea_alumno", "CREATE INDEX tarea_alumno ON pulsaro.tarea(alumno)"},
    {6, "esq6_seguridad_tarea", "ALTER TABLE pulsaro.tarea ENABLE ROW LEVEL SECURITY"},
    {6, "esq6_tarea_leer",
     "CREATE POLICY leer ON pulsaro.tarea FOR SELECT TO pulsaro_profesor USING"
     " (clase IN (SELECT d.clase FROM pulsaro.docencia d WHERE d.profesor = current_user)"
     " OR alumno IN (SELECT m.alumno FROM pulsaro.matricula m JOIN pulsaro.docencia d ON d.clase = m.clase"
     "  WHERE d.profesor = current_user))"},
    {6, "esq6_tarea_poner",
     "CREATE POLICY poner ON pulsaro.tarea FOR INSERT TO pulsaro_profesor WITH CHECK "
     "(clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada) OR alumno IN (SELECT m.alumno FROM pulsaro.matricula m"
     "  JOIN pulsaro.docencia d ON d.clase = m.clase JOIN pulsaro.clase c ON c.id = m.clase"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"},
    {6, "esq6_tarea_cambiar",
     "CREATE POLICY cambiar ON pulsaro.tarea FOR UPDATE TO pulsaro_profesor USING "
     "(clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada) OR alumno IN (SELECT m.alumno FROM pulsaro.matricula m"
     "  JOIN pulsaro.docencia d ON d.clase = m.clase JOIN pulsaro.clase c ON c.id = m.clase"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"
     " WITH CHECK "
     "(clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada) OR alumno IN (SELECT m.alumno FROM pulsaro.matricula m"
     "  JOIN pulsaro.docencia d ON d.clase = m.clase JOIN pulsaro.clase c ON c.id = m.clase"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"},
    {6, "esq6_tarea_quitar",
     "CREATE POLICY quitar ON pulsaro.tarea FOR DELETE TO pulsaro_profesor USING "
     "(clase IN (SELECT c.id FROM pulsaro.clase c JOIN pulsaro.docencia d ON d.clase = c.id"
     "  WHERE d.profesor = current_user AND NOT c.cerrada) OR alumno IN (SELECT m.alumno FROM pulsaro.matricula m"
     "  JOIN pulsaro.docencia d ON d.clase = m.clase JOIN pulsaro.clase c ON c.id = m.clase"
     "  WHERE d.profesor = current_user AND NOT c.cerrada))"},
    // Who set it and when are the server's to say.
    {6, "esq6_permisos_tarea", "GRANT SELECT, DELETE ON pulsaro.tarea TO pulsaro_profesor"},
    {6, "esq6_permisos_tarea_poner",
     "GRANT INSERT (clase, alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
     " ON pulsaro.tarea TO pulsaro_profesor"},
    {6, "esq6_permisos_tarea_cambiar",
     "GRANT UPDATE (clase, alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
     " ON pulsaro.tarea TO pulsaro_profesor"},
    // The learner's view reads the classes, which learners may not: it runs with its
    // owner's rights, keeps to the learner connected (pulsaro.yo()), and as a security
    // barrier lets no function of the caller's see the rows it leaves out.
    {6, "esq6_tareas_mias",
     "CREATE VIEW pulsaro.tareas_mias WITH (security_barrier) AS"
     " SELECT t.id, t.clase, t.alumno, t.tipo, t.desde, t.hasta, t.leccion, t.medida, t.cifra, t.aciertos,"
     " t.limite FROM pulsaro.tarea t LEFT JOIN pulsaro.clase c ON c.id = t.clase"
     " WHERE t.alumno = pulsaro.yo() OR (NOT c.cerrada AND EXISTS (SELECT FROM pulsaro.matricula m"
     "  WHERE m.clase = t.clase AND m.alumno = pulsaro.yo()))"},
    {6, "esq6_permisos_tareas_mias", "GRANT SELECT ON pulsaro.tareas_mias TO pulsaro"},
    {6, "esq6_objetivo",
     "CREATE TABLE pulsaro.objetivo(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
     " alumno text NOT NULL DEFAULT pulsaro.yo(), tipo text NOT NULL CHECK (tipo IN ('lecciones', 'cifra')),"
     " desde integer NOT NULL DEFAULT 1, hasta integer NOT NULL DEFAULT 1, leccion integer NOT NULL DEFAULT 0,"
     " medida text NOT NULL DEFAULT 'pps' CHECK (medida IN ('pps', 'ppm')),"
     " cifra double precision NOT NULL DEFAULT 0 CHECK (cifra >= 0),"
     " aciertos double precision NOT NULL DEFAULT 0 CHECK (aciertos BETWEEN 0 AND 100), limite date)"},
    {6, "esq6_objetivo_alumno", "CREATE INDEX objetivo_alumno ON pulsaro.objetivo(alumno)"},
    {6, "esq6_proteger_objetivo", "SELECT pulsaro.proteger('pulsaro.objetivo', false)"},
    {6, "esq6_permisos_objetivo", "GRANT DELETE ON pulsaro.objetivo TO pulsaro"},
    // A learner removed takes their goals, their own assignments and their classes aside
    // with the rest of their rows: whoever gets the name next inherits none of them.
    {6, "esq6_borrar_alumno", nullptr},
};

// The statements the program runs (names end in the version that brought them).
const std::map<std::string, const char*>& ordenes() {
    static const std::map<std::string, const char*> m = {
        {"empezar", "BEGIN"},
        {"empezar_lectura", "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"},
        {"confirmar", "COMMIT"},
        {"deshacer", "ROLLBACK"},
        {"hijo1", "SELECT id FROM pulsaro.clave WHERE padre = $1 AND nombre_min = $2"},
        {"hijos1", "SELECT id, nombre, nombre_min FROM pulsaro.clave WHERE padre = $1 ORDER BY id"},
        {"valores1", "SELECT nombre FROM pulsaro.valor WHERE clave = $1 ORDER BY orden"},
        {"leer1", "SELECT tipo, datos FROM pulsaro.valor WHERE clave = $1 AND nombre_min = $2"},
        {"claves_de1", "SELECT id, padre, nombre_min FROM pulsaro.clave WHERE alumno = $1 OR alumno IS NULL"},
        {"ruta1", "SELECT pulsaro.ruta($1::text[], $2::text[])"},
        {"escribir1", "SELECT pulsaro.escribir($1::text[], $2::text[], $3, $4, $5::integer, $6::bytea)"},
        {"escribir_valores1",
         "SELECT pulsaro.escribir_valores($1::text[], $2::text[], $3::text[], $4::text[], $5::integer[], $6::bytea[])"},
        {"grupo1", "INSERT INTO pulsaro.grupo(alumno, id) VALUES ($1, $2::uuid)"},
        {"crear_alumno1", "SELECT pulsaro.crear_alumno($1, $2, $3::text[], $4::integer[], $5::bytea[])"},
        {"restablecer1", "SELECT pulsaro.restablecer_clave($1, $2)"},
        {"borrar_alumno3", "SELECT pulsaro.borrar_alumno($1)"},
        {"restablecer5", "SELECT pulsaro.restablecer_clave_de_clase($1, $2)"},
        {"crear_en_clase5",
         "SELECT pulsaro.crear_alumno_en_clase($1, $2, $3::text[], $4::integer[], $5::bytea[], $6::bigint)"},
        {"borrar_alumno5", "SELECT pulsaro.borrar_alumno_de_clase($1)"},
        {"es_profesor1", "SELECT pg_has_role(current_user, 'pulsaro_profesor', 'MEMBER')"},
        // The class as a teacher sees it: every learner's own values and lesson records.
        {"aula1",
         "SELECT a.nombre_min, '', v.nombre_min, v.tipo, v.datos, extract(epoch FROM v.cambiado)::bigint"
         " FROM pulsaro.clave p JOIN pulsaro.clave a ON a.padre = p.id JOIN pulsaro.valor v ON v.clave = a.id"
         " WHERE p.alumnos"
         " UNION ALL"
         " SELECT a.nombre_min, l.nombre_min, v.nombre_min, v.tipo, v.datos,"
         " extract(epoch FROM v.cambiado)::bigint"
         " FROM pulsaro.clave p JOIN pulsaro.clave a ON a.padre = p.id JOIN pulsaro.clave l ON l.padre = a.id"
         " JOIN pulsaro.valor v ON v.clave = l.id WHERE p.alumnos ORDER BY 1, 2"},
        // The learners' history (version 2).
        // An outbox written before version 4 still holds groups with this one.
        {"intento2",
         "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,"
         " segundos, pulsaciones, puntuacion, superada) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9,"
         " $10::double precision, $11::double precision, $12::boolean)"},
        {"intento4",
         "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,"
         " segundos, pulsaciones, puntuacion, superada, teclado) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9,"
         " $10::double precision, $11::double precision, $12::boolean, $13)"},
        // A learner's own goal copied from a machine by the administrator (version 6).
        {"objetivo_de6",
         "INSERT INTO pulsaro.objetivo(alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
         " VALUES ($1, $2, $3::integer, $4::integer, $5::integer, $6, $7::double precision,"
         " $8::double precision, nullif($9, '')::date)"},
        {"teclas2",
         "INSERT INTO pulsaro.tecla AS t(alumno, caracter, aciertos, errores, ms, muestras)"
         " SELECT $1, x.* FROM unnest($2::integer[], $3::bigint[], $4::bigint[], $5::bigint[], $6::bigint[]) AS x"
         " ON CONFLICT (alumno, caracter) DO UPDATE SET aciertos = t.aciertos + excluded.aciertos,"
         " errores = t.errores + excluded.errores, ms = t.ms + excluded.ms, muestras = t.muestras + excluded.muestras"},
        {"confusiones2",
         "INSERT INTO pulsaro.confusion AS c(alumno, esperado, tecleado, veces)"
         " SELECT $1, x.* FROM unnest($2::integer[], $3::integer[], $4::bigint[]) AS x"
         " ON CONFLICT (alumno, esperado, tecleado) DO UPDATE SET veces = c.veces + excluded.veces"},
        {"intentos_de4",
         "SELECT fecha, origen, leccion, archivo, dificultad, aciertos, errores, segundos, pulsaciones, puntuacion,"
         " superada, teclado FROM pulsaro.intento WHERE alumno = $1 ORDER BY id"},
        {"teclas_de2",
         "SELECT caracter, aciertos, errores, ms, muestras FROM pulsaro.tecla WHERE alumno = $1"},
        {"confusiones_de2", "SELECT esperado, tecleado, veces FROM pulsaro.confusion WHERE alumno = $1"},
        {"alumnos_historial2",
         "SELECT alumno FROM pulsaro.intento UNION SELECT alumno FROM pulsaro.tecla UNION"
         " SELECT alumno FROM pulsaro.confusion ORDER BY 1"},
        {"borrar_intentos2", "DELETE FROM pulsaro.intento WHERE alumno = $1"},
        {"borrar_teclas2", "DELETE FROM pulsaro.tecla WHERE alumno = $1"},
        {"borrar_confusiones2", "DELETE FROM pulsaro.confusion WHERE alumno = $1"},
        // The setup tool's own (run by the administrator).
        {"prep_roles",
         "DO $f$ BEGIN"
         " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pulsaro_gestor') THEN"
         "  CREATE ROLE pulsaro_gestor NOLOGIN CREATEROLE; END IF;"
         " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pulsaro') THEN CREATE ROLE pulsaro NOLOGIN; END IF;"
         " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pulsaro_profesor') THEN"
         "  CREATE ROLE pulsaro_profesor NOLOGIN; END IF;"
         " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pulsaro_laboratorio') THEN"
         "  CREATE ROLE pulsaro_laboratorio LOGIN; END IF;"
         " END $f$"},
        {"prep_gestor", "GRANT pulsaro, pulsaro_profesor TO pulsaro_gestor WITH ADMIN OPTION"},
        {"prep_yo_gestor", "GRANT pulsaro_gestor TO CURRENT_USER"},
        {"prep_esquema", "CREATE SCHEMA IF NOT EXISTS pulsaro AUTHORIZATION pulsaro_gestor"},
        {"prep_codificacion",
         "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()"},
        {"prep_version",
         "SELECT coalesce((SELECT split_part(c, '=', 2) FROM pg_db_role_setting s, pg_database d,"
         " unnest(s.setconfig) c WHERE d.datname = current_database() AND s.setdatabase = d.oid"
         " AND s.setrole = 0 AND c LIKE 'pulsaro.esquema=%'), '0')"},
        {"prep_como_gestor", "SET LOCAL ROLE pulsaro_gestor"},
        {"prep_como_yo", "RESET ROLE"},
        {"prep_poner_version",
         "DO $f$ BEGIN EXECUTE format('ALTER DATABASE %I SET pulsaro.esquema = %L', current_database(), "
         "current_setting('pulsaro.nueva_version')); END $f$"},
        {"prep_nueva_version", "SELECT set_config('pulsaro.nueva_version', $1, true)"},
        // The lab's layout for new learners, a database setting like the version.
        {"prep_poner_teclado",
         "DO $f$ BEGIN EXECUTE format('ALTER DATABASE %I SET pulsaro.teclado = %L', current_database(), "
         "current_setting('pulsaro.nuevo_teclado')); END $f$"},
        {"prep_nuevo_teclado", "SELECT set_config('pulsaro.nuevo_teclado', $1, true)"},
        {"prep_producto", "UPDATE pulsaro.clave SET alumnos = true WHERE id = $1"},
        {"prep_clave_laboratorio", "SELECT clave FROM pulsaro.laboratorio"},
        {"prep_guardar_laboratorio", "INSERT INTO pulsaro.laboratorio(clave) VALUES ($1)"},
        {"prep_poner_clave", "SELECT pulsaro.poner_clave($1, $2)"},
        {"prep_existe_rol", "SELECT count(*) FROM pg_roles WHERE rolname = $1"},
        {"prep_profesor",
         "DO $f$ BEGIN EXECUTE format('GRANT pulsaro_profesor TO %I', current_setting('pulsaro.nuevo_profesor'));"
         " END $f$"},
        {"prep_nuevo_profesor", "SELECT set_config('pulsaro.nuevo_profesor', $1, true)"},
        // Version 3: rows that left their owner's tree, the lab's limits.
        {"prep_apartar3", "SELECT pulsaro.apartar_ajenas()"},
        {"prep_apartadas3",
         "SELECT coalesce(alumno, ''), tabla, ruta, coalesce(valor, '') FROM pulsaro.apartada"
         " WHERE transaccion = pg_current_xact_id() ORDER BY n"},
        {"prep_limites3", "SELECT por_minuto, maximo FROM pulsaro.limites"},
        {"prep_poner_limites3", "UPDATE pulsaro.limites SET por_minuto = $1::integer, maximo = $2::integer"},
        {"prep_conexiones3", "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'pulsaro_laboratorio'"},
        {"prep_nuevas_conexiones3", "SELECT set_config('pulsaro.conexiones_aula', $1, true)"},
        {"prep_poner_conexiones3",
         "DO $f$ BEGIN EXECUTE format('ALTER ROLE pulsaro_laboratorio CONNECTION LIMIT %s',"
         " current_setting('pulsaro.conexiones_aula')::integer); END $f$"},
        {"prep_auth_delay3", "SELECT coalesce(current_setting('auth_delay.milliseconds', true), '')"},
        // Version 10: classes, their teachers and learners.
        {"prep_clase5",
         "INSERT INTO pulsaro.clase(nombre, curso) VALUES ($1, $2) ON CONFLICT (nombre, curso) DO NOTHING"
         " RETURNING id"},
        {"prep_id_clase5", "SELECT id, cerrada FROM pulsaro.clase WHERE nombre = $1 AND curso = $2"},
        {"prep_docencia5",
         "INSERT INTO pulsaro.docencia(clase, profesor) VALUES ($1::bigint, $2) ON CONFLICT DO NOTHING"},
        {"prep_es_profesor5", "SELECT pg_has_role($1, 'pulsaro_profesor', 'MEMBER')"},
        {"prep_matricular5",
         "INSERT INTO pulsaro.matricula(alumno, clase) VALUES ($1, $2::bigint) ON CONFLICT DO NOTHING"},
        {"prep_es_alumno5",
         "SELECT count(*) FROM pulsaro.clave a JOIN pulsaro.clave p ON p.id = a.padre AND p.alumnos"
         " WHERE a.nombre_min = $1"},
        {"prep_clave_primera5",
         "INSERT INTO pulsaro.clave_primera(alumno) VALUES ($1) ON CONFLICT DO NOTHING"},
        {"prep_cerrar_curso5",
         "WITH c AS (UPDATE pulsaro.clase SET cerrada = true WHERE curso = $1 AND NOT cerrada RETURNING 1)"
         " SELECT count(*) FROM c"},
        {"prep_curso_nuevo5",
         // The open classes of a year again in the next, with their teachers and learners.
         "WITH viejas AS (SELECT id, nombre FROM pulsaro.clase WHERE curso = $1 AND NOT cerrada),"
         " nuevas AS (INSERT INTO pulsaro.clase(nombre, curso) SELECT nombre, $2 FROM viejas"
         "  ON CONFLICT (nombre, curso) DO NOTHING RETURNING id, nombre),"
         " profesores AS (INSERT INTO pulsaro.docencia(clase, profesor) SELECT n.id, d.profesor FROM nuevas n"
         "  JOIN viejas v ON v.nombre = n.nombre JOIN pulsaro.docencia d ON d.clase = v.id RETURNING 1),"
         " alumnos AS (INSERT INTO pulsaro.matricula(alumno, clase) SELECT m.alumno, n.id FROM nuevas n"
         "  JOIN viejas v ON v.nombre = n.nombre JOIN pulsaro.matricula m ON m.clase = v.id RETURNING 1)"
         " SELECT (SELECT count(*) FROM nuevas), (SELECT count(*) FROM alumnos), (SELECT count(*) FROM profesores)"},
        {"prep_clases5",
         "SELECT c.nombre, c.curso, c.cerrada, (SELECT count(*) FROM pulsaro.matricula m WHERE m.clase = c.id),"
         " (SELECT coalesce(string_agg(substr(d.profesor, 9), ', ' ORDER BY d.profesor), '')"
         " FROM pulsaro.docencia d WHERE d.clase = c.id) FROM pulsaro.clase c ORDER BY c.curso, c.nombre"},
        // A teacher's: their classes and learners (the server keeps to them), a move
        // between two of their open classes, the first password still to change.
        {"clases5",
         "SELECT c.id, c.nombre, c.curso, c.cerrada FROM pulsaro.clase c ORDER BY c.cerrada, c.curso DESC, c.nombre"},
        {"matriculas5", "SELECT m.alumno, m.clase FROM pulsaro.matricula m ORDER BY m.alumno, m.clase"},
        {"mover5",
         "WITH c AS (UPDATE pulsaro.matricula SET clase = $3::bigint WHERE alumno = $1 AND clase = $2::bigint"
         " RETURNING 1) SELECT count(*) FROM c"},
        {"clave_primera5", "SELECT count(*) FROM pulsaro.clave_primera WHERE alumno = pulsaro.yo()"},
        {"clave_cambiada5", "DELETE FROM pulsaro.clave_primera WHERE alumno = pulsaro.yo()"},
        // A learner's own new password, as a verifier (ALTER ROLE takes no parameters).
        {"clave_propia5", "SELECT set_config('pulsaro.clave_propia', $1, true)"},
        {"poner_clave_propia5", "DO $f$ BEGIN EXECUTE format('ALTER ROLE %I PASSWORD %L', current_user,"
                                " current_setting('pulsaro.clave_propia')); END $f$"},
        // Version 6: goals and assignments (users/almacen/TareasPostgres.cpp).
        {"tareas6",
         "SELECT id, coalesce(clase, 0), coalesce(alumno, ''), tipo, desde, hasta, leccion, medida, cifra,"
         " aciertos, coalesce(limite::text, '') FROM pulsaro.tarea ORDER BY id"},
        {"mis_tareas6",
         "SELECT id, coalesce(clase, 0), coalesce(alumno, ''), tipo, desde, hasta, leccion, medida, cifra,"
         " aciertos, coalesce(limite::text, '') FROM pulsaro.tareas_mias ORDER BY id"},
        {"poner_tarea6",
         "INSERT INTO pulsaro.tarea(clase, alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
         " VALUES (nullif($1::bigint, 0), nullif($2, ''), $3, $4::integer, $5::integer, $6::integer, $7,"
         " $8::double precision, $9::double precision, nullif($10, '')::date) RETURNING id"},
        {"cambiar_tarea6",
         "WITH c AS (UPDATE pulsaro.tarea SET clase = nullif($2::bigint, 0), alumno = nullif($3, ''), tipo = $4,"
         " desde = $5::integer, hasta = $6::integer, leccion = $7::integer, medida = $8,"
         " cifra = $9::double precision, aciertos = $10::double precision, limite = nullif($11, '')::date"
         " WHERE id = $1::bigint RETURNING 1) SELECT count(*) FROM c"},
        {"quitar_tarea6",
         "WITH c AS (DELETE FROM pulsaro.tarea WHERE id = $1::bigint RETURNING 1) SELECT count(*) FROM c"},
        // Every attempt a teacher may read (their classes' learners'), for the class's table.
        {"intentos_aula6",
         "SELECT alumno, fecha, origen, leccion, aciertos, errores, segundos, pulsaciones, superada"
         " FROM pulsaro.intento ORDER BY alumno, id"},
        {"objetivos6",
         "SELECT id, 0, alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, coalesce(limite::text, '')"
         " FROM pulsaro.objetivo WHERE alumno = pulsaro.yo() ORDER BY id"},
        {"poner_objetivo6",
         "INSERT INTO pulsaro.objetivo(alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
         " VALUES (pulsaro.yo(), $1, $2::integer, $3::integer, $4::integer, $5, $6::double precision,"
         " $7::double precision, nullif($8, '')::date) RETURNING id"},
        {"quitar_objetivo6",
         "WITH c AS (DELETE FROM pulsaro.objetivo WHERE id = $1::bigint AND alumno = pulsaro.yo() RETURNING 1)"
         " SELECT count(*) FROM c"},
    };
    return m;
}

} // namespace

// pulsaro.borrar_alumno of version 3, replaced: the same text, with the learner's goals,
// own assignments and places in classes moved aside before the role goes (a new learner
// of the same name starts in no class).
std::string funcionBorrar6() {
    std::string t;
    for (const Paso& p : pasos)
        if (std::string(p.nombre) == "esq3_borrar_alumno")
            t = p.sql;
    const std::string crear = "CREATE FUNCTION", rol = "  EXECUTE format('DROP ROLE %I', r);";
    const std::size_t i = t.find(crear), j = t.find(rol);
    Q_ASSERT(i != std::string::npos && j != std::string::npos);
    t.replace(
        j, 0,
        "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
        "   SELECT 'objetivo', n, n, to_jsonb(o) FROM pulsaro.objetivo o WHERE o.alumno = n ORDER BY o.id;"
        "  DELETE FROM pulsaro.objetivo WHERE alumno = n;"
        "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
        "   SELECT 'tarea', n, n, to_jsonb(t) FROM pulsaro.tarea t WHERE t.alumno = n ORDER BY t.id;"
        "  DELETE FROM pulsaro.tarea WHERE alumno = n;"
        "  INSERT INTO pulsaro.apartada(tabla, alumno, ruta, fila)"
        "   SELECT 'matricula', n, n, to_jsonb(m) FROM pulsaro.matricula m WHERE m.alumno = n ORDER BY m.clase;"
        "  DELETE FROM pulsaro.matricula WHERE alumno = n;");
    t.replace(i, crear.size(), "CREATE OR REPLACE FUNCTION");
    return t;
}

const char* sentencia(const std::string& nombre) {
    static const std::string minusculas = funcionMinusculas();
    static const std::string admitido = funcionAdmitido();
    static const std::string borrar6 = funcionBorrar6();
    for (const Paso& p : pasos)
        if (nombre == p.nombre)
            return p.sql                            ? p.sql
                   : nombre == "esq3_admitido"      ? admitido.c_str()
                   : nombre == "esq6_borrar_alumno" ? borrar6.c_str()
                                                    : minusculas.c_str();
    const auto& m = ordenes();
    const auto it = m.find(nombre);
    return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> paso(int n) {
    std::vector<std::string> r;
    for (const Paso& p : pasos)
        if (p.version == n)
            r.emplace_back(p.nombre);
    return r;
}

std::string alumno(const std::string& nombre) { return cp1252::minUtf8(nombre); }

pg::TOrden ordenRuta(const std::vector<std::string>& min, const std::vector<std::string>& nombres) {
    return {"ruta1", {pg::textos(min), pg::textos(nombres)}};
}

pg::TOrden ordenEscribir(const std::vector<std::string>& min, const std::vector<std::string>& nombres,
                         const std::string& valor, int tipo, const std::string& datos) {
    return {"escribir1",
            {pg::textos(min), pg::textos(nombres), pg::texto(aUtf8(valor)), pg::texto(alumno(valor)),
             pg::entero(tipo), pg::bytes(datos)}};
}

std::vector<pg::TOrden> juntarEscrituras(std::vector<pg::TOrden> ordenes, std::vector<int>* primera) {
    std::vector<pg::TOrden> r;
    if (primera)
        primera->clear();
    std::vector<std::string> nombres, mins, datos;
    std::vector<long long> tipos;
    std::size_t desde = 0; // the first order of the run being joined
    const auto cerrar = [&](std::size_t hasta) {
        if (nombres.empty())
            return;
        if (nombres.size() == 1) {
            r.push_back(std::move(ordenes[desde]));
        } else {
            r.push_back({"escribir_valores1",
                         {ordenes[desde].valores[0], ordenes[desde].valores[1], pg::textos(nombres),
                          pg::textos(mins), pg::enteros(tipos), pg::textos(datos)}});
        }
        if (primera)
            primera->push_back(int(desde));
        nombres.clear();
        mins.clear();
        datos.clear();
        tipos.clear();
        desde = hasta;
    };
    for (std::size_t i = 0; i < ordenes.size(); ++i) {
        pg::TOrden& o = ordenes[i];
        const bool escritura = o.nombre == "escribir1" && o.valores.size() == 6;
        const bool mismaClave = escritura && !nombres.empty() &&
                                o.valores[0].bytes == ordenes[desde].valores[0].bytes &&
                                std::find(mins.begin(), mins.end(), o.valores[3].bytes) == mins.end();
        if (!mismaClave)
            cerrar(i);
        if (!escritura) {
            r.push_back(std::move(o));
            if (primera)
                primera->push_back(int(i));
            desde = i + 1;
            continue;
        }
        if (nombres.empty())
            desde = i;
        nombres.push_back(o.valores[2].bytes);
        mins.push_back(o.valores[3].bytes);
        tipos.push_back(std::stoll(o.valores[4].bytes));
        datos.push_back("\\x" + QByteArray::fromStdString(o.valores[5].bytes).toHex().toStdString());
    }
    cerrar(ordenes.size());
    return r;
}

pg::TOrden ordenCrearAlumno(const std::string& nombre, const std::string& verificador,
                            const std::vector<almacen::TValor>& valores) {
    std::vector<std::string> nombres, datos;
    std::vector<long long> tipos;
    for (const auto& v : valores) {
        nombres.push_back(aUtf8(v.nombre));
        tipos.push_back(v.tipo);
        datos.push_back("\\x" + QByteArray::fromStdString(v.datos).toHex().toStdString());
    }
    return {"crear_alumno1",
            {pg::texto(aUtf8(nombre)), pg::texto(verificador), pg::textos(nombres), pg::enteros(tipos),
             pg::textos(datos)}};
}

pg::TOrden ordenCrearEnClase(const std::string& nombre, const std::string& verificador,
                             const std::vector<almacen::TValor>& valores, long long clase) {
    pg::TOrden o = ordenCrearAlumno(nombre, verificador, valores);
    o.nombre = "crear_en_clase5";
    o.valores.push_back(pg::entero(clase));
    return o;
}

pg::TOrden ordenIntento(const std::string& nombre, const historial::TIntento& i) {
    return {"intento4",
            {pg::texto(alumno(nombre)), pg::entero(i.fecha), pg::entero(int(i.origen)), pg::entero(i.leccion),
             pg::texto(aUtf8(i.archivo)), pg::entero(i.dificultad), pg::entero(i.aciertos),
             pg::entero(i.errores), pg::entero(i.segundos), pg::real(double(i.pulsaciones)),
             pg::real(double(i.puntuacion)), pg::logico(i.superada),
             pg::texto(teclas::nombreXkb(i.teclado))}};
}

pg::TOrden ordenObjetivo(const std::string& nombre, const metas::TMeta& m) {
    return {"objetivo_de6",
            {pg::texto(alumno(nombre)), pg::texto(metas::codigoTipo(m.tipo)), pg::entero(m.desde),
             pg::entero(m.hasta), pg::entero(m.leccion), pg::texto(metas::codigoMedida(m.medida)),
             pg::real(m.cifra), pg::real(m.precision),
             pg::texto(m.limite.isValid() ? m.limite.toString(Qt::ISODate).toStdString() : std::string())}};
}

std::vector<pg::TOrden> ordenesCifras(const std::string& nombre, const historial::TCifras& c) {
    std::vector<pg::TOrden> r;
    std::vector<long long> car, bien, mal, ms, muestras;
    for (std::size_t b = 0; b < c.teclas.size(); ++b) {
        const historial::TCifrasTecla& t = c.teclas[b];
        if (t.vacia())
            continue;
        car.push_back(static_cast<long long>(b));
        bien.push_back(t.aciertos);
        mal.push_back(t.errores);
        ms.push_back(t.ms);
        muestras.push_back(t.muestras);
    }
    if (!car.empty())
        r.push_back({"teclas2",
                     {pg::texto(alumno(nombre)), pg::enteros(car), pg::enteros(bien), pg::enteros(mal),
                      pg::enteros(ms), pg::enteros(muestras)}});
    std::vector<long long> esperado, tecleado, veces;
    for (const auto& [par, n] : c.confusiones) {
        esperado.push_back(par.first);
        tecleado.push_back(par.second);
        veces.push_back(n);
    }
    if (!esperado.empty())
        r.push_back(
            {"confusiones2",
             {pg::texto(alumno(nombre)), pg::enteros(esperado), pg::enteros(tecleado), pg::enteros(veces)}});
    return r;
}

std::string rol(const std::string& nombre) { return prefijoRol + alumno(nombre); }

QString motivoNombreNoValido(const std::string& nombre) {
    if (const QString m = usuarios::motivoNombreParecido(nombre); !m.isEmpty())
        return m;
    const std::string min = cp1252::minusculas(nombre);
    for (const char* r : reservados)
        if (min == r)
            return QStringLiteral("El nombre «%1» está reservado en el servidor del aula; elige otro.")
                .arg(cp1252::aQString(nombre));
    if (rol(nombre).size() > maximoIdentificador)
        return QStringLiteral("El nombre es demasiado largo para el servidor del aula: caben %1 letras sin "
                              "acento (las letras con acento o ñ ocupan el doble).")
            .arg(maximoIdentificador - std::string(prefijoRol).size());
    return QString();
}

} // namespace servidor
