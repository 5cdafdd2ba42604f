/*
 * Holds finished drills in an in-memory queue, backed by rows in a SQLite file, until the store
 * takes them. A new group is packed to bytes, inserted as a row and queued; rows left by an
 * earlier run are unpacked and put ahead of it. Writing takes the front group, hands it to the
 * store and drops it from file and queue once the store has it. Each queue operation first tries
 * to load the file, so callers need no set-up call, and a failed load is tried again by the next
 * one. The row number ties a queue entry to its row, with 0 for an entry that has none.
 */
#include "users/almacen/Diario.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "core/Sistema.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/almacen/ArchivoSqlite.h"
#include "users/almacen/ErroresSqlite.h"
#include "users/almacen/Sqlite.h"
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diario {

bool TFinal::operator==(const TFinal& o) const {
    return usuario == o.usuario && leccion == o.leccion && conRegistro == o.conRegistro &&
           puntuacion == o.puntuacion && pulsaciones == o.pulsaciones && aciertos == o.aciertos &&
           errores == o.errores && intento == o.intento && cifras == o.cifras;
}

namespace {

const char* const firma = "PDI1";

// Appends the n lowest bytes of v, lowest first, whatever the machine's own byte order: 0x0102
// with n = 2 gives 02 01. n may not exceed 8, the width of v.
void poner(std::string& s, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}
void ponerReal(std::string& s, float v) {
    // The float's bit pattern is copied, not its value converted, so the same float comes back
    // exactly.
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    poner(s, b, 4);
}
void ponerTexto(std::string& s, const std::string& t) {
    // The length goes first because the text has no terminator; texto() needs it to know where to
    // stop.
    poner(s, t.size(), 4);
    s += t;
}

// Reads from the bytes, remembering the first shortfall: one check at the end.
struct Lector {
    // Only a reference: the bytes must outlive the reader.
    const std::string& s;
    std::size_t i = 0;
    bool bien = true;
    std::uint64_t leer(int n) {
        // i never passes s.size(), so the subtraction cannot wrap. After the first shortfall every
        // read gives 0 and moves nothing.
        if (!bien || s.size() - i < std::size_t(n)) {
            bien = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int k = 0; k < n; ++k)
            v |= std::uint64_t(static_cast<unsigned char>(s[i + std::size_t(k)])) << (8 * k);
        i += std::size_t(n);
        return v;
    }
    // Goes through the unsigned 32-bit type so negatives survive: -1 is stored as FF FF FF FF and
    // comes back as -1.
    std::int32_t entero() { return std::int32_t(std::uint32_t(leer(4))); }
    float real() {
        const std::uint32_t b = std::uint32_t(leer(4));
        float v;
        std::memcpy(&v, &b, 4);
        return v;
    }
    std::string texto() {
        const std::uint64_t n = leer(4);
        // The length comes from the bytes themselves, so it is checked against what is left before
        // anything is copied.
        if (!bien || s.size() - i < n) {
            bien = false;
            return {};
        }
        std::string t = s.substr(i, std::size_t(n));
        i += std::size_t(n);
        return t;
    }
};

// toStdString gives UTF-8, which guardar turns back with fromUtf8.
[[noreturn]] void fallar(const QString& m) { throw ERegistryException(m.toStdString()); }

} // namespace

// "PDI1", the learner, the record's number and figures, the attempt, then the key
// figures: the keys with any figure (a count and, for each, its byte and four numbers)
// and the pairs (a count and, for each, two bytes and a number). Lowest byte first.
std::string empaquetar(const TFinal& f) {
    std::string s = firma;
    ponerTexto(s, f.usuario);
    poner(s, std::uint32_t(f.leccion), 4);
    poner(s, f.conRegistro ? 1 : 0, 1);
    ponerReal(s, f.puntuacion);
    ponerReal(s, f.pulsaciones);
    poner(s, std::uint32_t(f.aciertos), 4);
    poner(s, std::uint32_t(f.errores), 4);
    const historial::TIntento& i = f.intento;
    poner(s, std::uint64_t(i.fecha), 8);
    poner(s, std::uint32_t(i.origen), 4);
    poner(s, std::uint32_t(i.leccion), 4);
    ponerTexto(s, i.archivo);
    poner(s, std::uint32_t(i.dificultad), 4);
    poner(s, std::uint32_t(i.aciertos), 4);
    poner(s, std::uint32_t(i.errores), 4);
    poner(s, std::uint32_t(i.segundos), 4);
    ponerReal(s, i.pulsaciones);
    ponerReal(s, i.puntuacion);
    poner(s, i.superada ? 1 : 0, 1);
    // The keys go to a buffer of their own because their count comes before them and is known only
    // after the loop. Each takes 33 bytes: one for the key and four numbers of 8.
    std::string teclas;
    std::uint32_t n = 0;
    for (std::size_t c = 0; c < f.cifras.teclas.size(); ++c) {
        const historial::TCifrasTecla& t = f.cifras.teclas[c];
        // A key with no figures is left out; it reads back the same, since desempaquetar starts
        // from an empty TFinal.
        if (t == historial::TCifrasTecla{})
            continue;
        ++n;
        poner(teclas, c, 1);
        for (std::int64_t v : {t.aciertos, t.errores, t.ms, t.muestras})
            poner(teclas, std::uint64_t(v), 8);
    }
    poner(s, n, 4);
    s += teclas;
    poner(s, f.cifras.confusiones.size(), 4);
    for (const auto& [par, veces] : f.cifras.confusiones) {
        poner(s, par.first, 1);
        poner(s, par.second, 1);
        poner(s, std::uint64_t(veces), 8);
    }
    return s;
}

// Must read the fields in exactly the order and widths empaquetar writes them; a change in one
// needs the same change in the other. When it returns false, f may be partly filled and is not to
// be used.
bool desempaquetar(const std::string& bytes, TFinal& f) {
    f = TFinal{};
    // Fewer than four bytes compare as different too, so the reader can start at 4.
    if (bytes.compare(0, 4, firma) != 0)
        return false;
    Lector l{bytes, 4};
    f.usuario = l.texto();
    f.leccion = l.entero();
    const std::uint64_t registro = l.leer(1);
    f.conRegistro = registro == 1;
    f.puntuacion = l.real();
    f.pulsaciones = l.real();
    f.aciertos = l.entero();
    f.errores = l.entero();
    historial::TIntento& i = f.intento;
    i.fecha = std::int64_t(l.leer(8));
    const std::int32_t origen = l.entero();
    // The number is kept apart in origen so that its range can be checked at the end, before the
    // caller is told the group is good.
    i.origen = historial::TOrigen(origen);
    i.leccion = l.entero();
    i.archivo = l.texto();
    i.dificultad = l.entero();
    i.aciertos = l.entero();
    i.errores = l.entero();
    i.segundos = l.entero();
    i.pulsaciones = l.real();
    i.puntuacion = l.real();
    const std::uint64_t superada = l.leer(1);
    i.superada = superada == 1;
    const std::uint64_t teclas = l.leer(4);
    // Testing bien here stops a damaged count at the first missing byte, instead of looping up to
    // four thousand million times.
    for (std::uint64_t k = 0; l.bien && k < teclas; ++k) {
        const std::size_t c = std::size_t(l.leer(1));
        historial::TCifrasTecla t;
        t.aciertos = std::int64_t(l.leer(8));
        t.errores = std::int64_t(l.leer(8));
        t.ms = std::int64_t(l.leer(8));
        t.muestras = std::int64_t(l.leer(8));
        f.cifras.teclas[c] = t;
    }
    const std::uint64_t pares = l.leer(4);
    for (std::uint64_t k = 0; l.bien && k < pares; ++k) {
        const auto a = static_cast<unsigned char>(l.leer(1));
        const auto b = static_cast<unsigned char>(l.leer(1));
        f.cifras.confusiones[{a, b}] = std::int64_t(l.leer(8));
    }
    // The bytes must be used up exactly: extra ones at the end are refused as well as missing
    // ones. The flags must be 0 or 1, as empaquetar writes them.
    return l.bien && l.i == bytes.size() && registro <= 1 && superada <= 1 && origen >= 0 && origen <= 2 &&
           !f.usuario.empty();
}

QString queEs(const TFinal& f) {
    const QString quien = cp1252::aQString(f.usuario);
    if (!f.conRegistro)
        return QStringLiteral("la práctica de teclas débiles de «%1»").arg(quien);
    // The number is put in first and the name last, so a name containing something like %1 is not
    // taken for a placeholder.
    return QStringLiteral("el resultado de la lección %1 de «%2»").arg(f.leccion).arg(quien);
}

Resultado escribirUno(const TFinal& f) {
    // guardarFinal takes the lesson's figures from a session, so one is rebuilt from the group, as
    // if the learner were still in it.
    TSesion s;
    s.usuario = f.usuario;
    s.practicaDebiles = !f.conRegistro;
    s.puntuacionLeccion = f.puntuacion;
    s.pulsacionesLeccion = f.pulsaciones;
    s.aciertosLeccion = f.aciertos;
    s.erroresLeccion = f.errores;
    try {
        return intentos::guardarFinal(s, f.leccion, f.intento, f.cifras, true) ? Resultado::Guardado
                                                                               : Resultado::YaEstaba;
    } catch (const historial::EHistorial&) {
        return Resultado::Guardado; // the record went in alone, as at the end of a drill
    } catch (const ERegistryException& e) {
        // Only a busy store is an answer the caller can wait on; any other failure goes up.
        if (e.ocupado())
            return Resultado::Ocupado;
        throw;
    }
}

TDiario::TDiario(QString archivo) : archivo_(std::move(archivo)) {}

TDiario::~TDiario() {
    if (db_)
        sqlite3_close_v2(db_);
}

QString TDiario::rutaPredeterminada() {
    return QFileInfo(TRegistry::rutaAlmacen()).absolutePath() + QStringLiteral("/pendientes.sqlite3");
}

TDiario& TDiario::predeterminado() {
    static TDiario d(rutaPredeterminada());
    // The path is worked out again on each call. If it has changed, the connection, the loaded
    // mark and the queue all belong to the old file and are dropped together.
    if (d.archivo_ != rutaPredeterminada()) { // tests point the data folder elsewhere
        if (d.db_)
            sqlite3_close_v2(d.db_);
        d.db_ = nullptr;
        d.archivo_ = rutaPredeterminada();
        d.cargado_ = false;
        d.cola_.clear();
    }
    return d;
}

namespace {

QString sinDiario(const QString& archivo, const QString& porque) {
    return QStringLiteral("No se puede usar el diario de resultados pendientes «%1»: %2.")
        .arg(archivo, porque);
}

// A statement of its own, finalized when done (users/almacen/Sqlite.h).
using Sentencia = sqlite::TUso;

} // namespace

// Opens the journal on first need and keeps the connection. With crear false, a missing file gives
// nullptr, so merely looking for pending groups creates nothing. db_ is set only after everything
// worked, so a failed opening is tried afresh next time.
sqlite3* TDiario::db(bool crear) {
    if (db_)
        return db_;
    const QByteArray a8 = QFile::encodeName(archivo_);
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is judged as a link and not as the file
    // it points to.
    if (::lstat(a8.constData(), &st) != 0) {
        if (!crear)
            return nullptr;
        // Made private before SQLite writes a byte to it; the store's folder exists by now.
        if (const int e = sqlite::crearPrivado(archivo_); e != 0)
            fallar(sinDiario(archivo_, sistema::motivo(e)));
    } else if (!sqlite::esNuestro(st)) {
        fallar(sinDiario(archivo_, QStringLiteral("no es un archivo normal de este usuario")));
    }
    int rc = SQLITE_OK, sistemaError = 0;
    // Another copy of the program appending waits, a moment.
    sqlite3* db = sqlite::abrir(archivo_, 2000, rc, sistemaError);
    // FULL: a group the learner was told is kept survives a power cut too.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db,
                          "PRAGMA synchronous = FULL;"
                          "CREATE TABLE IF NOT EXISTS pendiente(orden INTEGER PRIMARY KEY AUTOINCREMENT,"
                          " grupo BLOB NOT NULL)",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Read before the close, since the connection holds the error.
        if (db)
            sistemaError = sqlite3_system_errno(db);
        sqlite3_close_v2(db);
        fallar(sinDiario(archivo_, erroressqlite::motivo(rc, sistemaError)));
    }
    db_ = db;
    return db_;
}

void TDiario::cargar() {
    if (cargado_)
        return;
    sqlite3* d = nullptr;
    try {
        d = db(false);
    } catch (const ERegistryException&) {
        return; // told when a group is kept; tried again then
    }
    // A missing file counts as loaded: there is nothing earlier to read, and what guardar adds
    // goes straight into the queue.
    cargado_ = true;
    if (!d)
        return;
    Sentencia s(d, "SELECT orden, grupo FROM pendiente ORDER BY orden");
    std::vector<Entrada> leidos;
    int rc;
    while ((rc = s.paso()) == SQLITE_ROW) {
        // SQLite gives a null pointer for an empty blob, and std::string must not be built from
        // one.
        const void* p = sqlite3_column_blob(s.s, 1);
        const std::string bytes(static_cast<const char*>(p ? p : ""),
                                std::size_t(sqlite3_column_bytes(s.s, 1)));
        Entrada e{sqlite3_column_int64(s.s, 0), {}};
        if (desempaquetar(bytes, e.f)) // a damaged row is no drill anyone could write
            leidos.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) {
        cargado_ = false; // busy or damaged: read again at the next try
        return;
    }
    // Those of this run not read just now (not in the journal) stay behind the earlier ones.
    for (Entrada& e : cola_) {
        // A group kept while the journal could not be read is now both in the queue and among the
        // rows; its number shows it is the same. With rows 5 and 7 and a queue of 7 and 0, the
        // result is 5, 7, 0.
        bool leido = false;
        for (const Entrada& l : leidos)
            leido = leido || (e.orden != 0 && l.orden == e.orden);
        if (!leido)
            leidos.push_back(std::move(e));
    }
    cola_ = std::move(leidos);
}

QString TDiario::guardar(const TFinal& f) {
    // Loaded first, so groups from an earlier run stand ahead of this one.
    cargar();
    try {
        Sentencia s(db(true), "INSERT INTO pendiente(grupo) VALUES(?1)");
        s.datos(1, empaquetar(f));
        if (const int rc = s.paso(); rc != SQLITE_DONE)
            fallar(sinDiario(archivo_, erroressqlite::motivo(rc, sqlite3_system_errno(db_))));
        cola_.push_back({sqlite3_last_insert_rowid(db_), f});
        return QString();
    } catch (const ERegistryException& e) {
        // Number 0 marks it as having no row, so quitar will not look for one.
        cola_.push_back({0, f});
        return QString::fromUtf8(e.what());
    }
}

std::vector<TFinal> TDiario::pendientes() {
    cargar();
    std::vector<TFinal> r;
    for (const Entrada& e : cola_)
        r.push_back(e.f);
    return r;
}

bool TDiario::vacio() {
    // Without this, groups left by an earlier run would not count.
    cargar();
    return cola_.empty();
}

void TDiario::quitar(std::int64_t orden) {
    if (orden == 0 || !db_)
        return;
    Sentencia s(db_, "DELETE FROM pendiente WHERE orden = ?1");
    s.entero(1, orden);
    // Left in the journal, it is found in the history at the next run and only taken out then.
    s.paso();
}

std::vector<TFinal> TDiario::escribir() {
    cargar();
    std::vector<TFinal> hechos;
    while (!cola_.empty()) {
        // If this throws, the group is still at the front and its row is still there.
        const Resultado r = escribirUno(cola_.front().f);
        // Stops instead of trying the next, which keeps the order: with A, B and C waiting and B
        // refused, A is returned and B and C stay.
        if (r == Resultado::Ocupado)
            break;
        // Only after the store has the group: removed earlier, it would be lost if the program
        // ended in between.
        quitar(cola_.front().orden);
        hechos.push_back(std::move(cola_.front().f));
        cola_.erase(cola_.begin());
    }
    return hechos;
}

} // namespace diario
