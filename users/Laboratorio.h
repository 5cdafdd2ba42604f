#pragma once
// Setting up a lab's server and moving a machine's learners onto it: what
// `pulsaro-datos aula preparar` and `pulsaro-datos aula importar` do, run with the
// connection string of the database's administrator.
#include "users/Registro.h"
#include <QString>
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

struct TPreparacion {
    int versionAntes = 0;   // 0: the server had no Pulsaro yet
    int versionDespues = 0; // servidor::versionEsquema
    std::string profesor;   // the first teacher's name (CP-1252)
    bool profesorNuevo = false;
    std::string claveProfesor;       // set when the teacher was created here
    std::string conexionLaboratorio; // for /etc/pulsaro/almacen.conf
    QString servidor;
};

// Creates (or brings up to date) the schema, the roles and their rights, the lab's
// shared role and a first teacher, in one transaction: done whole or not at all, and
// running it again changes nothing that is in place (the lab's connection string
// stays the same). `claveProfesor`: nothing makes one at random. `teclado` ("es",
// "latam"), when given, is the layout the lab's new learners start with (the database
// setting "pulsaro.teclado"); without it the setting stays as it was.
TPreparacion preparar(const std::string& conexionAdministrador, const std::string& profesor,
                      const std::optional<std::string>& claveProfesor,
                      const std::optional<std::string>& teclado = std::nullopt);

struct TImportacion {
    // Each learner copied, with the password it has on the server now (CP-1252):
    // a machine's stored passwords are one-way hashes that the server cannot check.
    std::vector<std::pair<std::string, std::string>> alumnos;
    int valores = 0;
    int intentos = 0; // attempts of the learners' history
    QString servidor;
};

// Copies every learner of the machine's store onto the server with new passwords, in
// one transaction: all of them, or none (a learner the server already has refuses it).
TImportacion importar(const std::string& conexionAdministrador, TRegistry& local);

} // namespace laboratorio
