#pragma once
// The learners' store on a PostgreSQL server (a school lab): the one place that
// spells its schema, its roles and every statement the program sends to it.
//
// Design. The tree of keys and values is kept as on the machine (tables clave and
// valor), plus an owner column `alumno` on every row a learner owns: the learner's
// name in lower case, NULL for the shared keys above the learners. Every table a
// learner owns has that column, and the same three row policies (pulsaro.proteger):
// a learner's role reads and writes only its rows, a teacher's role reads all of
// them. In the tree the owner must also be the parent's (version 3): a learner makes
// keys only under its own keys and values only in its own keys, and the learners'
// own keys under the product key come only from pulsaro.crear_alumno. Each learner is a role "pulsaro_" + the
// name in lower case that logs in with the learner's password (SCRAM-SHA-256, checked by the server). Roles:
//   pulsaro              the learners' group: the privileges on the tables
//   pulsaro_profesor     the teachers' group: reads every learner's rows
//   pulsaro_laboratorio  the lab's shared login (the machines' file): may only
//                        connect and create a learner (pulsaro.crear_alumno)
//   pulsaro_gestor       owns the schema and the three SECURITY DEFINER functions
//                        (crear_alumno for the lab's role, restablecer_clave and
//                        borrar_alumno for teachers, which reach learners' roles only)
// Writes name their key by its path, never by a number, so a group of writes kept in
// the outbox while the server was away means the same when it is sent later; each
// group carries an id that the server records in the same transaction (pulsaro.grupo),
// so a group is applied once however often it is sent.
// The schema's version is the database setting "pulsaro.esquema", which any role
// sees when it connects, without any privilege.
#include "core/Intento.h"
#include "stats/Metas.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Postgres.h"
#include <QString>
#include <string>
#include <vector>

namespace servidor {

// The schema version this program writes and understands.
extern const int versionEsquema;
// The database setting that holds a server's version.
extern const char* const ajusteVersion; // "pulsaro.esquema"
// The keyboard layout of the lab's new learners, a database setting like the version.
extern const char* const ajusteTeclado; // "pulsaro.teclado"

extern const char* const rolAlumnos;     // "pulsaro"
extern const char* const rolProfesores;  // "pulsaro_profesor"
extern const char* const rolLaboratorio; // "pulsaro_laboratorio"

// The SQL text of a statement name (the runtime statements and the schema steps);
// nullptr for an unknown name. Names never change meaning: a new statement gets a new name.
const char* sentencia(const std::string& nombre);
// The names of the statements of schema step n (1 = the first version), in order.
std::vector<std::string> paso(int n);

// The role of a learner: "pulsaro_" + the name in lower case, in UTF-8.
std::string rol(const std::string& nombre);
// The learner's name in lower case as the server's rows hold it (UTF-8).
std::string alumno(const std::string& nombre);
// Why the server cannot hold a learner of this name (it would look like another's, its
// role name would be longer than PostgreSQL's 63 bytes, or it is one of the lab's own
// roles); empty when it can.
QString motivoNombreNoValido(const std::string& nombre);

// The writes, as the orders a group sends (one place for each statement's values).
// Paths are the names from the root: lower case and as written, UTF-8.
pg::TOrden ordenRuta(const std::vector<std::string>& min, const std::vector<std::string>& nombres);
pg::TOrden ordenEscribir(const std::vector<std::string>& min, const std::vector<std::string>& nombres,
                         const std::string& valor, int tipo, const std::string& datos);
// A learner's account, key and first values (names CP-1252; the password as a SCRAM
// verifier made by the client).
// The same writes with each run of values written to one key (all of different names)
// as one order: one path looked up on the server instead of one per value. `primera`
// gets, for each order returned, the index of the first order it stands for.
std::vector<pg::TOrden> juntarEscrituras(std::vector<pg::TOrden> ordenes,
                                         std::vector<int>* primera = nullptr);
pg::TOrden ordenCrearAlumno(const std::string& nombre, const std::string& verificador,
                            const std::vector<almacen::TValor>& valores);
// The same learner made by a teacher in one of their open classes (version 10).
pg::TOrden ordenCrearEnClase(const std::string& nombre, const std::string& verificador,
                             const std::vector<almacen::TValor>& valores, long long clase);
pg::TOrden ordenIntento(const std::string& alumno, const historial::TIntento& i);
// The drill's key figures added to the learner's: none, one or two orders.
std::vector<pg::TOrden> ordenesCifras(const std::string& alumno, const historial::TCifras& c);
// One of the learner's own goals, written by the administrator (version 6).
pg::TOrden ordenObjetivo(const std::string& alumno, const metas::TMeta& m);

} // namespace servidor
