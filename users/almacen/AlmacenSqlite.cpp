#include "users/almacen/AlmacenSqlite.h"
#include "core/Codec.h"
#include "core/Depuracion.h"
#include "core/Sistema.h"
#include "users/almacen/ArchivoSqlite.h"
#include "users/almacen/ErroresSqlite.h"
#include "users/almacen/HistorialSqlite.h"
#include "users/almacen/Sqlite.h"
#include "users/almacen/TareasSqlite.h"
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace almacen {
namespace {

// The schema, one step per version: a store's PRAGMA user_version counts the steps it
// has had. New data comes as a new step at the end, run inside one transaction with
// the version change; a step, once released, never changes.
const char* const pasosEsquema[] = {
    // 1: keys and their values.
    "CREATE TABLE IF NOT EXISTS clave(id INTEGER PRIMARY KEY, padre INTEGER NOT NULL,"
    " nombre TEXT NOT NULL, nombre_min TEXT NOT NULL, UNIQUE(padre, nombre_min));"
    "CREATE TABLE IF NOT EXISTS valor(clave INTEGER NOT NULL REFERENCES clave(id),"
    " nombre TEXT NOT NULL, nombre_min TEXT NOT NULL, tipo INTEGER NOT NULL, datos BLOB NOT NULL,"
    " PRIMARY KEY(clave, nombre_min));",
    // 2: the learners' history (HistorialSqlite.cpp): attempts, and per learner the
    // figures of each expected character and of each expected -> typed pair.
    "CREATE TABLE IF NOT EXISTS intento(id INTEGER PRIMARY KEY, alumno TEXT NOT NULL,"
    " fecha INTEGER NOT NULL, origen INTEGER NOT NULL, leccion INTEGER NOT NULL, archivo TEXT NOT NULL,"
    " dificultad INTEGER NOT NULL, aciertos INTEGER NOT NULL, errores INTEGER NOT NULL,"
    " segundos INTEGER NOT NULL, pulsaciones REAL NOT NULL, puntuacion REAL NOT NULL,"
    " superada INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS intento_alumno ON intento(alumno, id);"
    "CREATE TABLE IF NOT EXISTS tecla(alumno TEXT NOT NULL, caracter INTEGER NOT NULL,"
    " aciertos INTEGER NOT NULL, errores INTEGER NOT NULL, ms INTEGER NOT NULL, muestras INTEGER NOT NULL,"
    " PRIMARY KEY(alumno, caracter)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS confusion(alumno TEXT NOT NULL, esperado INTEGER NOT NULL,"
    " tecleado INTEGER NOT NULL, veces INTEGER NOT NULL,"
    " PRIMARY KEY(alumno, esperado, tecleado)) WITHOUT ROWID;",
    // 3: the keyboard layout of each attempt; the attempts before it were all made on
    // Spain's keyboard, the only one the program had.
    "ALTER TABLE intento ADD COLUMN teclado TEXT NOT NULL DEFAULT 'es';",
    // 4: the goals each learner sets for themself (TareasSqlite.cpp); the codes are
    // those of stats/Metas.h, the date ISO (YYYY-MM-DD) or NULL.
    "CREATE TABLE IF NOT EXISTS objetivo(id INTEGER PRIMARY KEY, alumno TEXT NOT NULL, tipo TEXT NOT NULL,"
    " desde INTEGER NOT NULL, hasta INTEGER NOT NULL, leccion INTEGER NOT NULL, medida TEXT NOT NULL,"
    " cifra REAL NOT NULL, aciertos REAL NOT NULL, limite TEXT);"
    "CREATE INDEX IF NOT EXISTS objetivo_alumno ON objetivo(alumno, id);",
};
constexpr int versionEsquema = int(std::size(pasosEsquema));

[[noreturn]] void fallo(const QString& mensaje) {
    qCWarning(depAlmacen, "%s", qUtf8Printable(mensaje));
    throw ERegistryException(mensaje.toStdString());
}

// Names live in the database as UTF-8 so that sqlite3 shows them readably.
using cp1252::aUtf8;
using cp1252::minUtf8;
std::string deUtf8(const unsigned char* texto, int n) {
    return cp1252::deUtf8(std::string_view(reinterpret_cast<const char*>(texto), std::size_t(n)));
}

} // namespace

QString explicacionSqlite(int codigo, int errorSistema, const QString& archivo) {
    switch (codigo & 0xFF) {
    case SQLITE_NOTADB:
        return QStringLiteral("El archivo del almacén «%1» no es una base de datos de Pulsaro. "
                              "No se ha modificado; muévelo a otro sitio para empezar un almacén nuevo.")
            .arg(archivo);
    case SQLITE_CORRUPT:
        return QStringLiteral("El almacén «%1» está dañado. No se ha modificado; "
                              "guarda una copia y muévelo a otro sitio para empezar uno nuevo.")
            .arg(archivo);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral(
                   "El almacén «%1» está ocupado por otro programa. Inténtalo de nuevo en un momento.")
            .arg(archivo);
    default: break;
    }
    const QString porque = erroressqlite::motivo(codigo, errorSistema);
    switch (codigo & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        if (errorSistema == ENOSPC || errorSistema == EDQUOT || (codigo & 0xFF) == SQLITE_FULL)
            return QStringLiteral("No queda espacio en el disco para el almacén «%1»: libera espacio y "
                                  "vuelve a intentarlo.")
                .arg(archivo);
        if (errorSistema == EROFS)
            return QStringLiteral("El disco del almacén «%1» es de solo lectura: ahí no se puede guardar "
                                  "nada.")
                .arg(archivo);
        if ((codigo & 0xFF) != SQLITE_IOERR)
            return QStringLiteral("No se puede escribir en el almacén «%1» (%2). "
                                  "Comprueba los permisos del archivo y de su carpeta.")
                .arg(archivo, porque);
        return QStringLiteral("No se puede leer o escribir el almacén «%1»: %2.").arg(archivo, porque);
    default: return QStringLiteral("No se puede usar el almacén «%1»: %2.").arg(archivo, porque);
    }
}

namespace {

QString explicacion(int codigo, const QString& archivo, sqlite3* db = nullptr) {
    return explicacionSqlite(codigo, db ? sqlite3_system_errno(db) : 0, archivo);
}

[[noreturn]] void falloCodigo(int codigo, const QString& archivo, sqlite3* db = nullptr) {
    qCWarning(depAlmacen, "SQLite %d %s %s %s", codigo, sqlite3_errstr(codigo), db ? sqlite3_errmsg(db) : "",
              qUtf8Printable(archivo));
    throw ERegistryException(explicacion(codigo, archivo, db).toStdString())
        .marcarOcupado(erroressqlite::ocupado(codigo));
}

int ejecutar(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

QString sinModificar(const QString& archivo, const QString& porque) {
    return QStringLiteral("El almacén «%1» %2. No se ha modificado.").arg(archivo, porque);
}

// The folder and the file, made ready before SQLite sees them. A new folder is made
// 0700 and a new file 0600, so the learners' data is never readable by other users of
// the machine. Nothing is ever done through a symbolic link, and an existing file is
// only looked at here: it is made private once it is known to be a store of ours
// (hacerPrivado). A short file that cannot be a database is refused, not taken for
// an empty one.
void prepararArchivo(const QString& archivo) {
    const QString carpeta = QFileInfo(archivo).absolutePath();
    if (const int error = sqlite::crearCarpeta(carpeta); error == EEXIST)
        fallo(QStringLiteral(
                  "No se puede crear la carpeta del almacén «%1»: ya existe un archivo con ese nombre.")
                  .arg(carpeta));
    else if (error)
        fallo(QStringLiteral("No se puede crear la carpeta del almacén «%1»: %2.")
                  .arg(carpeta, sistema::motivo(error)));
    const QByteArray archivo8 = QFile::encodeName(archivo);
    const int creado = sqlite::crearPrivado(archivo);
    if (creado == 0)
        return;
    if (creado != EEXIST)
        fallo(QStringLiteral("No se puede crear el almacén «%1»: %2. Comprueba los permisos de la carpeta.")
                  .arg(archivo, sistema::motivo(creado)));
    struct stat st;
    if (::lstat(archivo8.constData(), &st) != 0)
        fallo(QStringLiteral("No se puede abrir el almacén «%1»: %2.").arg(archivo, sistema::motivo(errno)));
    if (S_ISLNK(st.st_mode))
        fallo(sinModificar(archivo, QStringLiteral("es un enlace simbólico, y Pulsaro no sigue enlaces para "
                                                   "no cambiar otro archivo; pon ahí el archivo mismo")));
    if (!S_ISREG(st.st_mode))
        fallo(sinModificar(archivo, QStringLiteral("no es un archivo normal")));
    if (st.st_size == 0)
        return; // SQLite makes an empty file a database, as it does a new one
    // Every SQLite database begins with these 16 bytes, in a page of 512 bytes or more.
    static const char cabecera[] = "SQLite format 3";
    char leida[sizeof cabecera] = {};
    const int fd = ::open(archivo8.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool esBase = fd >= 0 && ::read(fd, leida, sizeof leida) == ssize_t(sizeof leida) &&
                        std::memcmp(leida, cabecera, sizeof cabecera) == 0 && st.st_size >= 512;
    if (fd >= 0)
        ::close(fd);
    if (!esBase)
        fallo(explicacion(SQLITE_NOTADB, archivo));
}

// A file recognised as a store of ours, and its journal files, made private again
// should a copy tool have left them readable by others: only regular files of this
// user, reached without following links. The connection is open by then, and closing
// any ordinary descriptor of its files would drop SQLite's locks on them for the whole
// process: these are O_PATH descriptors, which hold no locks, and the mode is changed
// through /proc.
void hacerPrivado(const QString& archivo) {
    for (const QString& ruta :
         QStringList{archivo, archivo + QStringLiteral("-wal"), archivo + QStringLiteral("-shm")})
        sqlite::hacerPrivado(ruta);
}

class TAlmacenSqlite;

// One use of one of the store's cached statements (users/almacen/Sqlite.h).
struct Uso : sqlite::TUso {
    Uso(TAlmacenSqlite& a, const char* sql);
};

class TAlmacenSqlite final : public TAlmacen {
public:
    TAlmacenSqlite(sqlite3* db, QString archivo) : db(db), archivo(std::move(archivo)) {}
    ~TAlmacenSqlite() override {
        historial_.reset(); // its statements go before the database closes
        tareas_.reset();
        sentencias.vaciar();
        sqlite3_close_v2(db);
    }
    TAlmacenSqlite(const TAlmacenSqlite&) = delete;
    TAlmacenSqlite& operator=(const TAlmacenSqlite&) = delete;

    sqlite3* const db;
    const QString archivo;

    // A prepared statement, kept for the life of the connection.
    sqlite3_stmt* sentencia(const char* sql) {
        int rc = SQLITE_OK;
        sqlite3_stmt* s = sentencias.sentencia(db, sql, rc);
        if (!s)
            falloCodigo(rc, archivo, db);
        return s;
    }

    [[noreturn]] void falloAlmacen(int rc) { falloCodigo(rc, archivo, db); }

    void comprobarEsquema();

    Id hijo(Id padre, const std::string& nombre) override {
        Uso u(*this, "SELECT id FROM clave WHERE padre = ?1 AND nombre_min = ?2");
        u.entero(1, padre).texto(2, minUtf8(nombre));
        const int rc = u.paso();
        if (rc == SQLITE_ROW)
            return sqlite3_column_int64(u.s, 0);
        if (rc != SQLITE_DONE)
            falloAlmacen(rc);
        return 0;
    }

    Id crearHijo(Id padre, const std::string& nombre) override {
        Uso u(*this, "INSERT INTO clave(padre, nombre, nombre_min) VALUES(?1, ?2, ?3)");
        u.entero(1, padre).texto(2, aUtf8(nombre)).texto(3, minUtf8(nombre));
        const int rc = u.paso();
        if (rc != SQLITE_DONE)
            falloAlmacen(rc);
        return sqlite3_last_insert_rowid(db);
    }

    std::vector<Subclave> hijos(Id padre) override {
        Uso u(*this, "SELECT id, nombre FROM clave WHERE padre = ?1 ORDER BY id");
        u.entero(1, padre);
        std::vector<Subclave> r;
        int rc;
        while ((rc = u.paso()) == SQLITE_ROW)
            r.push_back({sqlite3_column_int64(u.s, 0),
                         deUtf8(sqlite3_column_text(u.s, 1), sqlite3_column_bytes(u.s, 1))});
        if (rc != SQLITE_DONE)
            falloAlmacen(rc);
        return r;
    }

    std::vector<std::string> valores(Id clave) override {
        Uso u(*this, "SELECT nombre FROM valor WHERE clave = ?1 ORDER BY rowid");
        u.entero(1, clave);
        std::vector<std::string> r;
        int rc;
        while ((rc = u.paso()) == SQLITE_ROW)
            r.push_back(deUtf8(sqlite3_column_text(u.s, 0), sqlite3_column_bytes(u.s, 0)));
        if (rc != SQLITE_DONE)
            falloAlmacen(rc);
        return r;
    }

    Lectura leer(Id clave, const std::string& nombre, int& tipo, std::string& datos) override {
        Uso u(*this, "SELECT tipo, datos FROM valor WHERE clave = ?1 AND nombre_min = ?2");
        u.entero(1, clave).texto(2, minUtf8(nombre));
        const int rc = u.paso();
        if (rc == SQLITE_DONE)
            return Lectura::Ausente;
        if (rc != SQLITE_ROW)
            return Lectura::Fallo;
        tipo = sqlite3_column_int(u.s, 0);
        const void* p = sqlite3_column_blob(u.s, 1);
        const int n = sqlite3_column_bytes(u.s, 1);
        datos.assign(static_cast<const char*>(p ? p : ""), std::size_t(n));
        return Lectura::Presente;
    }

    // One statement, so one commit outside a group: the value is either wholly
    // replaced or untouched.
    bool escribir(Id clave, const std::string& nombre, int tipo, const std::string& datos,
                  QString& motivo) override {
        Uso u(*this, "INSERT INTO valor(clave, nombre, nombre_min, tipo, datos) VALUES(?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(clave, nombre_min) DO UPDATE SET nombre = excluded.nombre, "
                     "tipo = excluded.tipo, datos = excluded.datos");
        u.entero(1, clave).texto(2, aUtf8(nombre)).texto(3, minUtf8(nombre));
        u.entero(4, tipo).datos(5, datos);
        const int rc = u.paso();
        if (rc == SQLITE_DONE)
            return true;
        switch (rc & 0xFF) {
        case SQLITE_CONSTRAINT:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE: break; // the value itself
        default: motivo = explicacion(rc, archivo, db);
        }
        return false;
    }

    bool enTransaccion() override { return sqlite3_get_autocommit(db) == 0; }

    void empezar(bool lectura) override {
        // IMMEDIATE: a second copy of the program waits for the whole change, never sees half of it.
        const int rc = ejecutar(db, lectura ? "BEGIN" : "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            falloAlmacen(rc);
    }

    void confirmar() override {
        const int rc = ejecutar(db, "COMMIT");
        if (rc != SQLITE_OK)
            falloAlmacen(rc);
    }

    void deshacer() noexcept override { ejecutar(db, "ROLLBACK"); }

    QString lugar() const override { return archivo; }

    historial::TAlmacenHistorial& historial() override {
        if (!historial_)
            historial_ = std::make_unique<historialsqlite::THistorialSqlite>(db, archivo);
        return *historial_;
    }

    TTareas* tareas() override {
        if (!tareas_)
            tareas_ = std::make_unique<tareassqlite::TTareasSqlite>(db, archivo);
        return tareas_.get();
    }

private:
    sqlite::TCache sentencias;
    std::unique_ptr<historialsqlite::THistorialSqlite> historial_;
    std::unique_ptr<tareassqlite::TTareasSqlite> tareas_;

    int leerEntero(const char* sql) {
        Uso u(*this, sql);
        const int rc = u.paso();
        if (rc != SQLITE_ROW)
            falloAlmacen(rc);
        return sqlite3_column_int(u.s, 0);
    }
    void comprobarTablas();
    void actualizar(int desde);
};

Uso::Uso(TAlmacenSqlite& a, const char* sql) : sqlite::TUso(a.sentencia(sql)) {}

void TAlmacenSqlite::comprobarTablas() {
    for (const char* sql : {"SELECT id, padre, nombre, nombre_min FROM clave LIMIT 0",
                            "SELECT clave, nombre, nombre_min, tipo, datos FROM valor LIMIT 0"}) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK)
            fallo(QStringLiteral("El almacén «%1» está dañado: le faltan tablas o columnas. "
                                 "No se ha modificado.")
                      .arg(archivo));
    }
}

// Brings the schema up to this version in one transaction. Two copies starting
// together: the second waits here and finds the steps made.
void TAlmacenSqlite::actualizar(int desde) {
    int rc = ejecutar(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        falloAlmacen(rc);
    int version = desde;
    try {
        Uso u(*this, "PRAGMA user_version");
        if (u.paso() == SQLITE_ROW)
            version = sqlite3_column_int(u.s, 0);
    } catch (...) {
        deshacer();
        throw;
    }
    if (version < 0 || version > versionEsquema) { // changed by someone else meanwhile
        deshacer();
        fallo(sinModificar(archivo, QStringLiteral("no es de esta versión de Pulsaro")));
    }
    for (int paso = version; rc == SQLITE_OK && paso < versionEsquema; ++paso)
        rc = ejecutar(db, pasosEsquema[paso]);
    if (rc == SQLITE_OK && version < versionEsquema) // a number of ours, never text from outside
        rc = ejecutar(db, ("PRAGMA user_version = " + std::to_string(versionEsquema)).c_str());
    if (rc == SQLITE_OK)
        rc = ejecutar(db, "COMMIT");
    if (rc != SQLITE_OK) {
        deshacer();
        falloAlmacen(rc);
    }
}

// Checks that the file is a store of this program, creating the tables in a fresh
// one. Only reads until the file is known to be ours: a foreign or damaged file is
// never written to.
void TAlmacenSqlite::comprobarEsquema() {
    const int tablas = leerEntero("SELECT count(*) FROM sqlite_master");
    const int version = leerEntero("PRAGMA user_version");
    if (version > versionEsquema)
        fallo(QStringLiteral("El almacén «%1» es de una versión más nueva de Pulsaro. "
                             "No se ha modificado.")
                  .arg(archivo));
    if (version < 0)
        fallo(QStringLiteral("El archivo «%1» es una base de datos de otro programa, no un almacén de "
                             "Pulsaro. No se ha modificado.")
                  .arg(archivo));
    if (version == 0 && tablas != 0)
        fallo(QStringLiteral("El archivo «%1» es una base de datos de otro programa, no un almacén de "
                             "Pulsaro. No se ha modificado.")
                  .arg(archivo));
    if (version > 0)
        comprobarTablas();
    // Changing the journal takes the whole file: two copies opening a new store at the
    // same moment meet here, and SQLite answers busy without waiting, so this waits.
    int rc = ejecutar(db, "PRAGMA journal_mode = WAL");
    for (int esperado = 0; (rc & 0xFF) == SQLITE_BUSY && esperado < espera(); esperado += 10) {
        sqlite3_sleep(10);
        rc = ejecutar(db, "PRAGMA journal_mode = WAL");
    }
    if (rc == SQLITE_OK)
        rc = ejecutar(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK)
        falloAlmacen(rc);
    if (version == 0) {
        actualizar(version);
        comprobarTablas();
    } else if (version < versionEsquema) {
        // A store of an older program that cannot take the new steps now (read-only,
        // busy, a full disk) is used as it is: its keys and values work as they did,
        // and only what the new steps hold (the history) says it cannot be kept.
        try {
            actualizar(version);
        } catch (const ERegistryException&) {}
    }
}

std::map<QString, std::unique_ptr<TAlmacenSqlite>>& abiertos() {
    static std::map<QString, std::unique_ptr<TAlmacenSqlite>> mapa;
    return mapa;
}

} // namespace

TAlmacen& sqlite(const QString& archivo) {
    auto& mapa = abiertos();
    auto it = mapa.find(archivo);
    if (it != mapa.end())
        return *it->second;
    prepararArchivo(archivo);
    int rc = SQLITE_OK, errorSistema = 0;
    // A second running copy waits for the first, a moment.
    sqlite3* db = sqlite::abrir(archivo, espera(), rc, errorSistema);
    if (!db)
        throw ERegistryException(explicacionSqlite(rc, errorSistema, archivo).toStdString())
            .marcarOcupado(erroressqlite::ocupado(rc));
    auto a = std::make_unique<TAlmacenSqlite>(db, archivo);
    a->comprobarEsquema(); // throws, and the connection closes, if the file is not usable
    hacerPrivado(archivo);
    return *mapa.emplace(archivo, std::move(a)).first->second;
}

void olvidar(const QString& archivo) { abiertos().erase(archivo); }

} // namespace almacen
