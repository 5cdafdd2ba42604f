#pragma once
// A learner's history in a registry editor file: one section below the learner's key,
// "historial de progreso", whose string values hold the attempts ("intento N"), the key
// figures ("tecla C", C the character's CP-1252 code) and the confusions ("confusion E T").
// An older program that imports such a file keeps it as a plain key; this one puts it
// back into the history tables. Texts are CP-1252, figures with a point for decimals.
#include "core/Intento.h"
#include "stats/Metas.h"
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace datoshistorial {

// The section's name below the learner's key.
extern const char* const nombreSeccion; // "historial de progreso"

// The values of the section, name and text, in order: attempts, keys, confusions.
std::vector<std::pair<std::string, std::string>> valores(const std::vector<historial::TIntento>& intentos,
                                                         const historial::TCifras& cifras);

// What a section read so far holds.
struct THistorialLeido {
    std::vector<std::pair<long, historial::TIntento>> intentos; // by their number
    historial::TCifras cifras;
};

// Reads one value of the section; an empty text when it is good, otherwise why not.
QString leerValor(const std::string& nombre, const std::string& texto, THistorialLeido& h);

// The attempts in the order of their numbers.
std::vector<historial::TIntento> ordenados(const THistorialLeido& h);

// A learner's own goals ride beside it, in a section "objetivos" of string values
// "objetivo N": kind, first and last lesson, lesson drilled, measure, speed, accuracy and
// the date (ISO, empty without one), separated by ';'. Only a learner with goals has it.
extern const char* const seccionObjetivos; // "objetivos"
std::vector<std::pair<std::string, std::string>> valoresObjetivos(const std::vector<metas::TMeta>& objetivos);
// Reads one value of that section into the goals read so far (by their number); an empty
// text when it is good, otherwise why not.
QString leerObjetivo(const std::string& nombre, const std::string& texto,
                     std::vector<std::pair<long, metas::TMeta>>& objetivos);

} // namespace datoshistorial
