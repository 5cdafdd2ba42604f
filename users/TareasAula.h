#pragma once
// The assignments of a class as its teacher's "Aula…" table counts them, per learner:
// how many of the assignments that apply to them (their classes' and their own) are
// done, due, late; and the trend of their words per minute, the figure the class
// report prints. Pure rules over what the server returns.
#include "core/Intento.h"
#include "stats/Metas.h"
#include <QDate>
#include <QTimeZone>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tareasaula {

struct TResumen {
    metas::TCuenta cuenta;
    std::optional<double> tendencia; // words per minute, as historial::tendencia reckons it
};

// The assignments among `tareas` that apply to the learner (lower case, CP-1252): those
// for them and those for a class they are in (`matriculas`: learner, class).
std::vector<metas::TMeta> deAlumno(const std::vector<metas::TMeta>& tareas,
                                   const std::vector<std::pair<std::string, std::int64_t>>& matriculas,
                                   const std::string& alumno);

// For each learner of `alumnos`; one with no attempts has no trend, and counts every
// assignment of theirs as due (late once its date has passed).
std::map<std::string, TResumen>
resumir(const std::vector<std::string>& alumnos, const std::vector<metas::TMeta>& tareas,
        const std::vector<std::pair<std::string, std::int64_t>>& matriculas,
        const std::map<std::string, std::vector<historial::TIntento>>& intentos, const QDate& hoy,
        const QTimeZone& zona);

// The trend as the table and the report write it: "+1,2", "-0,4", "0,0"; empty without one.
QString textoTendencia(const std::optional<double>& t);

} // namespace tareasaula
