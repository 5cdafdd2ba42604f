#pragma once
// The learners' layout in the store (TUsuarios): one key per learner under the
// product key with 13 values, one "leccion"+N subkey per lesson record with 5 values,
// and the operations that create, load, save and show them. This is the one place that
// spells the store's paths and value names; windows only format what it returns.
// Names and passwords are CP-1252. Every operation opens its keys, reads or writes,
// and closes them again; a store failure is thrown as ERegistryException and what
// was done before it stays done.
#include "core/Sesion.h"
#include "users/Registro.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace usuarios {

// The product key; learners' names are appended to it directly.
extern const char* const claveProducto; // "SOFTWARE\Tavelko\Pulsaro\"
// The value that holds a learner's password in its stored form.
extern const char* const valorClave; // "clave"

// Path of a learner's key: product key + the name in lower case.
std::string claveUsuario(const std::string& nombre);
// Path of a lesson record: the learner's key + "\leccion" + n.
std::string claveLeccion(const std::string& nombre, int n);

// Empty when a learner may be created with this name; otherwise the Spanish reason
// why not. A backslash would make the name a path into another learner's key.
QString motivoNombreNoValido(const std::string& nombre);

// Creates the learner with the 13 initial values, in their order. False (and
// nothing written) when the name, in any capitals, is taken or not admitted.
bool crearUsuario(const std::string& nombre, const std::string& clave);

// Loading a learner in the login's order: the password first, then the values one
// by one straight into the session, so a value that fails leaves the earlier ones set.
class TLecturaUsuario {
public:
    // Opens the learner's key (never creating it) and checks the password.
    bool abrir(const std::string& nombre, const std::string& clave);
    // "aciertos", "errores", "pulsaciones", "puntuacion", "leccion", "color bien",
    // "color mal", "color fuente", "color panel", "tamaño", "dificultad", in that
    // order; a missing colour leaves the session's colour as it was.
    void leerDatos(TSesion& s);
    // "sonido".
    std::int32_t leerSonido();
    // The two added options, "guia siguiente" and "dictar siguiente": a value that is
    // missing (a learner from before them) or unreadable is off, never an error.
    void leerOpciones(TSesion& s);
    void cerrar() { reg_.CloseKey(); }

private:
    TRegistry reg_;
};

// The seven preference values of the learner `s.usuario`, and with them the two added
// options; nothing when that learner has no key (no key is created).
void guardarPreferencias(const TSesion& s);
// "leccion", "puntuacion", "pulsaciones", "aciertos", "errores" of `s.usuario`,
// under the same condition.
void guardarProgreso(const TSesion& s);
// The lesson record n of `s.usuario` with the current exercise's figures, created
// (with any missing key above it) if needed.
void guardarLeccion(const TSesion& s, int n);

// The four figures the per-lesson statistics show, read in this order. A value that
// cannot be read ends the reading: the figures before it are kept, the rest stay
// empty, and `fallo` holds the store's failure for the caller to raise.
struct TCifrasGuardadas {
    std::optional<std::int32_t> aciertos;
    std::optional<std::int32_t> errores;
    std::optional<double> pulsaciones;
    std::optional<double> puntuacion;
    std::optional<ERegistryException> fallo;
};
// The lesson record n (1 and up) of the learner `usuario`; nothing when there is no
// such record, or no learner.
std::optional<TCifrasGuardadas> leerLeccion(const std::string& usuario, int n);
// The learner's running figures, as the last saved progress left them; nothing when
// there is no such learner.
std::optional<TCifrasGuardadas> leerGlobales(const std::string& usuario);

} // namespace usuarios
