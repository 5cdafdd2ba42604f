#pragma once
// The history as a spreadsheet file: UTF-8, a header row, one attempt per row,
// comma separated, CR LF line ends, fields quoted as RFC 4180 says (a field with a
// comma, a quote or a line end goes in double quotes, its quotes doubled). Numbers
// use a point for decimals; dates are local "AAAA-MM-DD hh:mm:ss" in the given zone.
#include "stats/Historial.h"
#include <QTimeZone>
#include <string>
#include <vector>

namespace csv {

// One learner's attempts, under that learner's name (CP-1252).
struct TFilas {
    std::string alumno;
    std::vector<historial::TIntento> intentos;
};

// One field as RFC 4180 writes it. A text that a spreadsheet would take for a
// formula (= + - @ first) gets a leading apostrophe, so that opening the file never
// runs anything a file name carried. Quoted when it holds the separator, a quote or
// a line end.
std::string campo(const QString& texto, char separador = ',');

// The whole file: the header row even when there is nothing else.
std::string historial(const std::vector<TFilas>& alumnos, const QTimeZone& zona);

} // namespace csv
