#pragma once
// The keys a learner chooses to practise: before a practice of weak keys is built, the
// learner sees the characters reached, the weak ones already chosen, and can add or take
// away any. The drill is made of real words with the chosen characters, and the pairs
// the learner confuses ("r en lugar de t") come in words that hold both letters, where
// telling them apart is what the word asks for. Pure rules: the same list, choice,
// pairs and seed always give the same drill.
#include "core/Intento.h"
#include "lessons/Debiles.h"
#include <cstdint>
#include <string>
#include <vector>

namespace eleccion {

// The characters offered: those reached that a word can hold (no blank, no control).
std::vector<unsigned char> ofrecidas(const debiles::TConjunto& permitidos);

// The weak ones, chosen from the start: the offered characters that are clearly weaker
// than average (debiles::pesos, or their error rate against the average, of 1.25 or
// more), weakest first, at most `maximo`.
std::vector<unsigned char> preseleccion(const historial::TCifras& c, const debiles::TConjunto& permitidos,
                                        std::size_t maximo = 6);

// The pairs to practise: the most frequent wrong keys (pressed at least twice) whose
// expected and typed characters are both offered letters, at most `maximo`.
std::vector<historial::TPar> pares(const historial::TCifras& c, const debiles::TConjunto& permitidos,
                                   std::size_t maximo = 3);

// A drill of about `largo` characters: words of two or more letters made only of
// allowed characters and holding at least one chosen one, drawn with a chance that grows
// with their share of chosen characters and much more when they hold both characters of
// a pair; never the same word twice in a row. Empty when fewer than
// debiles::minimoPalabras words qualify.
std::string construir(const std::vector<std::string>& lista, const debiles::TConjunto& permitidos,
                      const debiles::TConjunto& elegidas, const std::vector<historial::TPar>& pares,
                      std::uint32_t semilla, std::size_t largo = 300);

} // namespace eleccion
