#pragma once
// The class as a teacher sees it: for each learner the current lesson, the running
// keystrokes per second and score, the last time anything was saved, and the score of
// each lesson record; in Spanish alphabetical order (á with a, ñ after n). Also as a
// spreadsheet file. Pure rules over the
// values the server returns (users/almacen/Cuentas.h).
#include "users/almacen/Cuentas.h"
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace resumenaula {

struct TLeccion {
    std::optional<double> puntuacion;
    std::optional<double> pulsaciones;
};

struct TAlumno {
    std::string nombre; // as the server holds it: lower case, CP-1252
    std::optional<std::int32_t> leccion;
    std::optional<double> pulsaciones; // the running figures, as the last saved progress left them
    std::optional<double> puntuacion;
    std::int64_t ultima = 0;           // seconds since 1970 (UTC); 0: nothing saved yet
    std::map<int, TLeccion> lecciones; // by lesson number
};

std::vector<TAlumno> resumir(const std::vector<almacen::TFilaAula>& filas);

// The class of the teacher logged in as `profesor` (a name as typed, CP-1252): resumir
// without the teacher's own rows, since a teacher is a learner of the store too but no
// learner of the class.
std::vector<TAlumno> resumirClase(std::vector<almacen::TFilaAula> filas, const std::string& profesor);

// The lessons any learner of the class has a record of, and at least the course's 20.
int ultimaLeccion(const std::vector<TAlumno>& alumnos);

// UTF-8, a header row, one learner per row, RFC 4180 (stats/Csv.h): name, lesson,
// keystrokes per second, score, last activity (local "AAAA-MM-DD hh:mm:ss" in `zona`),
// then the score of each lesson up to ultimaLeccion(); an empty field where there is none.
// `hojaEspanola`: for a spreadsheet in Spanish instead, semicolons between fields and
// a decimal comma, as it reads them without asking.
std::string csv(const std::vector<TAlumno>& alumnos, const QTimeZone& zona, bool hojaEspanola = false);

// Whether `a` comes before `b` in Spanish alphabetical order (names in CP-1252).
bool antes(const std::string& a, const std::string& b);

} // namespace resumenaula
