#pragma once
// A connection to a PostgreSQL server through libpq, as the store uses it. Every
// statement is named, prepared once per connection and bound; a group of statements
// is sent at once and runs in one transaction (one round trip); every wait on the
// network has a deadline and can be stopped, so the caller decides how long the
// network may hold it up. Texts are UTF-8 on the wire.
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pg {

// The keywords and values of a connection (libpq's own names: host, port, dbname,
// user, password, sslmode...).
class TParametros {
public:
    void poner(const std::string& clave, const std::string& valor); // replaces
    void quitar(const std::string& clave);
    std::string valor(const std::string& clave) const;
    const std::vector<std::pair<std::string, std::string>>& pares() const { return pares_; }

private:
    std::vector<std::pair<std::string, std::string>> pares_;
};

// Why this machine cannot reach a server: libpq (loaded on first use) is missing or too
// old; empty when it can.
QString faltaLibpq();
// Reads a libpq connection string ("postgresql://..." or "host=... dbname=..."); on
// a malformed one, nothing and `error` says why (libpq's own words).
std::optional<TParametros> analizar(const std::string& conexion, QString& error);
// How a message names the server: «host:puerto/base», never with a password.
QString nombreServidor(const TParametros& p);
// The same server and database, as a key for what belongs to it (the outbox).
std::string identidadServidor(const TParametros& p);
// A connection string in URI form for these parameters (the setup tool prints one).
std::string uri(const TParametros& p);

// What kind of failure a server's answer, or its silence, was.
enum class Clase {
    Red,          // no answer, connection lost or server going down: try again later
    Credenciales, // wrong name or password (the server's SCRAM check)
    Rechazo,      // the server refuses this role or this connection (pg_hba, NOLOGIN)
    Permiso,      // the role may not do this (a privilege or row policy)
    Esquema,      // the server lacks a table or function this program needs
    Datos,        // a value the server will not take
    Propio,       // a refusal raised by Pulsaro's own server functions (PU...)
    Otro,
};

struct TFallo {
    Clase clase = Clase::Otro;
    std::string estado; // SQLSTATE, when the server sent one
    QString detalle;    // the server's or libpq's words
    int sentencia = -1; // which statement of the group failed
};

// One bound value: text (UTF-8) or raw bytes (bytea); or SQL NULL.
struct TValor {
    std::string bytes;
    bool binario = false;
    bool nulo = false;
};
TValor texto(const std::string& utf8);
TValor bytes(const std::string& b);
TValor entero(long long v);
TValor real(double v);
TValor logico(bool v);
// A text[] of UTF-8 strings, in PostgreSQL's array literal form.
TValor textos(const std::vector<std::string>& v);
TValor enteros(const std::vector<long long>& v);
double deReal(const std::string& texto);

// A named statement and its values. The name stays the same across versions of the
// program: the outbox keeps groups by name and sends them again later.
struct TOrden {
    std::string nombre;
    std::vector<TValor> valores;
};

// The rows a statement returned, as text (a bytea column as libpq's hex text: see
// deBytea).
struct TFilas {
    int filas = 0;
    int columnas = 0;
    std::vector<std::optional<std::string>> celdas; // row-major
    const std::optional<std::string>& en(int fila, int columna) const {
        return celdas[std::size_t(fila * columnas + columna)];
    }
};
std::string deBytea(const std::string& hex);

// The SQL text of a statement name; nullptr for a name the program does not know.
using TCatalogo = std::function<const char*(const std::string& nombre)>;

class TConexion {
public:
    ~TConexion();
    TConexion(const TConexion&) = delete;
    TConexion& operator=(const TConexion&) = delete;

    // Connects within `ms` milliseconds (and libpq's connect_timeout); nullptr and
    // `fallo` when it cannot. `detener`, when set, ends the wait early.
    static std::unique_ptr<TConexion> abrir(const TParametros& p, TCatalogo catalogo, int ms, TFallo& fallo,
                                            const std::atomic<bool>* detener = nullptr);

    // Sends the statements together; they run as one transaction unless the group
    // itself begins one. Waits at most `ms`. False with `fallo` when any of them fails
    // (the transaction is then undone by the server); with Clase::Red the outcome is
    // unknown and the connection cannot be used again (rota()).
    bool ejecutar(const std::vector<TOrden>& ordenes, std::vector<TFilas>* resultados, int ms, TFallo& fallo,
                  const std::atomic<bool>* detener = nullptr);
    bool rota() const;

    // The SCRAM-SHA-256 verifier of a password (UTF-8), computed here: the password
    // never travels to the server in the clear.
    std::string verificador(const std::string& clave, const std::string& rol);
    // A server setting as the session sees it (SHOW), empty when unset.
    std::string ajuste(const std::string& nombre, int ms, TFallo& fallo);

private:
    TConexion() = default;
    const char* sql(const std::string& nombre) const;
    bool esperar(bool escribir, long long hasta, const std::atomic<bool>* detener);
    void romper(TFallo& fallo, const QString& detalle);
    // The steps of ejecutar(): send every statement (prepared first where this
    // connection has not prepared it yet) and the sync; flush them out; read what comes
    // back, in order, noting each result.
    struct TLectura {
        const std::vector<TOrden>* ordenes = nullptr;
        std::vector<TFilas>* resultados = nullptr;
        // What comes back, in order: a preparation (-1 - i) or a statement's rows (i).
        std::vector<int> esperados;
        bool bien = true;
        TFallo primero; // the first failure, when not bien
    };
    bool enviar(const std::vector<TOrden>& ordenes, std::vector<int>& esperados, TFallo& fallo);
    bool vaciar(long long hasta, const std::atomic<bool>* detener, TFallo& fallo);
    bool leer(TLectura& l, long long hasta, const std::atomic<bool>* detener, TFallo& fallo);
    void anotar(TLectura& l, pg_result* r, int quien);
    static void copiarFilas(pg_result* r, TFilas& f);
    pg_conn* c_ = nullptr;
    TCatalogo catalogo_;
    std::set<std::string> preparadas_;
    bool rota_ = false;
};

// How a failure is classed from its SQLSTATE (empty: no answer at all).
Clase claseDe(const std::string& estado);

// What libpq or the server said, told in Spanish whatever language they speak: a
// phrase for the SQLSTATE (or, without one, for what the connection met), with the
// code after it for the administrator. Pulsaro's own refusals (PU...), written in
// Spanish on the server, keep their words.
QString enCastellano(const std::string& estado, const QString& texto);

} // namespace pg
