/*
 * Keeps the learners' history in the tables intento, tecla and confusion of an SQLite database. A
 * method takes its statement from sentencia, which caches them, binds and steps it through a Uso,
 * and leaves an unexpected result code to fallar, which throws EHistorial. Text is converted
 * between the program's code page and UTF-8 on the way in and out, and the learner's name is
 * stored in lower case. No transaction is opened here: writes of several rows are all or nothing
 * only if the caller has one open.
 */
#include "users/almacen/HistorialSqlite.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/ErroresSqlite.h"
#include <sqlite3.h>

namespace historialsqlite {

namespace {

// Names are kept as UTF-8 text, as the store keeps its key names.
using cp1252::aUtf8;
// NULL gives an empty string. The text is asked for before its length, because sqlite3_column_text
// may convert the value and sqlite3_column_bytes must measure the converted one.
std::string columnaCp(sqlite3_stmt* s, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t ? cp1252::deUtf8(std::string_view(t, std::size_t(sqlite3_column_bytes(s, i)))) : std::string();
}
// The learner as every row names it: the name in lower case.
std::string clave(const std::string& alumno) { return cp1252::minUtf8(alumno); }

using sqlite::TUso;
using Uso = sqlite::TUso;

} // namespace

THistorialSqlite::~THistorialSqlite() = default; // the cache finalizes its statements

void THistorialSqlite::fallar(int rc, bool escritura) {
    // The system's errno is read at once, before another call on this connection can replace it.
    const QString detalle = erroressqlite::motivo(rc, sqlite3_system_errno(db_));
    throw historial::EHistorial(
        (escritura ? QStringLiteral("No se puede guardar el historial de progreso en el almacén «%1» (%2).")
                   : QStringLiteral("No se puede leer el historial de progreso del almacén «%1» (%2). "
                                    "Puedes seguir con el curso."))
            .arg(archivo_, detalle)
            .toStdString());
}

// The cache owns the statement, so callers must not finalize it. If it cannot be prepared, the
// start of the SQL picks the message: "SELECT" means a failed read, anything else a failed write.
// The text must therefore begin with its keyword, with no space before it.
sqlite3_stmt* THistorialSqlite::sentencia(const char* sql) {
    int rc = SQLITE_OK;
    sqlite3_stmt* s = sentencias_.sentencia(db_, sql, rc);
    // A store without these tables (an upgrade that could not be made, a table
    // dropped from outside) has no history; its keys still work.
    if (!s)
        fallar(rc, std::string(sql).rfind("SELECT", 0) != 0);
    return s;
}

// A plain INSERT with no conflict clause: adding the same attempt twice is not merged here.
void THistorialSqlite::agregarIntento(const std::string& alumno, const historial::TIntento& i) {
    Uso u(sentencia(
        "INSERT INTO intento(alumno, fecha, origen, leccion, archivo, dificultad, aciertos, errores,"
        " segundos, pulsaciones, puntuacion, superada, teclado) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
        " ?10, ?11, ?12, ?13)"));
    u.texto(1, clave(alumno)).entero(2, i.fecha).entero(3, int(i.origen)).entero(4, i.leccion);
    u.texto(5, aUtf8(i.archivo)).entero(6, i.dificultad).entero(7, i.aciertos).entero(8, i.errores);
    u.entero(9, i.segundos).real(10, double(i.pulsaciones)).real(11, double(i.puntuacion));
    u.entero(12, i.superada ? 1 : 0).texto(13, teclas::nombreXkb(i.teclado));
    // An INSERT without RETURNING yields no rows, so SQLITE_DONE at the first step is the one good
    // answer.
    if (const int rc = u.paso(); rc != SQLITE_DONE)
        fallar(rc, true);
    almacen::escrituraHecha();
}

void THistorialSqlite::sumarCifras(const std::string& alumno, const historial::TCifras& c) {
    const std::string a = clave(alumno);
    // The position in the array is the character's code, stored as caracter. Keys with no figures
    // are skipped and make no row.
    for (std::size_t b = 0; b < c.teclas.size(); ++b) {
        const historial::TCifrasTecla& t = c.teclas[b];
        if (t.vacia())
            continue;
        // Adds to what is stored: with 10 aciertos in the row and 3 in c, the row ends with 13. In
        // the UPDATE the bare name is the stored value and excluded is the one just offered. The
        // sums are made inside SQLite, so nothing has to be read first.
        Uso u(sentencia("INSERT INTO tecla(alumno, caracter, aciertos, errores, ms, muestras)"
                        " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(alumno, caracter) DO UPDATE SET"
                        " aciertos = aciertos + excluded.aciertos, errores = errores + excluded.errores,"
                        " ms = ms + excluded.ms, muestras = muestras + excluded.muestras"));
        u.texto(1, a).entero(2, sqlite3_int64(b)).entero(3, t.aciertos).entero(4, t.errores);
        u.entero(5, t.ms).entero(6, t.muestras);
        if (const int rc = u.paso(); rc != SQLITE_DONE)
            fallar(rc, true);
        almacen::escrituraHecha();
    }
    for (const auto& [par, veces] : c.confusiones) {
        // The same sum for each pair of expected and typed character: 2 stored and 1 new leave 3.
        Uso u(sentencia(
            "INSERT INTO confusion(alumno, esperado, tecleado, veces) VALUES(?1, ?2, ?3, ?4)"
            " ON CONFLICT(alumno, esperado, tecleado) DO UPDATE SET veces = veces + excluded.veces"));
        u.texto(1, a).entero(2, par.first).entero(3, par.second).entero(4, veces);
        if (const int rc = u.paso(); rc != SQLITE_DONE)
            fallar(rc, true);
        almacen::escrituraHecha();
    }
}

std::vector<historial::TIntento> THistorialSqlite::intentos(const std::string& alumno) {
    // Sorted by id and not by fecha, so attempts with the same date still come in a fixed order.
    Uso u(
        sentencia("SELECT fecha, origen, leccion, archivo, dificultad, aciertos, errores, segundos,"
                  " pulsaciones, puntuacion, superada, teclado FROM intento WHERE alumno = ?1 ORDER BY id"));
    u.texto(1, clave(alumno));
    std::vector<historial::TIntento> v;
    int rc;
    while ((rc = u.paso()) == SQLITE_ROW) {
        historial::TIntento i;
        i.fecha = sqlite3_column_int64(u.s, 0);
        i.origen = historial::origenDe(sqlite3_column_int64(u.s, 1));
        i.leccion = sqlite3_column_int(u.s, 2);
        i.archivo = columnaCp(u.s, 3);
        i.dificultad = sqlite3_column_int(u.s, 4);
        i.aciertos = sqlite3_column_int(u.s, 5);
        i.errores = sqlite3_column_int(u.s, 6);
        i.segundos = sqlite3_column_int(u.s, 7);
        i.pulsaciones = float(sqlite3_column_double(u.s, 8));
        i.puntuacion = float(sqlite3_column_double(u.s, 9));
        i.superada = sqlite3_column_int(u.s, 10) != 0;
        i.teclado = teclas::tecladoDeNombre(columnaCp(u.s, 11));
        v.push_back(std::move(i));
    }
    // The loop stops at the first code that is not a row. Only SQLITE_DONE means the list is
    // whole; with another code the partial list is dropped and the caller gets the exception.
    if (rc != SQLITE_DONE)
        fallar(rc, false);
    return v;
}

historial::TCifras THistorialSqlite::cifras(const std::string& alumno) {
    historial::TCifras c;
    const std::string a = clave(alumno);
    {
        // The block ends this statement's Uso before the second query starts.
        Uso u(sentencia("SELECT caracter, aciertos, errores, ms, muestras FROM tecla WHERE alumno = ?1"));
        u.texto(1, a);
        int rc;
        while ((rc = u.paso()) == SQLITE_ROW) {
            const sqlite3_int64 b = sqlite3_column_int64(u.s, 0);
            if (b < 0 || b > 255)
                continue; // not a character: a row written from outside
            c.teclas[std::size_t(b)] = {sqlite3_column_int64(u.s, 1), sqlite3_column_int64(u.s, 2),
                                        sqlite3_column_int64(u.s, 3), sqlite3_column_int64(u.s, 4)};
        }
        if (rc != SQLITE_DONE)
            fallar(rc, false);
    }
    Uso u(sentencia("SELECT esperado, tecleado, veces FROM confusion WHERE alumno = ?1"));
    u.texto(1, a);
    int rc;
    while ((rc = u.paso()) == SQLITE_ROW) {
        const sqlite3_int64 e = sqlite3_column_int64(u.s, 0), t = sqlite3_column_int64(u.s, 1);
        // Both codes are checked before the casts below: 256 cut to an unsigned char would become
        // 0 and land on another pair.
        if (e < 0 || e > 255 || t < 0 || t > 255)
            continue;
        c.confusiones[{static_cast<unsigned char>(e), static_cast<unsigned char>(t)}] =
            sqlite3_column_int64(u.s, 2);
    }
    if (rc != SQLITE_DONE)
        fallar(rc, false);
    return c;
}

std::vector<std::string> THistorialSqlite::alumnos() {
    // UNION drops repeats, so a learner with rows in all three tables is listed once, and one with
    // key figures but no attempts is listed too.
    Uso u(sentencia("SELECT alumno FROM intento UNION SELECT alumno FROM tecla UNION"
                    " SELECT alumno FROM confusion ORDER BY 1"));
    std::vector<std::string> v;
    int rc;
    while ((rc = u.paso()) == SQLITE_ROW)
        v.push_back(columnaCp(u.s, 0));
    if (rc != SQLITE_DONE)
        fallar(rc, false);
    return v;
}

void THistorialSqlite::reemplazar(const std::string& alumno, const std::vector<historial::TIntento>& intentos,
                                  const historial::TCifras& c) {
    // The old rows must go first, because sumarCifras adds to what it finds: an old count of 10
    // and a new one of 4 would leave 14 instead of 4.
    const std::string a = clave(alumno);
    for (const char* sql : {"DELETE FROM intento WHERE alumno = ?1", "DELETE FROM tecla WHERE alumno = ?1",
                            "DELETE FROM confusion WHERE alumno = ?1"}) {
        Uso u(sentencia(sql));
        u.texto(1, a);
        if (const int rc = u.paso(); rc != SQLITE_DONE)
            fallar(rc, true);
        almacen::escrituraHecha();
    }
    for (const historial::TIntento& i : intentos)
        agregarIntento(alumno, i);
    sumarCifras(alumno, c);
}

} // namespace historialsqlite
