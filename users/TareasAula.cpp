/*
 * Works out which assignments apply to each learner and sums up how far along they are, together
 * with the trend of their speed. resumir passes each name through deAlumno, gives the chosen
 * assignments and the learner's attempts to metas::contar, and builds the speed series the trend
 * is taken from. No state is kept between calls.
 */
#include "users/TareasAula.h"
#include "stats/Historial.h"
#include <QLocale>
#include <set>

namespace tareasaula {

std::vector<metas::TMeta> deAlumno(const std::vector<metas::TMeta>& tareas,
                                   const std::vector<std::pair<std::string, std::int64_t>>& matriculas,
                                   const std::string& alumno) {
    std::set<std::int64_t> clases;
    for (const auto& [quien, clase] : matriculas)
        if (quien == alumno)
            clases.insert(clase);
    std::vector<metas::TMeta> r;
    // With a nonzero clase the alumno field is ignored and only enrolment counts; with clase 0 the
    // names must match byte for byte, capitals included.
    for (const metas::TMeta& m : tareas)
        if (m.clase ? clases.count(m.clase) != 0 : m.alumno == alumno)
            r.push_back(m);
    return r;
}

std::map<std::string, TResumen>
resumir(const std::vector<std::string>& alumnos, const std::vector<metas::TMeta>& tareas,
        const std::vector<std::pair<std::string, std::int64_t>>& matriculas,
        const std::map<std::string, std::vector<historial::TIntento>>& intentos, const QDate& hoy,
        const QTimeZone& zona) {
    // A named empty list that outlives the loop, so suyos can be a reference in both cases and the
    // attempts are not copied.
    static const std::vector<historial::TIntento> ninguno;
    std::map<std::string, TResumen> r;
    for (const std::string& a : alumnos) {
        const auto it = intentos.find(a);
        const std::vector<historial::TIntento>& suyos = it == intentos.end() ? ninguno : it->second;
        TResumen x;
        x.cuenta = metas::contar(deAlumno(tareas, matriculas, a), suyos, hoy, zona);
        std::vector<double> serie;
        for (const historial::TIntento& t : suyos)
            if (const auto p = historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos))
                serie.push_back(*p);
        x.tendencia = historial::tendencia(serie);
        r[a] = x;
    }
    return r;
}

QString textoTendencia(const std::optional<double>& t) {
    if (!t)
        return {};
    const QLocale l;
    return (*t > 0 ? QStringLiteral("+") : QString()) + l.toString(*t, 'f', 1);
}

} // namespace tareasaula
