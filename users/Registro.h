#pragma once
// The learner store: a hierarchical key/value store per operating-system user,
// offering the registry-like operations the program uses, over a back end
// (users/almacen/Almacen.h; one SQLite file unless the program chose another).
// Key paths use '\' as separator, compare without regard to case (CP-1252 lower
// case), and a trailing separator names the same key. Names and strings are CP-1252.
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace almacen {
class TAlmacen;
class TTareas;
} // namespace almacen
namespace historial {
class TAlmacenHistorial;
}

// A failure of the store. For one value's failure what() is the registry's own message
// ("Invalid data type for 'x'", "Failed to get data for 'x'", "Failed to set data for
// 'x'"); for a failure of the store itself, a Spanish sentence. explicacion() is what a
// learner reads: always Spanish, saying what is wrong with which value.
class ERegistryException : public std::runtime_error {
public:
    enum class Valor { TipoNoValido, SinDatos, NoEscrito };

    explicit ERegistryException(const std::string& mensaje) : std::runtime_error(mensaje) {}
    explicit ERegistryException(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    // motivo: why the store refused, when it said (a full disk, a read-only file...).
    ERegistryException(Valor clase, const std::string& nombre, const QString& motivo = QString());

    QString explicacion() const;

    // The store was held by another program: the same writes may go in once it lets go.
    bool ocupado() const { return ocupado_; }
    ERegistryException& marcarOcupado(bool ocupado = true) {
        ocupado_ = ocupado;
        return *this;
    }

private:
    bool ocupado_ = false;
    bool deValor_ = false;
    Valor clase_ = Valor::SinDatos;
    std::string nombre_; // CP-1252
    QString motivo_;
};

class TRegistry {
public:
    // The program's store: almacen::predeterminado(), by default the current
    // operating-system user's file (rutaAlmacen()).
    TRegistry();
    // A store in the given SQLite file (tests, the backup tool).
    explicit TRegistry(const QString& archivo);
    // A store over that back end (tests, the lab's tools); it must outlive this accessor.
    explicit TRegistry(almacen::TAlmacen& almacen);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Where the current user's store lives: <XDG data>/pulsaro/registro.sqlite3.
    static QString rutaAlmacen();

    bool OpenKey(const std::string& ruta, bool crear);
    bool KeyExists(const std::string& nombre);
    void CloseKey();

    std::string ReadString(const std::string& nombre);
    void WriteString(const std::string& nombre, const std::string& valor);
    std::int32_t ReadInteger(const std::string& nombre);
    void WriteInteger(const std::string& nombre, std::int32_t valor);
    double ReadFloat(const std::string& nombre);
    void WriteFloat(const std::string& nombre, double valor);
    int ReadBinaryData(const std::string& nombre, void* buffer, int tam);
    void WriteBinaryData(const std::string& nombre, const void* buffer, int tam);

    // For the backup tool: what the current key holds.
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();
    // A value of the current key as stored: its registry type number (1 string,
    // 3 binary, 4 number, ...) and its bytes; false when it is absent.
    bool ReadRaw(const std::string& nombre, int& tipo, std::string& datos);
    // Stores bytes under any type number, replacing a value of that name.
    void WriteRaw(const std::string& nombre, int tipo, const std::string& datos);
    // Every key from the current one down, depth first in the order of creation, each
    // made the current key while `visitar` runs with its names below the first one.
    // Each key is visited once, however its names read: a key without a name, with a
    // separator in it or named like a sibling, a loop of parents or more than
    // maxNiveles levels is damage, and throws in Spanish (`inicio` names the first key
    // in the message). The current key is the first one again afterwards.
    static constexpr std::size_t maxNiveles = 512;
    void WalkKeys(const std::string& inicio,
                  const std::function<void(const std::vector<std::string>& ruta)>& visitar);

    // The learners' history kept in the same store, in tables of its own; its writes
    // join a Transaccion in progress. Fails with historial::EHistorial, never with
    // this store's own exceptions, once the store itself could be opened.
    historial::TAlmacenHistorial& historial();
    // The learners' own goals in the same store (none in a store without them); its
    // writes join a Transaccion in progress too.
    almacen::TTareas* tareas();

    // Makes every write of this store between its creation and confirmar() one
    // transaction: all of them land, or (destroyed unconfirmed) none does.
    // Keys created meanwhile belong to it too. One at a time per store file.
    // With lectura set it is a read snapshot instead: other copies of the program
    // may still write, and every read sees the store as it was when it began.
    class Transaccion {
    public:
        explicit Transaccion(TRegistry& r, bool lectura = false);
        ~Transaccion();
        Transaccion(const Transaccion&) = delete;
        Transaccion& operator=(const Transaccion&) = delete;
        void confirmar();

    private:
        TRegistry& r_;
        bool abierta_ = false;
    };

private:
    struct Impl;
    Impl* d;
};
