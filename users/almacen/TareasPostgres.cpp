/*
 * Carries goals and assignments between the program and the lab's server as named statements run
 * through the borrowed link e_. Reads answer empty when the server's schema is below version 6,
 * while writes go through exigirVersion, which throws. Past that check correr runs the statement
 * and sorts the outcome into rows, nothing for a permission refusal, or an exception. Rows of
 * goals and assignments then pass through metasDe, whose column order matches what columnas sends.
 */
#include "users/almacen/TareasPostgres.h"
#include "core/Codec.h"
#include "core/Depuracion.h"
#include "users/Registro.h"

namespace tareaspg {

namespace {

[[noreturn]] void fallar(const QString& m) { throw ERegistryException(m.toStdString()); }

// NULL, text that does not begin with a number and a number too large for long long all give 0,
// because both exceptions of stoll derive from std::exception.
long long numero(const std::optional<std::string>& c) {
    try {
        return c ? std::stoll(*c) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// The rows of tareas6, mis_tareas6 and objetivos6, which share their columns. A row of a
// kind this program does not know is left out.
std::vector<metas::TMeta> metasDe(const pg::TFilas& f, bool propias) {
    std::vector<metas::TMeta> r;
    for (int i = 0; i < f.filas; ++i) {
        metas::TMeta m;
        m.id = numero(f.en(i, 0));
        m.clase = numero(f.en(i, 1));
        m.alumno = cp1252::deUtf8(std::string_view(f.en(i, 2).value_or("")));
        m.desde = int(numero(f.en(i, 4)));
        m.hasta = int(numero(f.en(i, 5)));
        m.leccion = int(numero(f.en(i, 6)));
        m.cifra = pg::deReal(f.en(i, 8).value_or("0"));
        m.precision = pg::deReal(f.en(i, 9).value_or("0"));
        const std::string limite = f.en(i, 10).value_or("");
        // Empty text means no date and leaves m.limite null. Text that is not an ISO date also
        // leaves it null, so the check below looks at limite too and drops that row.
        if (!limite.empty())
            m.limite = QDate::fromString(QString::fromStdString(limite), Qt::ISODate);
        m.propia = propias;
        // Checked after the other columns are read, so the warning can name the row's id; one odd
        // row does not cost the caller the rest.
        if (!metas::tipoDeCodigo(f.en(i, 3).value_or(""), m.tipo) ||
            !metas::medidaDeCodigo(f.en(i, 7).value_or(""), m.medida) ||
            (!limite.empty() && !m.limite.isValid())) {
            qCWarning(depAlmacen, "tarea %lld sin leer: tipo, medida o fecha desconocidos", (long long)m.id);
            continue;
        }
        r.push_back(m);
    }
    return r;
}

// The inverse of the reading in metasDe: no date travels as empty text.
std::string fecha(const metas::TMeta& m) {
    return m.limite.isValid() ? m.limite.toString(Qt::ISODate).toStdString() : std::string();
}

// The target's own columns, in the order the statements take them.
std::vector<pg::TValor> columnas(const metas::TMeta& m) {
    // These eight values are columns 3 to 10 of the rows metasDe reads, in the same order; a
    // change here needs the same change there.
    return {pg::texto(metas::codigoTipo(m.tipo)),
            pg::entero(m.desde),
            pg::entero(m.hasta),
            pg::entero(m.leccion),
            pg::texto(metas::codigoMedida(m.medida)),
            pg::real(m.cifra),
            pg::real(m.precision),
            pg::texto(fecha(m))};
}

// A change or removal counts as done only when the answer is a single row holding "1"; a NULL
// there counts as "0".
bool uno(const pg::TFilas& f) { return f.filas == 1 && f.en(0, 0).value_or("0") == "1"; }

} // namespace

void TTareasPostgres::exigirVersion() const {
    if (e_.version() < 6)
        fallar(QStringLiteral(
            "El servidor del aula no guarda todavía objetivos ni tareas: el administrador debe "
            "ejecutar «pulsaro-datos aula preparar»."));
}

std::optional<pg::TFilas> TTareasPostgres::correr(const pg::TOrden& o, const QString& que) {
    pg::TFilas filas;
    pg::TFallo f;
    if (e_.ejecutar(o, filas, f))
        return filas;
    // A refusal is not an error here: the callers turn it into false, 0 or an empty list, except
    // ponerObjetivo, which throws.
    if (f.clase == pg::Clase::Permiso)
        return std::nullopt;
    if (f.clase == pg::Clase::Datos)
        fallar(QStringLiteral("El servidor del aula no acepta ese objetivo: %1").arg(f.detalle));
    fallar(e_.mensaje(f, que));
}

std::vector<metas::TMeta> TTareasPostgres::objetivos(const std::string& /*alumno*/) {
    if (e_.version() < 6)
        return {};
    const auto f = correr({"objetivos6", {}}, QStringLiteral("leer los objetivos"));
    return f ? metasDe(*f, true) : std::vector<metas::TMeta>();
}

std::int64_t TTareasPostgres::ponerObjetivo(const std::string& /*alumno*/, const metas::TMeta& m) {
    exigirVersion();
    // The learner's name is not sent: the statement takes only the target's columns.
    const auto f = correr({"poner_objetivo6", columnas(m)}, QStringLiteral("guardar el objetivo"));
    if (!f || f->filas != 1)
        fallar(QStringLiteral("El servidor del aula no ha dejado guardar el objetivo."));
    return numero(f->en(0, 0));
}

bool TTareasPostgres::quitarObjetivo(const std::string& /*alumno*/, std::int64_t id) {
    exigirVersion();
    const auto f = correr({"quitar_objetivo6", {pg::entero(id)}}, QStringLiteral("quitar el objetivo"));
    return f && uno(*f);
}

std::vector<metas::TMeta> TTareasPostgres::tareas() {
    if (e_.version() < 6)
        return {};
    // Teachers and learners read through different statements that give the same columns, so
    // metasDe serves both.
    const auto f = correr({e_.profesor() ? "tareas6" : "mis_tareas6", {}}, QStringLiteral("leer las tareas"));
    return f ? metasDe(*f, false) : std::vector<metas::TMeta>();
}

std::int64_t TTareasPostgres::ponerTarea(const metas::TMeta& m) {
    exigirVersion();
    // A class wins over a learner: with clase 7 the learner goes as empty text, and with clase 0
    // and alumno "ANA" the values start 0, "ana".
    std::vector<pg::TValor> v = {pg::entero(m.clase),
                                 pg::texto(m.clase ? std::string() : cp1252::minUtf8(m.alumno))};
    for (pg::TValor& c : columnas(m))
        v.push_back(std::move(c));
    const auto f = correr({"poner_tarea6", std::move(v)}, QStringLiteral("guardar la tarea"));
    return f && f->filas == 1 ? numero(f->en(0, 0)) : 0;
}

bool TTareasPostgres::cambiarTarea(const metas::TMeta& m) {
    exigirVersion();
    // The values of ponerTarea with the assignment's id in front, eleven in all.
    std::vector<pg::TValor> v = {pg::entero(m.id), pg::entero(m.clase),
                                 pg::texto(m.clase ? std::string() : cp1252::minUtf8(m.alumno))};
    for (pg::TValor& c : columnas(m))
        v.push_back(std::move(c));
    const auto f = correr({"cambiar_tarea6", std::move(v)}, QStringLiteral("cambiar la tarea"));
    return f && uno(*f);
}

bool TTareasPostgres::quitarTarea(std::int64_t id) {
    exigirVersion();
    const auto f = correr({"quitar_tarea6", {pg::entero(id)}}, QStringLiteral("quitar la tarea"));
    return f && uno(*f);
}

std::map<std::string, std::vector<historial::TIntento>> TTareasPostgres::intentosDelAula() {
    std::map<std::string, std::vector<historial::TIntento>> r;
    if (e_.version() < 6)
        return r;
    const auto f = correr({"intentos_aula6", {}}, QStringLiteral("leer los intentos del aula"));
    if (!f)
        return r;
    // Rows are appended as they arrive, so each learner's attempts keep the order the statement
    // gave them.
    for (int i = 0; i < f->filas; ++i) {
        historial::TIntento t;
        t.fecha = numero(f->en(i, 1));
        t.origen = historial::origenDe(numero(f->en(i, 2)));
        t.leccion = std::int32_t(numero(f->en(i, 3)));
        t.aciertos = std::int32_t(numero(f->en(i, 4)));
        t.errores = std::int32_t(numero(f->en(i, 5)));
        t.segundos = std::int32_t(numero(f->en(i, 6)));
        t.pulsaciones = float(pg::deReal(f->en(i, 7).value_or("0")));
        // PostgreSQL writes a boolean as "t" or "f"; NULL is taken as not passed.
        t.superada = f->en(i, 8).value_or("f") == "t";
        r[cp1252::deUtf8(std::string_view(f->en(i, 0).value_or("")))].push_back(t);
    }
    return r;
}

} // namespace tareaspg
