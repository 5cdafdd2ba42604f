#pragma once
// Keystroke sounds: which of the 28 embedded sounds a typed character plays. The
// player behind TReproductor lives with the windows (app/SonidosPulse.h); the mixing is core/Mezcla.h.
#include "core/Reproductor.h"
#include "core/Tipos.h"

// The sound mode of the session: 0 none, 1 the letter's name, 2 a click for every key.
// Returns "A".."Z" for a-z/A-Z, "NX" for ñ/Ñ (CP-1252 0xF1/0xD1) and "CLIC" for anything
// else in mode 1; "CLIC" for every character in mode 2; nullptr (no sound) in mode 0 and
// in any other mode.
const char* sonidoPara(int sonido, unsigned char c);

// The 28 sound names, "A".."Z", "NX", "CLIC"; each is embedded as ":/sounds/<nombre>.wav".
constexpr int numeroSonidos = 28;
extern const char* const nombresSonidos[numeroSonidos];
// Position of a name in nombresSonidos, -1 for a name that is not a sound.
int indiceSonido(const char* nombre);

// The talking drill ("Dictar la siguiente tecla"): the spoken names of a character.
// Letters are the letter sounds above ("NX" for ñ), a capital says "mayúscula" first;
// digits, the space, the accented vowels and the punctuation of the Spanish keyboard
// have names of their own (a vowel with a grave accent, a circumflex or a diaeresis
// other than ü is its letter, then the accent's name). Control characters have none.
TDictado dictadoPara(unsigned char c);
// The spoken names that are not letter sounds, each embedded as ":/sounds/<nombre>.wav".
constexpr int numeroDictado = 61;
extern const char* const nombresDictado[numeroDictado];
// Position of a name in nombresDictado, -1 for a name that is not one of them.
int indiceDictado(const char* nombre);
