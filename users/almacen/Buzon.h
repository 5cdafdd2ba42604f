#pragma once
// The outbox: groups of writes for the lab's server that could not reach it, kept on
// this machine (an SQLite file of the user's, 0600) until they can be sent. A group
// is kept whole, in order, under the id the server will record when it applies it,
// so sending it twice applies it once. Safe to use from two threads. A file at its
// name that is damaged, read-only, another program's database or no file at all is
// never written into: it is moved aside, the groups that can still be read from it
// go into a fresh outbox, and the learner is told.
#include "users/almacen/Postgres.h"
#include <QString>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace buzon {

struct TGrupo {
    std::string id;       // a UUID
    std::string servidor; // pg::identidadServidor
    std::string alumno;   // the learner, lower case (UTF-8)
    std::vector<pg::TOrden> ordenes;
};

// A group as bytes and back (false for bytes that are not one).
std::string empaquetar(const std::vector<pg::TOrden>& ordenes);
bool desempaquetar(const std::string& bytes, std::vector<pg::TOrden>& ordenes);

class TBuzon {
public:
    // The file is opened (and made) on first use.
    explicit TBuzon(QString archivo);
    ~TBuzon();
    TBuzon(const TBuzon&) = delete;
    TBuzon& operator=(const TBuzon&) = delete;

    // Where the current user's outbox lives: beside the machine's store.
    static QString rutaPredeterminada();
    const QString& archivo() const { return archivo_; }

    // Keeps the group; when this returns, it survives a kill of the program or a
    // power cut. Throws ERegistryException (a Spanish sentence) when it cannot.
    void guardar(const TGrupo& g);
    // The groups of a learner waiting to be sent, oldest first (set aside ones excluded).
    std::vector<TGrupo> pendientes(const std::string& servidor, const std::string& alumno);
    std::size_t cuantos(const std::string& servidor, const std::string& alumno);
    // The learners with groups waiting for this server.
    std::vector<std::string> alumnos(const std::string& servidor);
    // The group reached the server (or was already there).
    void quitar(const std::string& id);
    // The server refused the group for good: kept in the file with the reason, no
    // longer sent, so the groups after it can go.
    void apartar(const std::string& id, const QString& motivo);
    // How many groups were set aside (for the learner's message).
    std::size_t apartados(const std::string& servidor, const std::string& alumno);

    // Where the learner hears that a damaged or foreign file was moved aside (from
    // any thread: the callee hands it to the main thread).
    void alAvisar(std::function<void(const QString&)> aviso);

private:
    // Reading never makes the file: most machines never need one.
    bool existe();
    sqlite3* db();
    sqlite3* abrir(bool nuevo);
    void preparar(sqlite3* db);
    QString nombreApartado() const;
    void apartarArchivo(const QString& porque, bool esNuestro);
    struct Danado {
        int rc;
    };
    // Throws Danado for a damaged file, ERegistryException for any other code but `esperado`.
    void comprobar(int rc, int esperado);
    template <typename F>
    auto conRescate(F&& f) -> decltype(f());
    std::size_t contar(const char* sql, const std::string& servidor, const std::string* alumno);
    QString archivo_;
    sqlite3* db_ = nullptr;
    std::recursive_mutex m_;
    std::function<void(const QString&)> aviso_;
};

} // namespace buzon
