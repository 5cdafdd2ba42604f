#pragma once
// The course: the welcome text and the twenty lessons, each an introduction and a
// drill, fixed in the program and built once at start-up. All text is CP-1252 bytes.
#include "core/Tipos.h"
#include <string>
#include <vector>

// One entry of the course: the text shown first and the text the learner types.
struct TLeccion {
    std::string introduccion; // lines separated by '\n'; no "press c" prompt (the exercise window adds it)
    std::string ejercicio;    // one line, groups separated by single spaces; empty for the welcome entry
};

// The lessons of the course, numbered 1 to numeroLecciones; the catalogue has one
// entry more, 0, the welcome text.
constexpr int numeroLecciones = 20;
constexpr int entradasCatalogo = numeroLecciones + 1;

// Builds the table; calling it again does nothing. Start-up calls it before any window
// exists so that no window ever pays for it in the middle of a keystroke.
void construirCatalogo();

// The entries: 0 is the welcome text (no drill), 1 to numeroLecciones the lessons.
const std::vector<TLeccion>& catalogoLecciones();

// The introduction of entry n (0 gives the welcome text); any other n gives lesson 1's.
const std::string& introduccionDe(int n);

// The drill of lesson n (1 to numeroLecciones); any other n, 0 included, gives lesson 1's.
const std::string& ejercicioDe(int n);

// The same course for a keyboard layout. The Latin American one has the same lessons
// and drills, except where a text names a key's place: the accent key of lesson 13
// (right of P), and the characters typed with Shift on the number row in lesson 18
// (# where Spain's keyboard has ·).
const std::vector<TLeccion>& catalogoLecciones(TTeclado teclado);
const std::string& introduccionDe(int n, TTeclado teclado);
const std::string& ejercicioDe(int n, TTeclado teclado);
