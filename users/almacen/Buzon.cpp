#include "users/almacen/Buzon.h"
#include "users/Registro.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace buzon {

namespace {

void poner32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

bool leer32(const std::string& s, std::size_t& i, std::uint32_t& v) {
    if (i > s.size() || s.size() - i < 4)
        return false;
    v = 0;
    for (int k = 0; k < 4; ++k)
        v |= std::uint32_t(static_cast<unsigned char>(s[i + std::size_t(k)])) << (8 * k);
    i += 4;
    return true;
}

bool leerTrozo(const std::string& s, std::size_t& i, std::string& t) {
    std::uint32_t n = 0;
    if (!leer32(s, i, n) || s.size() - i < n)
        return false;
    t.assign(s, i, n);
    i += n;
    return true;
}

const char* const firma = "PBZ1";

[[noreturn]] void fallo(const QString& m) { throw ERegistryException(m.toStdString()); }

} // namespace

// "PBZ1", the number of statements; for each its name, the number of values, and each
// value as a flag byte (1 null, 2 binary) and its bytes. Lengths are 4 bytes, lowest first.
std::string empaquetar(const std::vector<pg::TOrden>& ordenes) {
    std::string s = firma;
    poner32(s, std::uint32_t(ordenes.size()));
    for (const pg::TOrden& o : ordenes) {
        poner32(s, std::uint32_t(o.nombre.size()));
        s += o.nombre;
        poner32(s, std::uint32_t(o.valores.size()));
        for (const pg::TValor& v : o.valores) {
            s.push_back(char((v.nulo ? 1 : 0) | (v.binario ? 2 : 0)));
            poner32(s, std::uint32_t(v.bytes.size()));
            s += v.bytes;
        }
    }
    return s;
}

bool desempaquetar(const std::string& s, std::vector<pg::TOrden>& ordenes) {
    ordenes.clear();
    if (s.compare(0, 4, firma) != 0)
        return false;
    std::size_t i = 4;
    std::uint32_t n = 0;
    if (!leer32(s, i, n) || n > s.size())
        return false;
    for (std::uint32_t k = 0; k < n; ++k) {
        pg::TOrden o;
        std::uint32_t nv = 0;
        if (!leerTrozo(s, i, o.nombre) || !leer32(s, i, nv) || nv > s.size())
            return false;
        for (std::uint32_t j = 0; j < nv; ++j) {
            if (i >= s.size())
                return false;
            const unsigned char marca = static_cast<unsigned char>(s[i++]);
            pg::TValor v;
            v.nulo = marca & 1;
            v.binario = marca & 2;
            if (!leerTrozo(s, i, v.bytes))
                return false;
            o.valores.push_back(std::move(v));
        }
        ordenes.push_back(std::move(o));
    }
    return i == s.size();
}

TBuzon::TBuzon(QString archivo) : archivo_(std::move(archivo)) {}

TBuzon::~TBuzon() {
    if (db_)
        sqlite3_close_v2(db_);
}

QString TBuzon::rutaPredeterminada() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pulsaro/buzon.sqlite3");
}

bool TBuzon::existe() { return db_ || QFileInfo::exists(archivo_); }

sqlite3* TBuzon::db() {
    if (db_)
        return db_;
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    const QByteArray c8 = QFile::encodeName(carpeta), a8 = QFile::encodeName(archivo_);
    if (!QFileInfo::exists(carpeta)) { // the user's data folder, private as the store's
        QDir().mkpath(QFileInfo(carpeta).absolutePath());
        ::mkdir(c8.constData(), 0700);
    }
    // The file is made private before SQLite writes a byte to it; an existing one is
    // opened without following a link, and must be a plain file of this user.
    int fd = ::open(a8.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(a8.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        fallo(QStringLiteral("No se pueden guardar los resultados en este equipo («%1»): %2.")
                  .arg(archivo_, fd < 0 ? QString::fromLocal8Bit(std::strerror(e))
                                        : QStringLiteral("no es un archivo de este usuario")));
    }
    if (st.st_mode & 077)
        ::fchmod(fd, 0600);
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(a8.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // FULL: a group the learner was told is kept survives a power cut too.
        rc = sqlite3_exec(db,
                          "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                          "CREATE TABLE IF NOT EXISTS grupo(orden INTEGER PRIMARY KEY AUTOINCREMENT,"
                          " id TEXT NOT NULL UNIQUE, servidor TEXT NOT NULL, alumno TEXT NOT NULL,"
                          " ordenes BLOB NOT NULL, apartado TEXT)",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString m = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        fallo(QStringLiteral("No se pueden guardar los resultados en este equipo («%1»): %2.")
                  .arg(archivo_, m));
    }
    db_ = db;
    return db_;
}

namespace {

// One statement, bound and stepped; finalized when done.
class Sentencia {
public:
    Sentencia(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Sentencia() { sqlite3_finalize(s); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    Sentencia& texto(int i, const std::string& t) {
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Sentencia& blob(int i, const std::string& b) {
        sqlite3_bind_blob(s, i, b.empty() ? "" : b.data(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    std::string columna(int i) const {
        const void* p = sqlite3_column_blob(s, i);
        return std::string(static_cast<const char*>(p ? p : ""), std::size_t(sqlite3_column_bytes(s, i)));
    }
    sqlite3_stmt* s = nullptr;
};

} // namespace

void TBuzon::guardar(const TGrupo& g) {
    std::lock_guard<std::recursive_mutex> l(m_);
    Sentencia s(db(), "INSERT INTO grupo(id, servidor, alumno, ordenes) VALUES(?1, ?2, ?3, ?4)");
    s.texto(1, g.id).texto(2, g.servidor).texto(3, g.alumno).blob(4, empaquetar(g.ordenes));
    if (sqlite3_step(s.s) != SQLITE_DONE)
        fallo(QStringLiteral("No se pueden guardar los resultados en este equipo («%1»): %2.")
                  .arg(archivo_, QString::fromUtf8(sqlite3_errmsg(db_))));
}

std::vector<TGrupo> TBuzon::pendientes(const std::string& servidor, const std::string& alumno) {
    std::lock_guard<std::recursive_mutex> l(m_);
    std::vector<TGrupo> r;
    if (!existe())
        return r;
    Sentencia s(db(), "SELECT id, ordenes FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NULL"
                      " ORDER BY orden");
    s.texto(1, servidor).texto(2, alumno);
    while (sqlite3_step(s.s) == SQLITE_ROW) {
        TGrupo g{s.columna(0), servidor, alumno, {}};
        if (!desempaquetar(s.columna(1), g.ordenes)) {
            apartar(g.id, QStringLiteral("el grupo guardado está dañado"));
            continue;
        }
        r.push_back(std::move(g));
    }
    return r;
}

std::size_t TBuzon::cuantos(const std::string& servidor, const std::string& alumno) {
    std::lock_guard<std::recursive_mutex> l(m_);
    if (!existe())
        return 0;
    Sentencia s(db(), "SELECT count(*) FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NULL");
    s.texto(1, servidor).texto(2, alumno);
    return sqlite3_step(s.s) == SQLITE_ROW ? std::size_t(sqlite3_column_int64(s.s, 0)) : 0;
}

std::size_t TBuzon::apartados(const std::string& servidor, const std::string& alumno) {
    std::lock_guard<std::recursive_mutex> l(m_);
    if (!existe())
        return 0;
    Sentencia s(db(),
                "SELECT count(*) FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NOT NULL");
    s.texto(1, servidor).texto(2, alumno);
    return sqlite3_step(s.s) == SQLITE_ROW ? std::size_t(sqlite3_column_int64(s.s, 0)) : 0;
}

std::vector<std::string> TBuzon::alumnos(const std::string& servidor) {
    std::lock_guard<std::recursive_mutex> l(m_);
    std::vector<std::string> r;
    if (!existe())
        return r;
    Sentencia s(db(),
                "SELECT DISTINCT alumno FROM grupo WHERE servidor = ?1 AND apartado IS NULL ORDER BY 1");
    s.texto(1, servidor);
    while (sqlite3_step(s.s) == SQLITE_ROW)
        r.push_back(s.columna(0));
    return r;
}

void TBuzon::quitar(const std::string& id) {
    std::lock_guard<std::recursive_mutex> l(m_);
    Sentencia s(db(), "DELETE FROM grupo WHERE id = ?1");
    s.texto(1, id);
    sqlite3_step(s.s);
}

void TBuzon::apartar(const std::string& id, const QString& motivo) {
    std::lock_guard<std::recursive_mutex> l(m_);
    Sentencia s(db(), "UPDATE grupo SET apartado = ?2 WHERE id = ?1");
    const QByteArray m = motivo.toUtf8();
    s.texto(1, id).texto(2, std::string(m.constData(), std::size_t(m.size())));
    sqlite3_step(s.s);
}

} // namespace buzon
