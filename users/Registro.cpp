#include "users/Registro.h"
#include "core/Codec.h"
#include "users/HistorialSqlite.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1: keys and values. 2: the learners' history beside them (HistorialSqlite.h).
constexpr int versionEsquema = 2;

// Value types, numbered as the Windows registry numbers them.
constexpr int tipoCadena = 1;
constexpr int tipoCadenaExpandible = 2;
constexpr int tipoBinario = 3;
constexpr int tipoEntero = 4;

const char* const sqlEsquema =
    "CREATE TABLE IF NOT EXISTS clave(id INTEGER PRIMARY KEY, padre INTEGER NOT NULL,"
    " nombre TEXT NOT NULL, nombre_min TEXT NOT NULL, UNIQUE(padre, nombre_min));"
    "CREATE TABLE IF NOT EXISTS valor(clave INTEGER NOT NULL REFERENCES clave(id),"
    " nombre TEXT NOT NULL, nombre_min TEXT NOT NULL, tipo INTEGER NOT NULL, datos BLOB NOT NULL,"
    " PRIMARY KEY(clave, nombre_min));";

[[noreturn]] void fallo(const QString& mensaje) { throw ERegistryException(mensaje.toStdString()); }

// Names live in the database as UTF-8 so that sqlite3 shows them readably.
std::string aUtf8(const std::string& cp) {
    const QByteArray b = cp1252::aQString(cp).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}
std::string deUtf8(const unsigned char* texto, int n) {
    return cp1252::deQString(QString::fromUtf8(reinterpret_cast<const char*>(texto), n));
}

// The registry's own messages, in English as the learner's program has always shown them.
[[noreturn]] void falloValor(const char* prefijo, const std::string& nombre) {
    throw ERegistryException(std::string(prefijo) + " '" + aUtf8(nombre) + "'");
}
[[noreturn]] void tipoNoValido(const std::string& n) { falloValor("Invalid data type for", n); }
[[noreturn]] void sinDatos(const std::string& n) { falloValor("Failed to get data for", n); }
[[noreturn]] void noEscrito(const std::string& n) { falloValor("Failed to set data for", n); }

QString explicacion(int codigo, const QString& archivo) {
    switch (codigo & 0xFF) {
    case SQLITE_NOTADB:
        return QStringLiteral("El archivo del almacén «%1» no es una base de datos de Pulsaro. "
                              "No se ha modificado; muévalo a otro sitio para empezar un almacén nuevo.")
            .arg(archivo);
    case SQLITE_CORRUPT:
        return QStringLiteral("El almacén «%1» está dañado. No se ha modificado; "
                              "guarde una copia y muévalo a otro sitio para empezar uno nuevo.")
            .arg(archivo);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return QStringLiteral("No se puede escribir en el almacén «%1». "
                              "Compruebe los permisos del archivo y de su carpeta.")
            .arg(archivo);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("El almacén «%1» está ocupado por otro programa. Inténtelo de nuevo.")
            .arg(archivo);
    case SQLITE_FULL:
        return QStringLiteral("No queda espacio en el disco para el almacén «%1».").arg(archivo);
    default:
        return QStringLiteral("No se puede usar el almacén «%1» (%2).")
            .arg(archivo, QString::fromUtf8(sqlite3_errstr(codigo)));
    }
}

// One open database file, shared by every TRegistry of the process that names it:
// the program makes a fresh accessor per operation, and opening the file each time
// would cost more than the operation itself.
class Conexion {
public:
    Conexion(sqlite3* db, QString archivo) : db(db), archivo(std::move(archivo)) {}
    ~Conexion() {
        historial.reset(); // its statements go before the database closes
        for (auto& [sql, s] : sentencias)
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    sqlite3* const db;
    const QString archivo;
    std::unique_ptr<historialsqlite::THistorialSqlite> historial;

    // A prepared statement, kept for the life of the connection.
    sqlite3_stmt* sentencia(const char* sql) {
        auto it = sentencias.find(sql);
        if (it != sentencias.end())
            return it->second;
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            fallo(explicacion(rc, archivo));
        sentencias.emplace(sql, s);
        return s;
    }

    [[noreturn]] void falloAlmacen(int rc) { fallo(explicacion(rc, archivo)); }

private:
    std::map<const char*, sqlite3_stmt*> sentencias; // keyed by the literal's address
};

// Binds and runs one cached statement; resets it when the use ends, so no read
// transaction stays open between operations.
class Uso {
public:
    Uso(Conexion& c, const char* sql) : s(c.sentencia(sql)) {}
    ~Uso() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    Uso(const Uso&) = delete;
    Uso& operator=(const Uso&) = delete;
    Uso& entero(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Uso& texto(int i, const std::string& t) {
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Uso& datos(int i, const void* d, int n) {
        sqlite3_bind_blob(s, i, n ? d : "", n, SQLITE_TRANSIENT);
        return *this;
    }
    int paso() { return sqlite3_step(s); }
    sqlite3_stmt* const s;
};

int ejecutar(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Creates the store file 0600 before SQLite sees it, inside a 0700 folder, so the
// learners' data is never readable by other users of the machine.
void prepararArchivo(const QString& archivo) {
    const QFileInfo info(archivo);
    const QString carpeta = info.absolutePath();
    const QByteArray carpeta8 = QFile::encodeName(carpeta);
    struct stat st;
    if (::stat(carpeta8.constData(), &st) != 0) {
        QDir().mkpath(QFileInfo(carpeta).absolutePath());
        if (::mkdir(carpeta8.constData(), 0700) != 0 && errno != EEXIST)
            fallo(QStringLiteral("No se puede crear la carpeta del almacén «%1»: %2.")
                      .arg(carpeta, QString::fromLocal8Bit(std::strerror(errno))));
        ::chmod(carpeta8.constData(), 0700); // whatever the umask said
    } else if (!S_ISDIR(st.st_mode)) {
        fallo(QStringLiteral(
                  "No se puede crear la carpeta del almacén «%1»: ya existe un archivo con ese nombre.")
                  .arg(carpeta));
    }
    const QByteArray archivo8 = QFile::encodeName(archivo);
    if (::stat(archivo8.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            fallo(QStringLiteral("El almacén «%1» no es un archivo normal.").arg(archivo));
        if (st.st_mode & 077)
            ::chmod(archivo8.constData(), st.st_mode & 0700);
        return;
    }
    const int fd = ::open(archivo8.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        fallo(QStringLiteral("No se puede crear el almacén «%1»: %2. Compruebe los permisos de la carpeta.")
                  .arg(archivo, QString::fromLocal8Bit(std::strerror(errno))));
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

void comprobarTablas(Conexion& c) {
    for (const char* sql : {"SELECT id, padre, nombre, nombre_min FROM clave LIMIT 0",
                            "SELECT clave, nombre, nombre_min, tipo, datos FROM valor LIMIT 0"}) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK)
            fallo(QStringLiteral("El almacén «%1» está dañado: le faltan tablas o columnas. "
                                 "No se ha modificado.")
                      .arg(c.archivo));
    }
}

// Version 1 -> 2: the history tables, in one transaction that touches no key or
// value. A store that cannot take them now (read-only, busy, full) is used as it is:
// the learner logs in and types, and the history says it cannot be kept.
void actualizarA2(Conexion& c) {
    int rc = ejecutar(c.db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return;
    // Looked at again inside the transaction: another copy may have upgraded it.
    int version = 0;
    {
        Uso u(c, "PRAGMA user_version");
        if (u.paso() == SQLITE_ROW)
            version = sqlite3_column_int(u.s, 0);
    }
    if (version == 1) {
        rc = ejecutar(c.db, historialsqlite::sqlTablas);
        if (rc == SQLITE_OK)
            rc = ejecutar(c.db, "PRAGMA user_version = 2");
    }
    if (rc == SQLITE_OK)
        rc = ejecutar(c.db, "COMMIT");
    if (rc != SQLITE_OK)
        ejecutar(c.db, "ROLLBACK");
}

// Checks that the file is a store of this program, creating the tables in a fresh
// one. Only reads until the file is known to be ours: a foreign or damaged file is
// never written to.
void comprobarEsquema(Conexion& c) {
    int tablas = 0;
    {
        Uso u(c, "SELECT count(*) FROM sqlite_master");
        const int rc = u.paso();
        if (rc != SQLITE_ROW)
            c.falloAlmacen(rc);
        tablas = sqlite3_column_int(u.s, 0);
    }
    int version = 0;
    {
        Uso u(c, "PRAGMA user_version");
        const int rc = u.paso();
        if (rc != SQLITE_ROW)
            c.falloAlmacen(rc);
        version = sqlite3_column_int(u.s, 0);
    }
    if (version > versionEsquema)
        fallo(QStringLiteral("El almacén «%1» es de una versión más nueva de Pulsaro. "
                             "No se ha modificado.")
                  .arg(c.archivo));
    if (version == 0 && tablas != 0)
        fallo(QStringLiteral("El archivo «%1» es una base de datos de otro programa, no un almacén de "
                             "Pulsaro. No se ha modificado.")
                  .arg(c.archivo));
    if (version >= 1)
        comprobarTablas(c);
    int rc = ejecutar(c.db, "PRAGMA journal_mode = WAL");
    if (rc == SQLITE_OK)
        rc = ejecutar(c.db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK)
        c.falloAlmacen(rc);
    if (version == 0) {
        // Two copies starting together: the second waits here and finds the tables made.
        rc = ejecutar(c.db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = ejecutar(c.db, sqlEsquema);
        if (rc == SQLITE_OK)
            rc = ejecutar(c.db, historialsqlite::sqlTablas);
        if (rc == SQLITE_OK)
            rc = ejecutar(c.db, "PRAGMA user_version = 2");
        if (rc == SQLITE_OK)
            rc = ejecutar(c.db, "COMMIT");
        if (rc != SQLITE_OK) {
            ejecutar(c.db, "ROLLBACK");
            c.falloAlmacen(rc);
        }
        comprobarTablas(c);
    } else if (version == 1) {
        actualizarA2(c);
    }
}

std::map<QString, std::unique_ptr<Conexion>>& conexiones() {
    static std::map<QString, std::unique_ptr<Conexion>> mapa;
    return mapa;
}

Conexion& abrir(const QString& archivo) {
    auto& mapa = conexiones();
    auto it = mapa.find(archivo);
    if (it != mapa.end())
        return *it->second;
    prepararArchivo(archivo);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        fallo(explicacion(rc, archivo));
    }
    auto c = std::make_unique<Conexion>(db, archivo);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000); // a second running copy waits for the first
    comprobarEsquema(*c);           // throws, and the connection closes, if the file is not usable
    return *mapa.emplace(archivo, std::move(c)).first->second;
}

std::vector<std::string> segmentos(const std::string& ruta) {
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i <= ruta.size()) {
        std::size_t j = ruta.find('\\', i);
        if (j == std::string::npos)
            j = ruta.size();
        if (j > i)
            r.push_back(ruta.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

void ponerLE(unsigned char* b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint64_t leerLE(const unsigned char* b, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return v;
}

} // namespace

struct TRegistry::Impl {
    QString archivo;
    Conexion* conexion = nullptr;
    sqlite3_int64 actual = 0; // 0: the root

    Conexion& c() {
        if (!conexion)
            conexion = &abrir(archivo);
        return *conexion;
    }

    // The id of a child key, 0 when there is none.
    sqlite3_int64 hijo(sqlite3_int64 padre, const std::string& nombre) {
        Uso u(c(), "SELECT id FROM clave WHERE padre = ?1 AND nombre_min = ?2");
        u.entero(1, padre).texto(2, aUtf8(cp1252::minusculas(nombre)));
        const int rc = u.paso();
        if (rc == SQLITE_ROW)
            return sqlite3_column_int64(u.s, 0);
        if (rc != SQLITE_DONE)
            c().falloAlmacen(rc);
        return 0;
    }

    sqlite3_int64 base(const std::string& ruta) const {
        return !ruta.empty() && ruta[0] == '\\' ? 0 : actual;
    }

    // The key at ruta, 0 when some part of it is missing.
    sqlite3_int64 buscar(const std::string& ruta) {
        sqlite3_int64 id = base(ruta);
        for (const auto& parte : segmentos(ruta))
            if ((id = hijo(id, parte)) == 0)
                return 0;
        return id;
    }

    sqlite3_int64 crear(const std::string& ruta) {
        Conexion& cx = c();
        // Inside a Transaccion the keys become part of it, committed or rolled back with it.
        const bool propia = sqlite3_get_autocommit(cx.db) != 0;
        int rc = propia ? ejecutar(cx.db, "BEGIN IMMEDIATE") : SQLITE_OK;
        if (rc != SQLITE_OK)
            cx.falloAlmacen(rc);
        try {
            // Looked up again inside the transaction: another copy may have made part of it.
            sqlite3_int64 id = base(ruta);
            for (const auto& parte : segmentos(ruta)) {
                sqlite3_int64 h = hijo(id, parte);
                if (h == 0) {
                    Uso u(cx, "INSERT INTO clave(padre, nombre, nombre_min) VALUES(?1, ?2, ?3)");
                    u.entero(1, id).texto(2, aUtf8(parte)).texto(3, aUtf8(cp1252::minusculas(parte)));
                    rc = u.paso();
                    if (rc != SQLITE_DONE)
                        cx.falloAlmacen(rc);
                    h = sqlite3_last_insert_rowid(cx.db);
                }
                id = h;
            }
            rc = propia ? ejecutar(cx.db, "COMMIT") : SQLITE_OK;
            if (rc != SQLITE_OK)
                cx.falloAlmacen(rc);
            return id;
        } catch (...) {
            if (propia)
                ejecutar(cx.db, "ROLLBACK");
            throw;
        }
    }

    // Reads a value of the current key; false when it is absent.
    bool leer(const std::string& nombre, int& tipo, std::string& datos) {
        Uso u(c(), "SELECT tipo, datos FROM valor WHERE clave = ?1 AND nombre_min = ?2");
        u.entero(1, actual).texto(2, aUtf8(cp1252::minusculas(nombre)));
        const int rc = u.paso();
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            sinDatos(nombre);
        tipo = sqlite3_column_int(u.s, 0);
        const void* p = sqlite3_column_blob(u.s, 1);
        const int n = sqlite3_column_bytes(u.s, 1);
        datos.assign(static_cast<const char*>(p ? p : ""), std::size_t(n));
        return true;
    }

    // One statement, so one commit: the value is either wholly replaced or untouched.
    void escribir(const std::string& nombre, int tipo, const void* datos, int n) {
        Conexion& cx = c();
        Uso u(cx, "INSERT INTO valor(clave, nombre, nombre_min, tipo, datos) VALUES(?1, ?2, ?3, ?4, ?5) "
                  "ON CONFLICT(clave, nombre_min) DO UPDATE SET nombre = excluded.nombre, "
                  "tipo = excluded.tipo, datos = excluded.datos");
        u.entero(1, actual).texto(2, aUtf8(nombre)).texto(3, aUtf8(cp1252::minusculas(nombre)));
        u.entero(4, tipo).datos(5, datos, n);
        if (u.paso() != SQLITE_DONE)
            noEscrito(nombre);
    }

    std::vector<std::string> nombres(const char* sql) {
        Uso u(c(), sql);
        u.entero(1, actual);
        std::vector<std::string> r;
        int rc;
        while ((rc = u.paso()) == SQLITE_ROW)
            r.push_back(deUtf8(sqlite3_column_text(u.s, 0), sqlite3_column_bytes(u.s, 0)));
        if (rc != SQLITE_DONE)
            c().falloAlmacen(rc);
        return r;
    }
};

TRegistry::TRegistry() : TRegistry(rutaAlmacen()) {}

TRegistry::TRegistry(const QString& archivo) : d(new Impl) {
    d->archivo = QFileInfo(archivo).absoluteFilePath();
}

TRegistry::~TRegistry() { delete d; }

QString TRegistry::rutaAlmacen() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pulsaro/registro.sqlite3");
}

bool TRegistry::OpenKey(const std::string& ruta, bool crear) {
    sqlite3_int64 id = d->buscar(ruta);
    if (id == 0 && !segmentos(ruta).empty()) {
        if (!crear)
            return false;
        id = d->crear(ruta);
    } else if (id == 0) {
        id = d->base(ruta);
    }
    d->actual = id;
    return true;
}

bool TRegistry::KeyExists(const std::string& nombre) {
    if (segmentos(nombre).empty())
        return true;
    return d->buscar(nombre) != 0;
}

void TRegistry::CloseKey() { d->actual = 0; }

std::string TRegistry::ReadString(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    if (!d->leer(nombre, tipo, datos) || datos.empty())
        return std::string();
    if (tipo != tipoCadena && tipo != tipoCadenaExpandible)
        tipoNoValido(nombre);
    const auto cero = datos.find('\0');
    if (cero != std::string::npos)
        datos.resize(cero);
    return datos;
}

void TRegistry::WriteString(const std::string& nombre, const std::string& valor) {
    d->escribir(nombre, tipoCadena, valor.c_str(), int(valor.size()) + 1);
}

std::int32_t TRegistry::ReadInteger(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    if (!d->leer(nombre, tipo, datos) || datos.size() > 4)
        sinDatos(nombre);
    // A short number cannot be delivered whole: refused, not padded with guesses.
    if (tipo != tipoEntero || datos.size() != 4)
        tipoNoValido(nombre);
    return std::int32_t(std::uint32_t(leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4)));
}

void TRegistry::WriteInteger(const std::string& nombre, std::int32_t valor) {
    unsigned char b[4];
    ponerLE(b, std::uint32_t(valor), 4);
    d->escribir(nombre, tipoEntero, b, 4);
}

double TRegistry::ReadFloat(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    if (!d->leer(nombre, tipo, datos) || datos.size() > 8)
        sinDatos(nombre);
    if (tipo != tipoBinario || datos.size() != 8)
        tipoNoValido(nombre);
    const std::uint64_t bits = leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void TRegistry::WriteFloat(const std::string& nombre, double valor) {
    std::uint64_t bits;
    std::memcpy(&bits, &valor, 8);
    unsigned char b[8];
    ponerLE(b, bits, 8);
    d->escribir(nombre, tipoBinario, b, 8);
}

int TRegistry::ReadBinaryData(const std::string& nombre, void* buffer, int tam) {
    int tipo = 0;
    std::string datos;
    if (!d->leer(nombre, tipo, datos))
        return 0;
    const bool binario = tipo != tipoCadena && tipo != tipoCadenaExpandible && tipo != tipoEntero;
    if (!binario || tam < 0 || datos.size() > std::size_t(tam))
        tipoNoValido(nombre);
    if (!datos.empty())
        std::memcpy(buffer, datos.data(), datos.size());
    return int(datos.size());
}

void TRegistry::WriteBinaryData(const std::string& nombre, const void* buffer, int tam) {
    if (tam < 0)
        noEscrito(nombre);
    d->escribir(nombre, tipoBinario, buffer, tam);
}

bool TRegistry::ValueExists(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    return d->leer(nombre, tipo, datos);
}

std::vector<std::string> TRegistry::GetKeyNames() {
    return d->nombres("SELECT nombre FROM clave WHERE padre = ?1 ORDER BY id");
}

std::vector<std::string> TRegistry::GetValueNames() {
    return d->nombres("SELECT nombre FROM valor WHERE clave = ?1 ORDER BY rowid");
}

bool TRegistry::ReadRaw(const std::string& nombre, int& tipo, std::string& datos) {
    return d->leer(nombre, tipo, datos);
}

void TRegistry::WriteRaw(const std::string& nombre, int tipo, const std::string& datos) {
    d->escribir(nombre, tipo, datos.data(), int(datos.size()));
}

historial::TAlmacenHistorial& TRegistry::historial() {
    Conexion& cx = d->c();
    if (!cx.historial)
        cx.historial = std::make_unique<historialsqlite::THistorialSqlite>(cx.db, cx.archivo);
    return *cx.historial;
}

TRegistry::Transaccion::Transaccion(TRegistry& r, bool lectura) : r_(r) {
    Conexion& cx = r_.d->c();
    if (sqlite3_get_autocommit(cx.db) == 0)
        fallo(QStringLiteral("El almacén «%1» ya tiene un cambio en curso.").arg(cx.archivo));
    // IMMEDIATE: a second copy of the program waits for the whole change, never sees half of it.
    const int rc = ejecutar(cx.db, lectura ? "BEGIN" : "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        cx.falloAlmacen(rc);
    abierta_ = true;
}

TRegistry::Transaccion::~Transaccion() {
    if (abierta_)
        ejecutar(r_.d->c().db, "ROLLBACK");
}

void TRegistry::Transaccion::confirmar() {
    Conexion& cx = r_.d->c();
    const int rc = ejecutar(cx.db, "COMMIT");
    if (rc != SQLITE_OK)
        cx.falloAlmacen(rc); // still open: the destructor rolls it back
    abierta_ = false;
}
