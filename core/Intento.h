#pragma once
// A learner's history as plain values: one finished drill (an attempt), and per
// expected character how often it was typed right and wrong and how long it took,
// with the wrong keys pressed instead. The rules that count, rank and show them are
// in stats/Historial.h; the store keeps these values (users/Intentos.h).
#include "core/Tipos.h"
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace historial {

// What the finished drill was.
enum class TOrigen : int { leccion = 0, archivo = 1, debiles = 2, prueba = 3 };
// The highest code a stored attempt's origin may carry.
constexpr int origenMaximo = int(TOrigen::prueba);
// The origin a stored code stands for; an unknown code (a row written by someone else)
// still counts, as a lesson, as every attempt was before there were other kinds.
TOrigen origenDe(long long codigo);

// One finished drill.
struct TIntento {
    std::int64_t fecha = 0; // seconds since 1970-01-01 UTC
    TOrigen origen = TOrigen::leccion;
    std::int32_t leccion = 0; // the lesson drilled; for a file or a practice, the lesson the learner was at
    std::string archivo;      // the file's name (CP-1252) for a text file; empty otherwise
    std::int32_t dificultad = 0;
    std::int32_t aciertos = 0;
    std::int32_t errores = 0;
    std::int32_t segundos = 0;
    float pulsaciones = 0; // keystrokes per second as the lesson-finished window showed it
    float puntuacion = 0;
    bool superada = false;
    TTeclado teclado = TTeclado::espana; // the learner's keyboard layout at that attempt
    bool operator==(const TIntento& o) const;
};

// The figures of one expected character.
struct TCifrasTecla {
    std::int64_t aciertos = 0;
    std::int64_t errores = 0;
    std::int64_t ms = 0;       // summed time from the keystroke before, over `muestras` right keystrokes
    std::int64_t muestras = 0; // right keystrokes whose time is in `ms`
    // Nothing counted: a store need not keep a row for it.
    bool vacia() const { return aciertos == 0 && errores == 0 && muestras == 0; }
    bool operator==(const TCifrasTecla& o) const {
        return aciertos == o.aciertos && errores == o.errores && ms == o.ms && muestras == o.muestras;
    }
};

// Expected byte -> typed byte.
using TPar = std::pair<unsigned char, unsigned char>;

// The key figures of a drill, or of a learner (the sum of their drills).
struct TCifras {
    std::array<TCifrasTecla, 256> teclas{};
    std::map<TPar, std::int64_t> confusiones; // how often each wrong key was pressed instead
    void sumar(const TCifras& otras);
    bool vacio() const;
    bool operator==(const TCifras& o) const { return teclas == o.teclas && confusiones == o.confusiones; }
};

// A pause longer than this is not the next key's time (the learner stopped).
constexpr std::int64_t pausaMs = 5000;
// Fewer times expected than this and a key's rate or speed is not told.
constexpr std::int64_t muestraMinima = 10;

// Errors over the times the key was expected, 0 to 1; none below the minimum sample.
std::optional<double> tasaError(const TCifrasTecla& c);
// Mean milliseconds of a right keystroke; none below the minimum sample.
std::optional<double> msMedios(const TCifrasTecla& c);

} // namespace historial
