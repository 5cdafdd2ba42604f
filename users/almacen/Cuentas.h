#pragma once
// What a store on a database server adds to the store's operations: the server keeps
// the learners' accounts and checks their passwords itself, so creating a learner and
// logging one in go through it, and a teacher can see the class and give a learner a
// new password. The machine's own store has no accounts (TAlmacen::cuentas() is null)
// and keeps each password's stored form among the learner's values instead.
// Names and passwords are CP-1252; every failure of the server is thrown as
// ERegistryException with a Spanish sentence that names the server.
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace almacen {

// A value as the store keeps it: its name, its registry type number and its bytes.
struct TValor {
    std::string nombre; // CP-1252
    int tipo;
    std::string datos;
};

// One value of the class, as a teacher reads it: the learner (lower case), the key
// below the learner's ("" for the learner's own key, "leccion3" for a lesson record),
// the value, and when it was last written (seconds since 1970, UTC).
struct TFilaAula {
    std::string alumno;
    std::string clave;
    std::string valor;
    int tipo = 0;
    std::string datos;
    std::int64_t cambiado = 0;
};

// A class a teacher teaches, as the server names it (texts UTF-8 as typed).
struct TClaseAula {
    std::int64_t id = 0;
    QString nombre;
    QString curso;
    bool cerrada = false; // a past year's: read, never changed
};

// A learner of a class list a teacher brings in: name and first password (CP-1252), class.
struct TAltaClase {
    std::string nombre;
    std::string clave;
    std::int64_t clase = 0;
};

class TCuentas {
public:
    virtual ~TCuentas() = default;

    // Where the server is, as messages name it.
    virtual QString servidor() const = 0;
    // Empty when the server answers and holds a store this program understands;
    // otherwise what is wrong, in Spanish, naming the server. Waits a moment at most.
    virtual QString comprobar() = 0;
    // Why the server cannot hold a learner of that name; empty when it can.
    virtual QString motivoNombreNoValido(const std::string& nombre) = 0;
    // Creates the learner (its account, its key and these values) in one step; false
    // when the name is taken, also by another machine at the same moment.
    virtual bool crear(const std::string& nombre, const std::string& clave,
                       const std::vector<TValor>& valores) = 0;
    // Connects as the learner; false for a wrong name or password. The store then works
    // as that learner; the previous learner's connection is kept until aceptar(), and
    // anular() goes back to it (a login that fails half-way changes nothing).
    virtual bool entrar(const std::string& nombre, const std::string& clave) = 0;
    virtual void aceptar() = 0;
    virtual void anular() noexcept = 0;

    // Whether the learner logged in is a teacher (a member of the teachers' group).
    virtual bool esProfesor() = 0;
    // Every learner's values, for the teacher's view of the class.
    virtual std::vector<TFilaAula> aula() = 0;
    // A teacher gives the learner a new password; false when there is no such learner.
    virtual bool restablecer(const std::string& nombre, const std::string& clave) = 0;
    // A teacher removes a learner (made by mistake): the account goes and the name is
    // free again; the server keeps the learner's rows aside. False when there is no such
    // learner; a teacher's account is the administrator's to remove.
    virtual bool borrar(const std::string& nombre) = 0;
    // The keyboard layout the lab gives its new learners ("latam", "es": the database
    // setting "pulsaro.teclado" of `pulsaro-datos aula preparar --teclado`); empty when
    // the lab set none or the server cannot say now.
    virtual std::string tecladoDelAula() { return {}; }

    // Whether the learner logged in still has the first password a teacher gave them (a
    // class list's, on a printed card): their first login asks for one of their own.
    virtual bool clavePorCambiar() { return false; }
    // The learner logged in chooses their own password (the server checks it from now on).
    virtual void cambiarClavePropia(const std::string& /*clave*/) {}

    // The classes the teacher logged in teaches, open ones first; and which of them each
    // of their learners is in (lower case, CP-1252). Empty on a server without classes.
    virtual std::vector<TClaseAula> clases() { return {}; }
    virtual std::vector<std::pair<std::string, std::int64_t>> matriculas() { return {}; }
    // The teacher moves a learner from one of their open classes to another; false when
    // the server did not let them (not their class, or a closed one).
    virtual bool mover(const std::string& /*alumno*/, std::int64_t /*de*/, std::int64_t /*a*/) {
        return false;
    }
    // The teacher creates the learners of a class list, each in one of their open
    // classes, with these first values: all of them in one
    // transaction, or none. False, with `ocupado` set to the name, when a name is taken.
    virtual bool crearEnClase(const std::vector<TAltaClase>& /*alumnos*/,
                              const std::vector<TValor>& /*valores*/, std::string& /*ocupado*/) {
        return false;
    }
};

} // namespace almacen
