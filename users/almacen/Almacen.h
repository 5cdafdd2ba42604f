#pragma once
// What lies under TRegistry: a back end that keeps a tree of keys, each with named,
// typed values, and makes groups of writes whole. TRegistry turns paths into keys and
// numbers into bytes; a back end only stores and fetches. There are two: the SQLite
// file of one system user (AlmacenSqlite.h) and a school lab's PostgreSQL server
// (AlmacenPostgres.h, with its outbox in Buzon.h). lugar::usar() (Lugar.h) chooses one
// at start-up with usarPredeterminado(), and no window knows which is in use.
#include "users/Registro.h"
#include "users/almacen/AlmacenHistorial.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace almacen {

// Value types, numbered as the Windows registry numbers them: the store keeps these
// numbers and registry editor files write them.
enum Tipo : int {
    tipoCadena = 1,
    tipoCadenaExpandible = 2,
    tipoBinario = 3,
    tipoEntero = 4,
    tipoMultiCadena = 7,
};

// n bytes of v, lowest first, as the store keeps numbers, floats and colours.
void ponerLE(unsigned char* b, std::uint64_t v, int n);
std::uint64_t leerLE(const unsigned char* b, int n);
// The bytes the registry's writes store: a string with its terminating zero, a 32-bit
// number, a double (8 bytes of binary data).
std::string bytesCadena(const std::string& texto);
std::string bytesEntero(std::int32_t v);
std::string bytesReal(double v);
// A stored value as the registry's reads deliver it: a 32-bit number from 4 bytes of
// type tipoEntero, a double from 8 bytes of binary data; nothing otherwise.
std::optional<std::int32_t> comoEntero(int tipo, const std::string& datos);
std::optional<double> comoReal(int tipo, const std::string& datos);

// A key of the back end; 0 is the root, which holds no values.
using Id = std::int64_t;

struct Subclave {
    Id id;
    std::string nombre; // CP-1252, as first written
};

enum class Lectura { Presente, Ausente, Fallo };

class TCuentas; // users/almacen/Cuentas.h
class TTareas;  // users/almacen/Tareas.h

// The storage behind TRegistry. Names are CP-1252 and compare without regard to case
// (cp1252::minusculas); every list comes in the order of creation. A failure of the
// store itself (cannot open, damaged, busy, disk full) throws ERegistryException with
// a Spanish sentence; what TRegistry reports with the registry's own messages comes
// back as a result instead.
class TAlmacen {
public:
    virtual ~TAlmacen() = default;

    // The child of `padre` with that name; 0 when there is none.
    virtual Id hijo(Id padre, const std::string& nombre) = 0;
    // Adds a child, which must not exist yet, and returns it.
    virtual Id crearHijo(Id padre, const std::string& nombre) = 0;
    virtual std::vector<Subclave> hijos(Id padre) = 0;

    virtual std::vector<std::string> valores(Id clave) = 0;
    // Fallo: the value is there but cannot be read.
    virtual Lectura leer(Id clave, const std::string& nombre, int& tipo, std::string& datos) = 0;
    // Replaces or adds a value in one step. False when the store refuses it; `motivo`
    // then says why in Spanish if the store itself is at fault (a full disk, a
    // read-only file), and stays empty if it is the value that was refused.
    virtual bool escribir(Id clave, const std::string& nombre, int tipo, const std::string& datos,
                          QString& motivo) = 0;

    // One group of writes at a time: begun, then confirmed or undone as a whole. A read
    // group (lectura) sees the store as it was when it began and takes no write lock.
    virtual bool enTransaccion() = 0;
    virtual void empezar(bool lectura) = 0;
    virtual void confirmar() = 0; // throws, and stays open, when it cannot be made
    virtual void deshacer() noexcept = 0;
    // Where the data lives (a file, a server), as the messages name it.
    virtual QString lugar() const = 0;

    // The learners' history beside the keys (users/almacen/AlmacenHistorial.h): tables of its
    // own, every row naming its learner; its writes join the group of writes in progress.
    virtual historial::TAlmacenHistorial& historial() = 0;
    // The learners' accounts, when a server keeps them (users/almacen/Cuentas.h); null otherwise.
    virtual TCuentas* cuentas() { return nullptr; }
    // Goals and assignments (users/almacen/Tareas.h); null where the store keeps none.
    virtual TTareas* tareas() { return nullptr; }
};

// The store the program's own operations use (TRegistry()): the SQLite file of the
// operating-system user unless the program has chosen another back end.
TAlmacen& predeterminado();
void usarPredeterminado(std::function<TAlmacen&()> abrir);
// Whether the program chose another back end than the machine's own file.
bool otroPredeterminado();

// Where a store tells the learner something that needs no answer (results kept on this
// machine while the server is away); the windows show it without taking the keyboard.
// Called on the program's main thread.
void ponerAviso(std::function<void(const QString&)> aviso);
void avisar(const QString& texto);

// How long a write waits, in milliseconds, while another program holds the store.
// The program's windows wait only a moment (the default); a command-line tool may
// choose to wait longer, before it first opens the store.
int espera();
void ponerEspera(int milisegundos);

// Where tests interrupt a group of writes: `accion` runs once, right after the n-th
// write to the back end from now on (a value, or a key made). It may throw (a full
// disk) or end the process (a kill). n = 0 disarms it.
void interrumpirTras(int n, std::function<void()> accion);
// Counts one write a back end has made (every back end calls it after each write,
// the history's included), for interrumpirTras.
void escrituraHecha();

} // namespace almacen
