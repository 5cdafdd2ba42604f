#pragma once
// Short daily sessions: skill comes from short sessions spread over the days and fades
// without use. A daily goal in minutes of typing (15 unless the learner sets another),
// the minutes typed today and the days in a row the goal was met; and, for a learner
// back after a week or more away, the lesson to review. Pure rules: the time now and
// the local time's offset from UTC come in as arguments.
#include "core/Intento.h"
#include <cstdint>
#include <optional>
#include <vector>

namespace constancia {

constexpr int metaPredeterminada = 15; // minutes a day
constexpr int metaMinima = 1;
constexpr int metaMaxima = 240;
// Away this long and the login suggests a review.
constexpr std::int64_t ausenciaSegundos = 7 * 24 * 3600;

struct TDias {
    int minutosHoy = 0;       // minutes typed today (whole minutes)
    int seguidos = 0;         // days in a row the goal was met, up to today (or yesterday)
    bool cumplidaHoy = false; // today's goal met
};
// The days from the attempts' lengths, each counted on the local day it ended on.
// `desfase` is the local time's offset from UTC, in seconds. A day not met yet today
// does not break the run: it counts up to yesterday until today is over.
TDias dias(const std::vector<historial::TIntento>& intentos, int metaMinutos, std::int64_t ahora,
           std::int64_t desfase);

// For a learner whose last attempt is a week or more ago: of the lessons passed, the one
// whose own keys (the characters it adds to the lessons before it) have the highest
// error rate in the learner's figures; none when the learner was not away, passed none,
// or no passed lesson's keys have enough figures.
std::optional<int> leccionParaRepasar(const std::vector<historial::TIntento>& intentos,
                                      const historial::TCifras& cifras, std::int64_t ahora);

} // namespace constancia
