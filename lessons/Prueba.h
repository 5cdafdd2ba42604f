#pragma once
// The timed test ("Prueba de velocidad"): 1, 2 or 5 minutes of real Spanish sentences,
// the sayings of Debian's Spanish fortunes built into the program, kept to those made
// only of characters the learner has reached. Its result in words per minute (a word
// being 5 keystrokes), gross and net of errors, its accuracy and its worst keys. Pure
// rules: the seed and the figures come in as arguments; the same list and seed always
// give the same text.
#include "core/Intento.h"
#include "lessons/Debiles.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velocidad {

// The lengths a test can have, in minutes, in the order the menu offers them.
constexpr int duraciones[] = {1, 2, 5};
bool duracionValida(int minutos);

// The built-in sentences: CP-1252, one saying each, in the list's order. Read once;
// empty only if the program was built without them (or its data file is missing).
const std::vector<std::string>& frases();

// What a learner at `leccion` may be given: the characters of the lessons reached, and
// after the last lesson (leccion above 20) every character the keyboard types.
debiles::TConjunto caracteresPermitidos(int leccion, TTeclado teclado = TTeclado::espana);

// Sentences needed for a test; fewer and there is none.
constexpr std::size_t minimoFrases = 3;

// How long a test's text is: more than a fast typist (20 keystrokes a second) types in
// the time, within what the exercise text holds.
std::size_t largoPara(int minutos);

// A test's text of at least `largo` characters (the last sentence may pass it):
// sentences made only of allowed characters, drawn evenly, none of the last few again,
// one blank between them. Empty when fewer than minimoFrases qualify.
std::string construir(const std::vector<std::string>& lista, const debiles::TConjunto& permitidos,
                      std::uint32_t semilla, std::size_t largo);

struct TResultado {
    double brutas = 0;    // words per minute: keystrokes / 5 per minute
    double netas = 0;     // gross minus errors per minute, never below 0
    double precision = 0; // right keystrokes over all, in %
};
// The result of `aciertos` right and `errores` wrong keystrokes in `segundos`;
// all 0 without a second or a keystroke.
TResultado resultado(std::int64_t aciertos, std::int64_t errores, std::int64_t segundos);
TResultado resultado(const historial::TIntento& i);

struct TTeclaFallada {
    unsigned char caracter;
    std::int64_t errores;
    std::int64_t veces; // times expected
};
// The test's worst keys: those typed wrong at least once, most errors first (then the
// higher rate, then the byte). A test is short, so there is no minimum sample here.
std::vector<TTeclaFallada> peoresTeclas(const historial::TCifras& c, std::size_t maximo);

// The test with the most net words per minute (the earliest of equals); none
// without a test.
std::optional<std::size_t> mejor(const std::vector<historial::TIntento>& intentos);
// The best test in words, for a screen and a screen reader: "Tu mejor prueba: 41,5
// palabras por minuto netas (43,0 brutas, 96,5 % de precisión), de 1 minuto, el
// 02/01/2027."; empty without a test.
QString textoMejor(const std::vector<historial::TIntento>& intentos);

} // namespace velocidad
