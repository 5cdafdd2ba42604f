#pragma once
// Setting up a lab's server and moving a machine's learners onto it: what
// `pulsaro-datos aula preparar` and `pulsaro-datos aula importar` do, run with the
// connection string of the database's administrator.
#include "users/ListaClase.h"
#include "users/Registro.h"
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace laboratorio {

// A step that cannot be done; what() is a Spanish sentence (UTF-8). Nothing of the
// step was kept on the server.
class ELaboratorio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A password to hand out: letters and digits that cannot be mistaken for one another.
std::string claveAlAzar(int letras);

// What the lab's shared role may do, which anyone who reads a machine's file can do too.
// Unset: as the server has it (the first setup: 60 new learners a minute, 2000 learners,
// 10 connections of the shared role at once).
struct TLimites {
    std::optional<int> porMinuto;  // new learners a minute
    std::optional<int> maximo;     // learners in all
    std::optional<int> conexiones; // sessions of the lab's role at once
};

// A row that was not in its owner's tree, moved aside by the setup (pulsaro.apartada).
struct TApartada {
    std::string alumno; // the role that wrote it (UTF-8), empty for none
    std::string tabla;  // "clave" or "valor"
    std::string ruta;   // the key's path from the root (UTF-8)
    std::string valor;  // the value's name (UTF-8), for a value
};

struct TPreparacion {
    int versionAntes = 0;   // 0: the server had no Pulsaro yet
    int versionDespues = 0; // servidor::versionEsquema
    std::string profesor;   // the first teacher's name (CP-1252)
    bool profesorNuevo = false;
    std::string claveProfesor;       // set when the teacher was created here
    std::string conexionLaboratorio; // for /etc/pulsaro/almacen.conf
    QString servidor;
    std::vector<TApartada> apartadas;              // moved aside by this run
    int porMinuto = 0, maximo = 0, conexiones = 0; // the limits in force now
    std::string authDelay;                         // auth_delay.milliseconds; empty: the module is not loaded
};

// Creates (or brings up to date) the schema, the roles and their rights, the lab's
// shared role and a first teacher, in one transaction: done whole or not at all, and
// running it again changes nothing that is in place (the lab's connection string
// stays the same). `claveProfesor`: nothing makes one at random. `hasta`: the schema
// version to reach (0: this program's), for a test that upgrades an older server.
// `teclado` ("es", "latam"), when given, is the layout the lab's new learners start
// with (the database setting "pulsaro.teclado"); without it the setting stays as it was.
TPreparacion preparar(const std::string& conexionAdministrador, const std::string& profesor,
                      const std::optional<std::string>& claveProfesor, const TLimites& limites = {},
                      int hasta = 0, const std::optional<std::string>& teclado = std::nullopt);

struct TImportacion {
    // Each learner copied, with the password it has on the server now (CP-1252):
    // a machine's stored passwords are one-way hashes that the server cannot check.
    std::vector<std::pair<std::string, std::string>> alumnos;
    int valores = 0;
    int intentos = 0;        // attempts of the learners' history
    int objetivos = 0;       // the learners' own goals copied (a server of version 6 or later)
    int objetivosQuedan = 0; // those left on the machine: the server keeps no goals yet
    QString servidor;
};

// Copies every learner of the machine's store onto the server with new passwords, in
// one transaction: all of them, or none (a learner the server already has refuses it),
// each with their history and, when the server keeps them, their own goals.
TImportacion importar(const std::string& conexionAdministrador, TRegistry& local);

// The school year a class belongs to when none is given: "2026-2027" from September
// 2026 to August 2027. `anio`, `mes`: today's (the caller's clock).
QString cursoDe(int anio, int mes);

// A teacher's account: made (with this password, or one at random) if there is none,
// and made a teacher. Returns the new password, or nothing when the account was there
// (its password does not change).
std::optional<std::string> crearProfesor(const std::string& conexionAdministrador,
                                         const std::string& profesor,
                                         const std::optional<std::string>& clave);

// A class of a school year (UTF-8 texts), made if there is none, with these teachers
// added (CP-1252 names, each already a teacher). True when the class was made here.
bool crearClase(const std::string& conexionAdministrador, const QString& clase, const QString& curso,
                const std::vector<std::string>& profesores);

// Puts learners already on the server (CP-1252 names; those who made their own account
// at a lab machine are in no class, and no teacher sees them) into a class, made if
// there is none: all of them, or none when one is not a learner there.
void ponerEnClase(const std::string& conexionAdministrador, const QString& clase, const QString& curso,
                  const std::vector<std::string>& alumnos);

// The administrator's view of the classes, for `pulsaro-datos aula clases`.
struct TClase {
    QString nombre, curso, profesores; // profesores: "ana, luis"
    bool cerrada = false;
    int alumnos = 0;
};
std::vector<TClase> clases(const std::string& conexionAdministrador);

// A learner brought in from a class list, with the password on their card.
struct TAlta {
    int linea = 0;
    std::string nombre; // CP-1252
    std::string clave;  // CP-1252
    QString clase;
};

// Creates every learner of the list in its class (the list's own, or `clase`), each
// with its first password (the list's, or a new one from claves::inicial), and notes
// that their first login asks for a password of their own: all of them in one
// transaction, or none. A list with refused rows, a name the server already has, or a
// class that is closed refuses all of it. `antesDeConfirmar` runs with every learner
// made and not yet kept (the login cards are written there): when it returns false
// (with `error` set) nothing is kept either.
std::vector<TAlta>
importarLista(const std::string& conexionAdministrador, const listaclase::TLista& lista, const QString& clase,
              const QString& curso,
              const std::function<bool(const std::vector<TAlta>&, QString& error)>& antesDeConfirmar);

// A new school year: every open class of `cursoViejo` is closed (its teachers still
// read it), and each gets a class of the same name in `cursoNuevo` with the same
// teachers and learners, whose history stays as it was; a teacher then moves them
// between their new classes.
// Returns the classes closed.
int cursoNuevo(const std::string& conexionAdministrador, const QString& cursoViejo,
               const QString& cursoNuevo);

} // namespace laboratorio
