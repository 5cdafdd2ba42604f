/*
 * Keeps the learners' own goals in the objetivo table of a SQLite store. Each operation takes a
 * cached statement from sentencia, binds it through a TUso that resets it on leaving, and steps
 * it; any code other than the expected one ends in fallar, which throws. The learner is matched by
 * the lower-case UTF-8 name that clave makes, so the case typed does not matter. Writes call
 * almacen::escrituraHecha once they have succeeded.
 */
#include "users/almacen/TareasSqlite.h"
#include "core/Codec.h"
#include "core/Depuracion.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/ErroresSqlite.h"
#include <sqlite3.h>

namespace tareassqlite {

namespace {

// The learner as every row names it: the name in lower case, UTF-8.
std::string clave(const std::string& alumno) { return cp1252::minUtf8(alumno); }

// The text is asked for before its length, so sqlite3_column_bytes counts the bytes of the UTF-8
// form; NULL gives an empty string.
std::string texto(sqlite3_stmt* s, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t ? std::string(t, std::size_t(sqlite3_column_bytes(s, i))) : std::string();
}

using Uso = sqlite::TUso;

} // namespace

// The flag only chooses the sentence, for saving or for reading; both end in an exception.
void TTareasSqlite::fallar(int rc, bool escritura) {
    const QString detalle = erroressqlite::motivo(rc, sqlite3_system_errno(db_));
    qCWarning(depAlmacen, "SQLite %d %s (objetivos)", rc, qUtf8Printable(detalle));
    throw ERegistryException(
        (escritura ? QStringLiteral("No se puede guardar el objetivo en el almacén «%1» (%2). No se ha "
                                    "cambiado nada.")
                   : QStringLiteral("No se pueden leer los objetivos del almacén «%1» (%2). No se ha "
                                    "cambiado nada; puedes seguir con el curso."))
            .arg(archivo_, detalle)
            .toStdString());
}

sqlite3_stmt* TTareasSqlite::sentencia(const char* sql, bool escritura) {
    int rc = SQLITE_OK;
    // The cache looks statements up by the address of sql, so callers must pass string literals,
    // not text built at run time.
    sqlite3_stmt* s = sentencias_.sentencia(db_, sql, rc);
    // A store without the table (an upgrade that could not be made, a table changed from
    // outside) has no goals; its keys and history still work.
    if (!s)
        fallar(rc, escritura);
    return s;
}

std::vector<metas::TMeta> TTareasSqlite::objetivos(const std::string& alumno) {
    Uso u(sentencia("SELECT id, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite FROM objetivo"
                    " WHERE alumno = ?1 ORDER BY id",
                    false));
    u.texto(1, clave(alumno));
    std::vector<metas::TMeta> r;
    int rc;
    // A bind that failed also comes out of paso, so the loop ends at once and the check after it
    // tells a failure from the end of the rows.
    while ((rc = u.paso()) == SQLITE_ROW) {
        metas::TMeta m;
        m.id = sqlite3_column_int64(u.s, 0);
        m.desde = sqlite3_column_int(u.s, 2);
        m.hasta = sqlite3_column_int(u.s, 3);
        m.leccion = sqlite3_column_int(u.s, 4);
        m.cifra = sqlite3_column_double(u.s, 6);
        m.precision = sqlite3_column_double(u.s, 7);
        if (!u.nula(8))
            m.limite = QDate::fromString(QString::fromStdString(texto(u.s, 8)), Qt::ISODate);
        m.alumno = alumno;
        m.propia = true;
        // A NULL limit is a goal without a date. Any other text must be a valid ISO date, so even
        // an empty string drops the row here.
        if (!metas::tipoDeCodigo(texto(u.s, 1), m.tipo) || !metas::medidaDeCodigo(texto(u.s, 5), m.medida) ||
            (!u.nula(8) && !m.limite.isValid())) {
            qCWarning(depAlmacen, "objetivo %lld sin leer: tipo, medida o fecha desconocidos",
                      (long long)m.id);
            continue;
        }
        r.push_back(m);
    }
    if (rc != SQLITE_DONE)
        fallar(rc, false);
    return r;
}

std::int64_t TTareasSqlite::ponerObjetivo(const std::string& alumno, const metas::TMeta& m) {
    Uso u(
        sentencia("INSERT INTO objetivo(alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos, limite)"
                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                  true));
    u.texto(1, clave(alumno)).texto(2, metas::codigoTipo(m.tipo)).entero(3, m.desde).entero(4, m.hasta);
    u.entero(5, m.leccion).texto(6, metas::codigoMedida(m.medida)).real(7, m.cifra).real(8, m.precision);
    if (m.limite.isValid())
        u.texto(9, m.limite.toString(Qt::ISODate).toStdString());
    else
        u.nulo(9);
    if (const int rc = u.paso(); rc != SQLITE_DONE)
        fallar(rc, true);
    almacen::escrituraHecha();
    // The rowid is the connection's latest insert, so no other insert on db_ may come between the
    // step and this call.
    return sqlite3_last_insert_rowid(db_);
}

bool TTareasSqlite::quitarObjetivo(const std::string& alumno, std::int64_t id) {
    // Both the owner and the id must match: the id of another learner's goal deletes nothing and
    // gives false.
    Uso u(sentencia("DELETE FROM objetivo WHERE alumno = ?1 AND id = ?2", true));
    u.texto(1, clave(alumno)).entero(2, id);
    if (const int rc = u.paso(); rc != SQLITE_DONE)
        fallar(rc, true);
    almacen::escrituraHecha();
    return sqlite3_changes(db_) > 0;
}

} // namespace tareassqlite
