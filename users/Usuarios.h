#pragma once
// The learners' layout in the store (TUsuarios): one key per learner under the
// product key with 13 values, one "leccion"+N subkey per lesson record with 5 values,
// and the operations that create, load, save and show them. This is the one place that
// spells the store's paths and value names; windows only format what it returns.
// Names and passwords are CP-1252. Every operation opens its keys, reads or writes,
// and closes them again; a store failure is thrown as ERegistryException, with a
// Spanish sentence that says what was not done.
#include "core/Sesion.h"
#include "users/Registro.h"
#include "users/almacen/Cuentas.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// why not. A backslash would make the name a path into another learner's key; a lab's
// server has limits of its own (users/almacen/Cuentas.h).
QString motivoNombreNoValido(const std::string& nombre);

// Whether a new learner's name may hold this CP-1252 byte: a printable character that
// Windows-1252 defines, other than the backslash and the invisible ones (no-break space,
// soft hyphen), which would let one name pass for another.
bool caracterDeNombre(unsigned char byte);

// How long the login waits before the next try after `seguidos` wrong passwords in a
// row: nothing for the first three, then 1 s, doubling up to 30 s. Someone trying
// passwords at a machine is slowed down; a learner who mistyped twice is not.
int esperaTrasFallos(int seguidos);

// Why a new learner's name would look like another's (a space at either end, a control
// or invisible character); empty when it would not. Part of motivoNombreNoValido, and
// what a lab's server checks as well.
QString motivoNombreParecido(const std::string& nombre);

// The 13 values a new learner starts with, in their order and stored form; "clave"
// holds `guardada`, the password's stored form (empty on a lab's server, which keeps
// the password in the learner's own account).
std::vector<almacen::TValor> valoresIniciales(const std::string& guardada);

// Creates the learner with the 13 initial values, in their order, in one transaction.
// False (and nothing written) when the name, in any capitals, is taken or not
// admitted. A key without a password the login can check (a creation cut short by an
// older version of the program) does not take the name: it is created again.
bool crearUsuario(const std::string& nombre, const std::string& clave);

// Loading a learner in the login's order: the password first, then the values one
// by one straight into the session, so a value that fails leaves the earlier ones set.
class TLecturaUsuario {
public:
    TLecturaUsuario() = default;
    // A login left before cerrar() (a value could not be read) changes nothing: on a
    // lab's server, the store goes back to the learner logged in before.
    ~TLecturaUsuario();
    TLecturaUsuario(const TLecturaUsuario&) = delete;
    TLecturaUsuario& operator=(const TLecturaUsuario&) = delete;

    // Opens the learner's key (never creating it) and checks the password: the
    // store's stored form, or the lab's server itself, which then works as this learner.
    bool abrir(const std::string& nombre, const std::string& clave);
    // "aciertos", "errores", "pulsaciones", "puntuacion", "leccion", "color bien",
    // "color mal", "color fuente", "color panel", "tamaño", "dificultad", in that
    // order; a missing colour leaves the session's colour as it was, any other missing
    // value gives its start value (see completar). A damaged value throws, in Spanish.
    void leerDatos(TSesion& s);
    // "sonido".
    std::int32_t leerSonido();
    // The two added options, "guia siguiente" and "dictar siguiente": a value that is
    // missing (a learner from before them) or unreadable is off, never an error.
    void leerOpciones(TSesion& s);
    // Writes the start values given for missing ones, in one transaction, and returns
    // the note the learner is shown about them; empty when nothing was missing. Never
    // throws: if they cannot be saved now, the note says so.
    QString completar();
    // The login is complete.
    void cerrar();

private:
    TRegistry reg_;
    almacen::TCuentas* cuentas_ = nullptr; // the server's accounts, during a login there
    std::string nombre_;
    std::vector<std::string> faltan_;
    std::int32_t entero(const std::string& nombre);
    float real(const std::string& nombre);
};

// Each of the three saves below is one transaction: after a failure, a kill or a full
// disk the group is in the store whole or not at all. A failure throws
// ERegistryException with a Spanish sentence naming what was not saved.

// The seven preference values of the learner `s.usuario`, and with them the two added
// options; nothing when that learner has no key (no key is created).
void guardarPreferencias(const TSesion& s);
// "leccion", "puntuacion", "pulsaciones", "aciertos", "errores" of `s.usuario`,
// under the same condition.
void guardarProgreso(const TSesion& s);
// The lesson record n of `s.usuario` with the current exercise's figures, created
// (with any missing key above it) if needed; `tambien`, when given, writes more of the
// learner's data (the drill's history) in the same group: all of it lands, or nothing.
void guardarLeccion(const TSesion& s, int n, const std::function<void(TRegistry&)>& tambien = {});
// Any other group of writes of a learner's data, as one transaction, with the same
// messages as the groups above; `que` says in Spanish what was not saved.
void guardarGrupo(const QString& que, const std::function<void(TRegistry&)>& escribir);

// The difficulty and sound mode stored for the learner, and the two added options,
// which the menus show; nothing when they cannot be read.
struct TModos {
    std::int32_t dificultad;
    std::int32_t sonido;
    bool guiaSiguiente;
    bool dictarSiguiente;
};
std::optional<TModos> leerModos(const std::string& usuario);

// The four figures the per-lesson statistics show, read in this order. A value that
// cannot be read ends the reading: the figures before it are kept, the rest stay
// empty, and `fallo` holds the store's failure, in Spanish, for the caller to raise.
struct TCifrasGuardadas {
    std::optional<std::int32_t> aciertos;
    std::optional<std::int32_t> errores;
    std::optional<double> pulsaciones;
    std::optional<double> puntuacion;
    std::optional<ERegistryException> fallo;
};
// The same figures from a key's values as they are stored (a teacher's view of the
// class reads every learner's at once); a value that cannot be read stays empty.
TCifrasGuardadas cifrasDe(const std::vector<almacen::TValor>& valores);
// The current lesson from a learner key's stored values.
std::optional<std::int32_t> leccionDe(const std::vector<almacen::TValor>& valores);
// The lesson of a key below a learner's ("leccion3" gives 3); nothing for another key.
std::optional<int> numeroDeLeccion(const std::string& clave);

// The lesson record n (1 and up) of the learner `usuario`; nothing when there is no
// such record, or no learner.
std::optional<TCifrasGuardadas> leerLeccion(const std::string& usuario, int n);
// The learner's running figures, as the last saved progress left them; nothing when
// there is no such learner.
std::optional<TCifrasGuardadas> leerGlobales(const std::string& usuario);

} // namespace usuarios
