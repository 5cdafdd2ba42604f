#pragma once
// The statistics of an exercise: the clock, the score, folding a finished exercise
// into the learner's running figures, and the short text form of a fractional figure.
// Plain rules over TSesion; the windows only show what these return.
#include "core/Sesion.h"
#include "core/Tipos.h"
#include <QString>
#include <string>

// A figure in the general number format: up to 15 significant digits, the shortest
// form, the locale's decimal separator (QLocale()); scientific ("5E-5", "1E15") below
// 0.0001 or from 10^15 on.
QString cifraGeneral(double x);

// The general form cut to its first 4 characters, with no rounding ("8,18", "7,5",
// "10", "6,10" for 6.103515625E-5). A float is widened to double by the caller.
QString cifraCorta(double x);

// aciertos / (errores * dificultad + aciertos) * 10, worked in double and kept as float.
// Only meaningful with aciertos != 0.
float puntuacionDe(int aciertos, int errores, int dificultad);

// The exercise score; left as it is while no keystroke has been right yet.
void recalcularPuntuacion(TSesion& s);

// One second of the exercise clock: segundos + 1, and keystrokes per second as a
// whole-number quotient. Does nothing and answers false during the game.
bool tickReloj(TSesion& s);

// Folds a finished exercise into the running score and rate: within the course the
// latest exercise weighs one half; before any lesson its figures are taken as they are.
void acumularLeccion(TSesion& s);

// True when a shown score counts as below 5: its text sorts byte-wise before "5"
// and is not "10".
bool cifraBajoCinco(const QString& texto);

// The colour a score label is drawn in, judged on the text it shows.
TColor colorPuntuacion(const QString& texto, const TSesion& s);

// A drill is passed with a score of 5 or more.
bool leccionSuperada(float puntuacionLeccion);
