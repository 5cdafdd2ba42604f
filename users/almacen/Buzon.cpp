#include "users/almacen/Buzon.h"
#include "core/Depuracion.h"
#include "core/Sistema.h"
#include "users/Registro.h"
#include "users/almacen/ArchivoSqlite.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/ErroresSqlite.h"
#include "users/almacen/Sqlite.h"
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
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
            if (marca > 3) // no flag of ours: damage, not a value
                return false;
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

void TBuzon::alAvisar(std::function<void(const QString&)> aviso) {
    std::lock_guard<std::recursive_mutex> l(m_);
    aviso_ = std::move(aviso);
}

bool TBuzon::existe() {
    struct stat st;
    return db_ || ::lstat(QFile::encodeName(archivo_).constData(), &st) == 0;
}

namespace {

QString sinBuzon(const QString& archivo, const QString& porque) {
    return QStringLiteral("No se pueden guardar los resultados en este equipo («%1»): %2.")
        .arg(archivo, porque);
}

// A statement of its own, finalized when done (users/almacen/Sqlite.h).
using Sentencia = sqlite::TUso;

// The outbox's one table; a file with anything else is another program's.
const char* const esquema = "CREATE TABLE IF NOT EXISTS grupo(orden INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " id TEXT NOT NULL UNIQUE, servidor TEXT NOT NULL, alumno TEXT NOT NULL,"
                            " ordenes BLOB NOT NULL, apartado TEXT)";

bool danado(int rc) {
    const int p = rc & 0xFF;
    return p == SQLITE_CORRUPT || p == SQLITE_NOTADB;
}

// A row of the outbox as it is kept.
struct Fila {
    std::string id, servidor, alumno, ordenes;
    std::optional<std::string> apartado;
};

// Whatever rows of a damaged outbox can still be read: in order until the damage,
// and from the end back to it, each kept once.
std::vector<Fila> rescatar(const QByteArray& ruta) {
    std::vector<Fila> filas;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return filas;
    }
    std::set<std::string> vistos;
    for (const char* sql :
         {"SELECT id, servidor, alumno, ordenes, apartado FROM grupo ORDER BY orden",
          "SELECT id, servidor, alumno, ordenes, apartado FROM grupo ORDER BY orden DESC"}) {
        Sentencia s(db, sql);
        std::vector<Fila> leidas;
        while (s.paso() == SQLITE_ROW) {
            Fila f{s.columna(0), s.columna(1), s.columna(2), s.columna(3), std::nullopt};
            if (!s.nula(4))
                f.apartado = s.columna(4);
            if (!f.id.empty() && vistos.insert(f.id).second)
                leidas.push_back(std::move(f));
        }
        if (std::string(sql).find("DESC") != std::string::npos)
            std::reverse(leidas.begin(), leidas.end());
        filas.insert(filas.end(), leidas.begin(), leidas.end());
    }
    sqlite3_close_v2(db);
    return filas;
}

} // namespace

// A name beside the outbox that nothing has: «buzon.sqlite3.apartado», then .2, .3...
QString TBuzon::nombreApartado() const {
    for (int n = 1;; ++n) {
        const QString r =
            archivo_ + QStringLiteral(".apartado") + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        struct stat st;
        if (::lstat(QFile::encodeName(r).constData(), &st) != 0 && errno == ENOENT)
            return r;
    }
}

// Moves what is at the outbox's name aside, never writing into it (with its journal
// files, if it is one), and starts a fresh outbox with the groups that could be read
// from it. The learner is told, naming both files.
void TBuzon::apartarArchivo(const QString& porque, bool esNuestro) {
    qCWarning(depAlmacen, "buzón apartado: %s %s", qUtf8Printable(archivo_), qUtf8Printable(porque));
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    const QByteArray a8 = QFile::encodeName(archivo_);
    std::vector<Fila> rescatadas;
    if (esNuestro)
        rescatadas = rescatar(a8);
    const QString apartado = nombreApartado();
    const QByteArray ap8 = QFile::encodeName(apartado);
    if (::rename(a8.constData(), ap8.constData()) != 0)
        fallo(sinBuzon(archivo_,
                       QStringLiteral("%1, y no se puede apartar: %2").arg(porque, sistema::motivo(errno))));
    for (const char* fin : {"-wal", "-shm", "-journal"}) {
        struct stat st;
        const QByteArray de = QByteArray(a8 + fin);
        if (::lstat(de.constData(), &st) == 0)
            ::rename(de.constData(), QByteArray(ap8 + fin).constData()); // kept beside it, or left in place
    }
    sqlite3* nueva = abrir(true);
    preparar(nueva);
    std::size_t recuperadas = 0;
    for (const Fila& f : rescatadas) {
        Sentencia s(nueva, "INSERT OR IGNORE INTO grupo(id, servidor, alumno, ordenes, apartado) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
        s.texto(1, f.id).texto(2, f.servidor).texto(3, f.alumno).datos(4, f.ordenes);
        if (f.apartado)
            s.texto(5, *f.apartado);
        else
            s.nulo(5);
        if (s.paso() == SQLITE_DONE)
            ++recuperadas;
    }
    db_ = nueva;
    QString nota =
        QStringLiteral("El buzón de resultados de este equipo «%1» %2: se ha apartado, sin tocarlo, "
                       "como «%3» y se sigue con uno nuevo.")
            .arg(archivo_, porque, apartado);
    if (esNuestro)
        nota += recuperadas == 1
                    ? QStringLiteral(" Se ha recuperado 1 grupo de resultados, que se enviará al servidor.")
                    : QStringLiteral(" Se han recuperado %1 grupos de resultados, que se enviarán al "
                                     "servidor.")
                          .arg(recuperadas);
    if (aviso_)
        aviso_(nota);
}

// Opens the file as it is, or makes it (0600, before SQLite writes a byte). Null with
// `porque` set when what is there is no usable outbox of ours.
sqlite3* TBuzon::abrir(bool nuevo) {
    if (const int e = sqlite::crearPrivado(archivo_); e != 0 && (e != EEXIST || nuevo))
        fallo(sinBuzon(archivo_, sistema::motivo(e)));
    int rc = SQLITE_OK, e = 0;
    sqlite3* db = sqlite::abrir(archivo_, 2000, rc, e);
    if (!db)
        fallo(sinBuzon(archivo_, erroressqlite::motivo(rc, e)));
    return db;
}

sqlite3* TBuzon::db() {
    if (db_)
        return db_;
    // The user's data folder, private as the store's; a folder that cannot be made is
    // told by the opening of the file in it.
    sqlite::crearCarpeta(QFileInfo(archivo_).absolutePath());
    const QByteArray a8 = QFile::encodeName(archivo_);
    // Whatever is at the name that is not a plain file of this user (a folder, a link,
    // a device) is no outbox: it is moved aside, never followed or written into.
    struct stat st;
    if (::lstat(a8.constData(), &st) == 0) {
        if (!sqlite::esNuestro(st)) {
            apartarArchivo(S_ISDIR(st.st_mode)   ? QStringLiteral("es una carpeta")
                           : S_ISLNK(st.st_mode) ? QStringLiteral("es un enlace simbólico")
                           : S_ISREG(st.st_mode) ? QStringLiteral("es de otro usuario")
                                                 : QStringLiteral("no es un archivo normal"),
                           false);
            return db_;
        }
        sqlite::hacerPrivado(archivo_);
    } else if (errno != ENOENT) {
        fallo(sinBuzon(archivo_, sistema::motivo(errno)));
    }
    sqlite3* db = abrir(false);
    // Looked at before anything is written: a file that is not our outbox stays untouched.
    int tablas = 0, ajenas = 0;
    bool sano = true;
    {
        Sentencia s(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        int rc;
        while ((rc = s.paso()) == SQLITE_ROW) {
            ++tablas;
            const std::string t = s.columna(0);
            if (t != "grupo" && t != "sqlite_sequence")
                ++ajenas;
        }
        sano = rc == SQLITE_DONE;
    }
    if (sano) {
        Sentencia s(db, "PRAGMA quick_check");
        sano = s.paso() == SQLITE_ROW && s.columna(0) == "ok";
    }
    if (sano && ajenas == 0 && tablas > 0) {
        Sentencia s(db, "SELECT orden, id, servidor, alumno, ordenes, apartado FROM grupo LIMIT 0");
        if (s.paso() != SQLITE_DONE)
            ++ajenas;
    }
    const bool soloLectura = sqlite3_db_readonly(db, "main") == 1;
    db_ = db;
    if (!sano)
        apartarArchivo(QStringLiteral("está dañado"), true);
    else if (ajenas > 0)
        apartarArchivo(QStringLiteral("es una base de datos de otro programa"), false);
    else if (soloLectura)
        apartarArchivo(QStringLiteral("no se puede escribir (solo lectura)"), true);
    try {
        preparar(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    return db_;
}

void TBuzon::preparar(sqlite3* db) {
    // FULL: a group the learner was told is kept survives a power cut too.
    const int rc = sqlite3_exec(
        db, (std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;") + esquema).c_str(), nullptr,
        nullptr, nullptr);
    if (rc != SQLITE_OK)
        fallo(sinBuzon(archivo_, erroressqlite::motivo(rc, sqlite3_system_errno(db))));
}

// Runs f; if the file turns out damaged while in use, it is moved aside with what can
// be read, and f runs once more on the fresh outbox.
template <typename F>
auto TBuzon::conRescate(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Danado& d) {
        apartarArchivo(QStringLiteral("está dañado"), true);
        try {
            return f();
        } catch (const Danado& otra) {
            fallo(sinBuzon(archivo_, erroressqlite::motivo(otra.rc)));
        }
    }
}

void TBuzon::comprobar(int rc, int esperado) {
    if (rc == esperado)
        return;
    if (danado(rc))
        throw Danado{rc};
    fallo(sinBuzon(archivo_, erroressqlite::motivo(rc, db_ ? sqlite3_system_errno(db_) : 0)));
}

void TBuzon::guardar(const TGrupo& g) {
    std::lock_guard<std::recursive_mutex> l(m_);
    conRescate([&] {
        Sentencia s(db(), "INSERT INTO grupo(id, servidor, alumno, ordenes) VALUES(?1, ?2, ?3, ?4)");
        s.texto(1, g.id).texto(2, g.servidor).texto(3, g.alumno).datos(4, empaquetar(g.ordenes));
        comprobar(s.paso(), SQLITE_DONE);
    });
}

std::vector<TGrupo> TBuzon::pendientes(const std::string& servidor, const std::string& alumno) {
    std::lock_guard<std::recursive_mutex> l(m_);
    if (!existe())
        return {};
    return conRescate([&] {
        std::vector<TGrupo> r;
        std::vector<std::string> danados;
        {
            Sentencia s(
                db(), "SELECT id, ordenes FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NULL"
                      " ORDER BY orden");
            s.texto(1, servidor).texto(2, alumno);
            int rc;
            while ((rc = s.paso()) == SQLITE_ROW) {
                TGrupo g{s.columna(0), servidor, alumno, {}};
                if (!desempaquetar(s.columna(1), g.ordenes))
                    danados.push_back(g.id);
                else
                    r.push_back(std::move(g));
            }
            comprobar(rc, SQLITE_DONE);
        }
        for (const std::string& id : danados)
            apartar(id, QStringLiteral("el grupo guardado está dañado"));
        return r;
    });
}

std::size_t TBuzon::contar(const char* sql, const std::string& servidor, const std::string* alumno) {
    std::lock_guard<std::recursive_mutex> l(m_);
    if (!existe())
        return 0;
    return conRescate([&] {
        Sentencia s(db(), sql);
        s.texto(1, servidor);
        if (alumno)
            s.texto(2, *alumno);
        const int rc = s.paso();
        comprobar(rc, SQLITE_ROW);
        return std::size_t(sqlite3_column_int64(s.s, 0));
    });
}

std::size_t TBuzon::cuantos(const std::string& servidor, const std::string& alumno) {
    return contar("SELECT count(*) FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NULL",
                  servidor, &alumno);
}

std::size_t TBuzon::apartados(const std::string& servidor, const std::string& alumno) {
    return contar("SELECT count(*) FROM grupo WHERE servidor = ?1 AND alumno = ?2 AND apartado IS NOT NULL",
                  servidor, &alumno);
}

std::vector<std::string> TBuzon::alumnos(const std::string& servidor) {
    std::lock_guard<std::recursive_mutex> l(m_);
    if (!existe())
        return {};
    return conRescate([&] {
        std::vector<std::string> r;
        Sentencia s(db(),
                    "SELECT DISTINCT alumno FROM grupo WHERE servidor = ?1 AND apartado IS NULL ORDER BY 1");
        s.texto(1, servidor);
        int rc;
        while ((rc = s.paso()) == SQLITE_ROW)
            r.push_back(s.columna(0));
        comprobar(rc, SQLITE_DONE);
        return r;
    });
}

void TBuzon::quitar(const std::string& id) {
    std::lock_guard<std::recursive_mutex> l(m_);
    conRescate([&] {
        Sentencia s(db(), "DELETE FROM grupo WHERE id = ?1");
        s.texto(1, id);
        comprobar(s.paso(), SQLITE_DONE);
    });
}

void TBuzon::apartar(const std::string& id, const QString& motivo) {
    std::lock_guard<std::recursive_mutex> l(m_);
    conRescate([&] {
        Sentencia s(db(), "UPDATE grupo SET apartado = ?2 WHERE id = ?1");
        const QByteArray m = motivo.toUtf8();
        s.texto(1, id).texto(2, std::string(m.constData(), std::size_t(m.size())));
        comprobar(s.paso(), SQLITE_DONE);
    });
}

} // namespace buzon
