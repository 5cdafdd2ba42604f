/*
 * Keeps the SQL of the classroom's PostgreSQL store as named texts and builds the orders that run
 * them; nothing here opens a connection. A schema version is laid down by taking the names from
 * paso(n) in their order and looking each up with sentencia, which also finds the everyday
 * statements. The orden functions pair such a name with its values, in the order of the $n
 * placeholders, and juntarEscrituras shortens a list of them. Learners' and values' names come in
 * as CP-1252 and leave as UTF-8, folded by the same table on both sides. Who may see or change a
 * row is decided by the policies and grants in the SQL itself.
 */
#include "users/Servidor.h"
#include "core/Codec.h"
#include <algorithm>
#include <map>

namespace servidor {

// Equals the highest version listed in pasos, whose steps belong to versions 1 and 2.
const int versionEsquema = 2;
// The database setting that records which schema version is installed. prep_version and
// prep_poner_version spell the same name inside their SQL, so a change here has to be made there
// too.
const char* const ajusteVersion = "pulsaro.esquema";
// These three names are also written out in the SQL: prep_roles creates the roles and the policies
// and grants refer to them. The learners' and teachers' roles are groups without login; the
// laboratory's role can log in and is granted crear_alumno.
const char* const rolAlumnos = "pulsaro";
const char* const rolProfesores = "pulsaro_profesor";
const char* const rolLaboratorio = "pulsaro_laboratorio";

namespace {

// Eight characters, which pulsaro.yo() relies on when it takes the learner's name from the ninth
// character of the role. crear_alumno puts the same prefix before the name.
const char* const prefijoRol = "pulsaro_";
// Counted in bytes, not letters. PostgreSQL cuts longer identifiers short, so two long names could
// end up as one role; crear_alumno refuses anything above the same 63.
constexpr std::size_t maximoIdentificador = 63; // PostgreSQL's NAMEDATALEN - 1

// Converts CP-1252 bytes to the UTF-8 in which names are sent. A letter such as ñ grows from one
// byte to two, so lengths must be measured after this step, as motivoNombreNoValido does.
std::string aUtf8(const std::string& cp) {
    const QByteArray b = cp1252::aQString(cp).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

// The learners' names that would give the lab's own roles.
const char* const reservados[] = {"profesor", "laboratorio", "gestor"};

// pulsaro.minusculas: CP-1252 lower case, the very table of cp1252::minuscula, so the
// server folds names exactly as the program does whatever its own locale.
std::string funcionMinusculas() {
    // Two parallel lists for translate, which replaces the n-th character of the first with the
    // n-th of the second. Both must grow together: one character missing from either would shift
    // each pair after it.
    std::string mayusculas, minusculas;
    // Starts at 1 because PostgreSQL text cannot hold a zero byte.
    for (int b = 1; b < 256; ++b) {
        const unsigned char m = cp1252::minuscula(static_cast<unsigned char>(b));
        // Characters that fold to themselves are left out; translate passes through what it does
        // not find in its first list.
        if (m == b)
            continue;
        // Each byte is converted on its own, so every entry is one whole character to the server
        // even where it takes several bytes in UTF-8.
        mayusculas += aUtf8(std::string(1, char(b)));
        minusculas += aUtf8(std::string(1, char(m)));
    }
    // The function is declared IMMUTABLE and names already folded are stored in nombre_min and in
    // role names. A change to the folding table would leave those rows and roles under the old
    // spelling.
    return "CREATE FUNCTION pulsaro.minusculas(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $f$ SELECT translate(t, '" +
           mayusculas + "', '" + minusculas + "') $f$";
}

// One schema statement. Its place in pasos matters, since later steps use what earlier ones made:
// esq1_proteger_tablas calls the function of esq1_proteger, whose policies call pulsaro.yo().
struct Paso {
    // The schema version that brought the step; paso(n) selects by it.
    int version;
    // The key by which sentencia finds the text, so it must be unique among the steps and differ
    // from the names in ordenes(), which are searched later.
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
     "  END IF;"
     "  IF p_verificador !~ '^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU002', MESSAGE = 'la contraseña debe llegar como verificador SCRAM';"
     "  END IF;"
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
     "  END IF;"
     "  IF p_verificador !~ '^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN"
     "   RAISE EXCEPTION USING ERRCODE = 'PU002', MESSAGE = 'la contraseña debe llegar como verificador SCRAM';"
     "  END IF;"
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
};

// The statements the program runs (names end in the version that brought them).
const std::map<std::string, const char*>& ordenes() {
    // Built at the first call and kept for the rest of the run, so the pointers handed out stay
    // valid. Some entries depend on another: prep_nueva_version must run before
    // prep_poner_version, and prep_nuevo_profesor before prep_profesor, in the same transaction,
    // because a DO block takes no parameters and the setting that carries the value lasts only
    // until the transaction ends. In aula1 an empty second column marks a learner's own value;
    // otherwise it names the lesson key the value belongs to.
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
        {"intento2",
         "INSERT INTO pulsaro.intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,"
         " segundos, pulsaciones, puntuacion, superada) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9,"
         " $10::double precision, $11::double precision, $12::boolean)"},
        {"teclas2",
         "INSERT INTO pulsaro.tecla AS t(alumno, caracter, aciertos, errores, ms, muestras)"
         " SELECT $1, x.* FROM unnest($2::integer[], $3::bigint[], $4::bigint[], $5::bigint[], $6::bigint[]) AS x"
         " ON CONFLICT (alumno, caracter) DO UPDATE SET aciertos = t.aciertos + excluded.aciertos,"
         " errores = t.errores + excluded.errores, ms = t.ms + excluded.ms, muestras = t.muestras + excluded.muestras"},
        {"confusiones2",
         "INSERT INTO pulsaro.confusion AS c(alumno, esperado, tecleado, veces)"
         " SELECT $1, x.* FROM unnest($2::integer[], $3::integer[], $4::bigint[]) AS x"
         " ON CONFLICT (alumno, esperado, tecleado) DO UPDATE SET veces = c.veces + excluded.veces"},
        {"intentos_de2",
         "SELECT fecha, origen, leccion, archivo, dificultad, aciertos, errores, segundos, pulsaciones, puntuacion,"
         " superada FROM pulsaro.intento WHERE alumno = $1 ORDER BY id"},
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
        {"prep_producto", "UPDATE pulsaro.clave SET alumnos = true WHERE id = $1"},
        {"prep_clave_laboratorio", "SELECT clave FROM pulsaro.laboratorio"},
        {"prep_guardar_laboratorio", "INSERT INTO pulsaro.laboratorio(clave) VALUES ($1)"},
        {"prep_poner_clave", "SELECT pulsaro.poner_clave($1, $2)"},
        {"prep_existe_rol", "SELECT count(*) FROM pg_roles WHERE rolname = $1"},
        {"prep_profesor",
         "DO $f$ BEGIN EXECUTE format('GRANT pulsaro_profesor TO %I', current_setting('pulsaro.nuevo_profesor'));"
         " END $f$"},
        {"prep_nuevo_profesor", "SELECT set_config('pulsaro.nuevo_profesor', $1, true)"},
    };
    return m;
}

} // namespace

// Returns the SQL for a name, or nullptr when neither list has it. The schema steps are tried
// first, then the everyday and setup statements. The caller does not own the text, which lives as
// long as the program.
const char* sentencia(const std::string& nombre) {
    // Static because the result may be a pointer into this string; a local one would be gone on
    // return.
    static const std::string minusculas = funcionMinusculas();
    // A step without text of its own gets the generated function. That suits esq1_minusculas, the
    // one step with a null sql; a second null step would receive the same text.
    for (const Paso& p : pasos)
        if (nombre == p.nombre)
            return p.sql ? p.sql : minusculas.c_str();
    const auto& m = ordenes();
    const auto it = m.find(nombre);
    return it == m.end() ? nullptr : it->second;
}

// Names of the steps of version n, in the order in which they have to run. An unlisted version
// gives an empty list: paso(3) has no names.
std::vector<std::string> paso(int n) {
    std::vector<std::string> r;
    for (const Paso& p : pasos)
        if (p.version == n)
            r.emplace_back(p.nombre);
    return r;
}

// Folds first and converts afterwards, because the folding table works on single CP-1252 bytes and
// would not recognise a letter already split in two. The result is what the server keeps in the
// alumno and nombre_min columns, so \"ANA\" and \"Ana\" both become \"ana\".
std::string alumno(const std::string& nombre) { return aUtf8(cp1252::minusculas(nombre)); }

// Asks for the key at a path, creating the missing levels. The two lists run in parallel, one
// entry per level: min is used to search and nombres only to spell a key that has to be made. Both
// are passed on unconverted, so they must already be UTF-8. An empty path gives 0, the root.
pg::TOrden ordenRuta(const std::vector<std::string>& min, const std::vector<std::string>& nombres) {
    return {"ruta1", {pg::textos(min), pg::textos(nombres)}};
}

// Writes one value under the key at the path, replacing a value whose name differs only in case.
// Here valor is converted and folded, while the path must arrive ready. An empty path is refused
// by the server with PU011, since the root holds no values.
pg::TOrden ordenEscribir(const std::vector<std::string>& min, const std::vector<std::string>& nombres,
                         const std::string& valor, int tipo, const std::string& datos) {
    // juntarEscrituras reads these six values by position: 0 is the folded path, 2 and 3 the
    // value's name as given and folded, 4 the type, 5 the data. Changing their order here means
    // changing it there and in the SQL.
    return {"escribir1",
            {pg::textos(min), pg::textos(nombres), pg::texto(aUtf8(valor)), pg::texto(alumno(valor)),
             pg::entero(tipo), pg::bytes(datos)}};
}

// Joins neighbouring writes to the same key into one escribir_valores1, to save round trips,
// without moving anything past anything else. With primera, each resulting order gets the index of
// the first input order it stands for, so a failure can be traced back. For example, writes of x,
// y and x again to one key give a joined order for x and y and then a lone write of x, with
// primera holding 0 and 2.
std::vector<pg::TOrden> juntarEscrituras(std::vector<pg::TOrden> ordenes, std::vector<int>* primera) {
    std::vector<pg::TOrden> r;
    if (primera)
        primera->clear();
    // The run being gathered, one entry per write in each of the four lists; an empty nombres
    // means that no run is open.
    std::vector<std::string> nombres, mins, datos;
    std::vector<long long> tipos;
    std::size_t desde = 0; // the first order of the run being joined
    // Ends the open run and emits it as one order; hasta is the index of the first order that does
    // not belong to it.
    const auto cerrar = [&](std::size_t hasta) {
        // Happens at the first order, after an order that is not a write, and at the end of a list
        // that finishes with one. Emitting here would add an order with no values.
        if (nombres.empty())
            return;
        // A lone write goes out just as it came, with its data still in binary form, and is moved
        // because its entry is not read again.
        if (nombres.size() == 1) {
            r.push_back(std::move(ordenes[desde]));
        } else {
            // The path comes from the first write of the run. The others have the same folded
            // path, though perhaps another spelling, which would matter only if the key had to be
            // created.
            r.push_back({"escribir_valores1",
                         {ordenes[desde].valores[0], ordenes[desde].valores[1], pg::textos(nombres),
                          pg::textos(mins), pg::enteros(tipos), pg::textos(datos)}});
        }
        // Done for both forms, so primera keeps the same length as the result.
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
        // The count is checked before the positions are read below; an order with that name but
        // another number of values passes through untouched.
        const bool escritura = o.nombre == "escribir1" && o.valores.size() == 6;
        // Joins only a write to the run's own folded path whose folded name is not in it yet. One
        // INSERT with ON CONFLICT DO UPDATE may not touch the same row twice, and PostgreSQL would
        // reject the whole statement. The tests go in this order because ordenes[desde] has
        // meaning only while a run is open.
        const bool mismaClave = escritura && !nombres.empty() &&
                                o.valores[0].bytes == ordenes[desde].valores[0].bytes &&
                                std::find(mins.begin(), mins.end(), o.valores[3].bytes) == mins.end();
        // Closing before the current order is handled keeps the output in input order. For a first
        // write, with nothing open, it does nothing.
        if (!mismaClave)
            cerrar(i);
        // Any other order is a barrier: writes before and after it are never joined, so it still
        // sees exactly the writes that preceded it.
        if (!escritura) {
            r.push_back(std::move(o));
            if (primera)
                primera->push_back(int(i));
            // May point one past the end; it is not read until a write opens a run and sets it
            // again.
            desde = i + 1;
            continue;
        }
        if (nombres.empty())
            desde = i;
        // Copied rather than moved, because the order must stay whole in case the run closes with
        // this single write.
        nombres.push_back(o.valores[2].bytes);
        mins.push_back(o.valores[3].bytes);
        // The type was stored as decimal text by pg::entero and becomes a number again for the
        // integer array; text that is not a number would throw here.
        tipos.push_back(std::stoll(o.valores[4].bytes));
        // Array elements travel as text, so the bytes are written in PostgreSQL's hexadecimal
        // form, which the statement casts to bytea[]. The bytes 41 and 00 become \\x4100, and zero
        // bytes survive.
        datos.push_back("\\x" + QByteArray::fromStdString(o.valores[5].bytes).toHex().toStdString());
    }
    // The last run has no following order to close it; without this call its writes would be lost.
    cerrar(ordenes.size());
    return r;
}

// Asks the server to create a learner's role, key and first values together. The name and the
// values' names go with their own capitals, because crear_alumno folds them itself. The verifier
// must be in SCRAM-SHA-256 form, or the server answers PU002. It accepts at most 64 values of up
// to 4096 bytes each, or answers PU003, and their names must differ in more than case, since a
// repeated one undoes the creation and returns false.
pg::TOrden ordenCrearAlumno(const std::string& nombre, const std::string& verificador,
                            const std::vector<almacen::TValor>& valores) {
    // Three parallel lists, one entry per value; the server refuses them if their lengths differ.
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

// Adds one attempt to the learner's history. The twelve values follow the columns of intento2 one
// by one, so a new column has to go in the same place in both. It is a plain insert: sending it
// twice records two attempts. On a learner's own connection the row policy admits it only if the
// folded name is that of the connected role.
pg::TOrden ordenIntento(const std::string& nombre, const historial::TIntento& i) {
    return {"intento2",
            {pg::texto(alumno(nombre)), pg::entero(i.fecha), pg::entero(int(i.origen)), pg::entero(i.leccion),
             pg::texto(aUtf8(i.archivo)), pg::entero(i.dificultad), pg::entero(i.aciertos),
             pg::entero(i.errores), pg::entero(i.segundos), pg::real(double(i.pulsaciones)),
             pg::real(double(i.puntuacion)), pg::logico(i.superada)}};
}

// Adds key and confusion counts to those stored, in at most two orders, or none if there is
// nothing to add. The figures must be what is new since the last sending, not totals: with 3 hits
// stored, sending 2 leaves 5, and sending the same 2 again leaves 7.
std::vector<pg::TOrden> ordenesCifras(const std::string& nombre, const historial::TCifras& c) {
    std::vector<pg::TOrden> r;
    std::vector<long long> car, bien, mal, ms, muestras;
    for (std::size_t b = 0; b < c.teclas.size(); ++b) {
        const historial::TCifrasTecla& t = c.teclas[b];
        // A key without hits, errors or samples is skipped, so the table does not fill with rows
        // of zeros.
        if (t.aciertos == 0 && t.errores == 0 && t.muestras == 0)
            continue;
        // The position in teclas is the character code stored as caracter, and part of the row's
        // primary key.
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
    // Pairs of the expected character and the one typed, with how often it happened. A pair may
    // appear only once per order, as the statement cannot update the same row twice.
    std::vector<long long> esperado, tecleado, veces;
    for (const auto& [par, n] : c.confusiones) {
        esperado.push_back(par.first);
        tecleado.push_back(par.second);
        veces.push_back(n);
    }
    // An order with empty arrays would be a round trip that changes nothing.
    if (!esperado.empty())
        r.push_back(
            {"confusiones2",
             {pg::texto(alumno(nombre)), pg::enteros(esperado), pg::enteros(tecleado), pg::enteros(veces)}});
    return r;
}

// The PostgreSQL role a learner connects as: \"Ana\" gives \"pulsaro_ana\", from which
// pulsaro.yo() gets \"ana\" back. It must match the name crear_alumno builds, or the learner could
// not log in.
std::string rol(const std::string& nombre) { return prefijoRol + alumno(nombre); }

// Gives the message for the user when a name cannot become a role, or a null QString when these
// tests find no objection. It checks the reserved names and the length ahead of the server; an
// empty name or one with a backslash is not tested here but refused by crear_alumno with PU001.
QString motivoNombreNoValido(const std::string& nombre) {
    // Compared in lower case, so \"Gestor\" is refused like \"gestor\". The same three names are
    // listed again inside crear_alumno.
    const std::string min = cp1252::minusculas(nombre);
    for (const char* r : reservados)
        if (min == r)
            return QStringLiteral("El nombre «%1» está reservado en el servidor del aula; elige otro.")
                .arg(cp1252::aQString(nombre));
    // Measures the whole role in UTF-8 bytes. The prefix takes 8 of the 63, leaving 55: that is 55
    // plain letters, but 28 times ñ is 56 bytes and no longer fits, while 27 does.
    if (rol(nombre).size() > maximoIdentificador)
        return QStringLiteral("El nombre es demasiado largo para el servidor del aula: caben %1 letras sin "
                              "acento (las letras con acento o ñ ocupan el doble).")
            .arg(maximoIdentificador - std::string(prefijoRol).size());
    return QString();
}

} // namespace servidor
