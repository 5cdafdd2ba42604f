#pragma once
// The judging of one drill keystroke: compares the typed byte with the one at the
// cursor, moves the cursor on and keeps the counters. No correction: a wrong key
// still moves on; the keystroke after the last character ends the drill.
#include "core/Sesion.h"
#include <string>

namespace motor {

enum class Veredicto {
    Correcta,   // the character at `posicion` was typed right
    Incorrecta, // it was typed wrong
    Fin,        // the keystroke after the last character: the drill ends
    Ignorada    // the drill has already ended; nothing moves
};

struct Juicio {
    Veredicto veredicto;
    int posicion; // 1-based position in the text that was judged (after the line-end skip)
};

// T is the exercise text as the text control hands it out (each paragraph followed
// by CR LF). Updates posicion, ultimaLetra and the four counters of the session.
Juicio juzgar(const std::string& T, std::int32_t& posicion, char tecla, char& ultimaLetra, TSesion& s);

// The character the next keystroke will be judged against: its 1-based position in T
// (a line end passed over, as juzgar does), or 0 when that keystroke ends the drill or
// the drill has ended. Nothing changes.
std::int32_t siguiente(const std::string& T, std::int32_t posicion);
// The character before position p in T, line ends passed over; 0 at the start.
char anteriorA(const std::string& T, std::int32_t p);

} // namespace motor
