#pragma once
// Aids that fade ("Retirar la ayuda poco a poco"): once a character has been typed
// right many times in a row, over the last drills, with a low error rate, the virtual
// keyboard and the next-key guide stop marking it; when its error rate rises again
// they mark it again. Learners who can look at a marked key keep looking, because it
// pays at once, and so never learn to type without looking: taking the aid away as
// each key is learnt, and only then, leaves them the aid where they still need it.
//
// The rule is a pure function of the history: drill by drill, for each character the
// drill expected, how often it was typed right and wrong and how many right
// keystrokes followed its last error. Its state after the drills so far is small (a
// run and the last few drills of each character), so the store keeps that state
// instead of every drill.
#include "core/Intento.h"
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ayudas {

// The drill's figures of one expected character.
struct TCaracterEjercicio {
    unsigned char caracter = 0;
    std::int32_t aciertos = 0;
    std::int32_t errores = 0;
    std::int32_t cola = 0; // right keystrokes after its last error (all of them without one)
};
// One finished drill: the characters it expected.
using TEjercicio = std::vector<TCaracterEjercicio>;

// The rule's numbers.
struct TRegla {
    std::int32_t racha = 40; // right in a row, over drills, before the aid goes
    double umbral = 0.03;    // error rate of the last drills the aid goes under and comes back at
};
// How many of the last drills that expected a character its error rate is taken over.
constexpr int ventana = 5;

struct TEstadoCaracter {
    std::int32_t racha = 0;                       // right keystrokes in a row up to now
    std::array<std::int32_t, ventana> aciertos{}; // the last drills that expected it (a ring)
    std::array<std::int32_t, ventana> errores{};
    std::uint8_t usadas = 0;    // drills in the ring
    std::uint8_t siguiente = 0; // the ring's next slot
    bool retirada = false;      // the aid no longer marks it
    bool operator==(const TEstadoCaracter& o) const;
};
struct TEstado {
    std::array<TEstadoCaracter, 256> caracteres{};
    bool operator==(const TEstado& o) const { return caracteres == o.caracteres; }
};

// Errors over keystrokes in the ring; none before the character was expected.
std::optional<double> tasaReciente(const TEstadoCaracter& e);

// The state after one more drill.
void avanzar(TEstado& estado, const TEjercicio& ejercicio, const TRegla& regla = {});
// The state after a whole history, oldest drill first.
TEstado estadoDe(const std::vector<TEjercicio>& historia, const TRegla& regla = {});

// A drill as the rule takes it, from its key figures and, per expected byte, the right
// keystrokes after its last error (historial::TConteo::cola).
TEjercicio ejercicioDe(const historial::TCifras& cifras, const std::array<std::int32_t, 256>& cola);

// Which characters the aid no longer marks.
std::array<bool, 256> caracteresRetirados(const TEstado& e);
// Which keys (by Windows virtual-key code, low byte) the keyboard no longer marks: those
// all of whose characters that were ever expected are retired, at least one.
std::array<bool, 256> teclasRetiradas(const TEstado& e);

// The state as the store keeps it (binary, versioned), and back; none when the bytes
// are not a state this program wrote (a damaged value).
std::string aBytes(const TEstado& e);
std::optional<TEstado> deBytes(const std::string& b);

} // namespace ayudas
