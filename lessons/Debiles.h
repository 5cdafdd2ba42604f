#pragma once
// The practice of weak keys: a drill of real Spanish words, rich in the characters
// the learner gets wrong or types slowly, made only of characters of the lessons the
// learner has reached. The words come from a Spanish word list built into the program
// (the words Windows-1252 can hold). The same list, history and seed always give the
// same drill.
#include "core/Intento.h"
#include "core/Tipos.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace debiles {

using TConjunto = std::array<bool, 256>;

// The built-in word list: lower-case Spanish words, CP-1252, in the list's order.
// Read once; empty only if the program was built without it.
const std::vector<std::string>& palabras();

// The characters of the drills of lessons 1 to `leccion` (kept within 1 to 20).
TConjunto caracteresAlcanzados(int leccion);
// The same on a layout's course (the learner's own keyboard).
TConjunto caracteresAlcanzados(int leccion, TTeclado teclado);

// How weak each allowed character is, about 1 for an average one: its error rate
// (pulled towards the learner's average while it has few samples) against the
// average, times the square root of how much slower than average it is typed.
// Characters not allowed weigh 0.
std::array<double, 256> pesos(const historial::TCifras& c, const TConjunto& permitidos);

// Words needed for a drill; fewer and there is no drill.
constexpr std::size_t minimoPalabras = 5;

// A drill of about `largo` characters (the last word may pass it): words of two or
// more letters made only of allowed characters, drawn with a chance that grows with
// the weakness of their characters, never the same word twice in a row, one space
// between words. Empty when fewer than minimoPalabras words qualify.
std::string construir(const std::vector<std::string>& lista, const TConjunto& permitidos,
                      const historial::TCifras& c, std::uint32_t semilla, std::size_t largo = 300);

// The draw of such a drill: words of `lista` at `indices`, each with a chance in
// proportion to its weight (`acumulado` holds the running sum of the weights, one per
// index, the last above 0), one space between words, the same word twice in a row
// only after eight draws failed to find another. The same seed gives the same drill
// on every system.
std::string sortear(const std::vector<std::string>& lista, const std::vector<std::uint32_t>& indices,
                    const std::vector<double>& acumulado, std::uint32_t semilla, std::size_t largo);

} // namespace debiles
