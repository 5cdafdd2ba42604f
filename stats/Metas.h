#pragma once
// Goals and assignments: what a learner is to reach (lessons passed, or a speed with a
// minimum accuracy in one lesson or in the weak-key practice), optionally by a date,
// and how far the learner is, reckoned from their attempts. A teacher sets assignments
// for a class or one learner on the lab's server; a learner sets goals for themself.
// Both are the same target (TMeta); the stores keep them (users/almacen/Tareas.h), the
// windows show what these rules return.
#include "core/Intento.h"
#include <QDate>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <string>
#include <vector>

namespace metas {

enum class TTipo : int {
    lecciones = 0, // pass every lesson from `desde` to `hasta`
    cifra = 1,     // reach a speed with a minimum accuracy in a lesson or the weak-key practice
};
enum class TMedida : int {
    pulsaciones = 0, // keystrokes per second, as the lesson-finished window shows them
    palabras = 1,    // words per minute (five keystrokes a word)
};

struct TMeta {
    std::int64_t id = 0; // the store's; 0 before it is kept
    TTipo tipo = TTipo::lecciones;
    int desde = 1;   // lecciones: the first lesson
    int hasta = 1;   // lecciones: the last lesson
    int leccion = 0; // cifra: the lesson drilled; 0: the weak-key practice
    TMedida medida = TMedida::pulsaciones;
    double cifra = 0;     // cifra: the speed to reach
    double precision = 0; // cifra: the minimum accuracy, 0 to 100 %
    QDate limite;         // by when; null: no date
    // Who it is for, on the lab's server: a class (clase) or one learner (alumno, lower
    // case, CP-1252); a goal a learner set for themself has neither and `propia`.
    std::int64_t clase = 0;
    std::string alumno;
    bool propia = false;
    bool operator==(const TMeta& o) const;
};

// Why a target cannot be kept (a lesson out of the course, a range upside down, a speed
// that is no speed, an accuracy above 100 %); empty when it can. `lecciones` is the
// number of lessons of the course.
QString motivoNoValida(const TMeta& m, int lecciones);

// What the target asks, in Spanish: «Superar las lecciones 3 a 5», «Lección 4: 2,5
// pulsaciones por segundo con un 95 % de aciertos», «Práctica de teclas débiles: 30
// palabras por minuto con un 90 % de aciertos». The date is not part of it.
QString descripcion(const TMeta& m);

enum class TEstado {
    hecha,     // reached (perhaps after its date: see TAvance::tarde)
    pendiente, // not yet, and its date (if any) has not passed
    atrasada,  // not reached, and its date has passed
};

struct TAvance {
    TEstado estado = TEstado::pendiente;
    int hechas = 0;          // lecciones: lessons of the range passed; cifra: 1 when reached
    int total = 1;           // lecciones: lessons in the range; cifra: 1
    double mejor = 0;        // cifra: the best speed of an attempt that had the accuracy (0: none)
    std::int64_t cuando = 0; // when it was reached (the attempt's date), 0 if not
    int intento = -1;        // which attempt reached it (its index), -1 if none
    bool tarde = false;      // reached, but after its date
};

// How far the learner whose attempts these are (oldest first) is with the target, on
// the day `hoy`. An attempt counts on the day it was made in `zona` (the learner's
// time zone); a target reached on its date is in time. A lesson is passed by a lesson
// attempt that passed it; a speed by a lesson attempt of that lesson (or a weak-key
// practice) whose speed and accuracy both reach the target's. Files and timed tests
// count for neither.
TAvance avance(const TMeta& m, const std::vector<historial::TIntento>& intentos, const QDate& hoy,
               const QTimeZone& zona);

// The state as a window says it: «Hecha», «Hecha con retraso», «Pendiente», «Atrasada».
QString textoEstado(const TAvance& a);
// How far, in a few words: «2 de 3 lecciones», «mejor: 2,3 pulsaciones por segundo».
QString textoAvance(const TMeta& m, const TAvance& a);

// The targets that the last attempt of `intentos` reached: not reached without it,
// reached with it (the lesson-finished window's added line).
std::vector<TMeta> alcanzadasAhora(const std::vector<TMeta>& metas,
                                   const std::vector<historial::TIntento>& intentos, const QDate& hoy,
                                   const QTimeZone& zona);

// How many are done, how many are due and not done, how many of those are late.
struct TCuenta {
    int hechas = 0;
    int pendientes = 0;
    int atrasadas = 0;
};
TCuenta contar(const std::vector<TMeta>& metas, const std::vector<historial::TIntento>& intentos,
               const QDate& hoy, const QTimeZone& zona);

// The codes the stores keep for the kind and the measure, and back; an unknown code
// (a row written by someone else) gives nothing.
const char* codigoTipo(TTipo t);     // "lecciones", "cifra"
const char* codigoMedida(TMedida m); // "pps", "ppm"
bool tipoDeCodigo(const std::string& c, TTipo& t);
bool medidaDeCodigo(const std::string& c, TMedida& m);

} // namespace metas
