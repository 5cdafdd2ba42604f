#pragma once
// The windows' side of the learner's history: the command "Práctica de teclas débiles"
// (a drill of the learner's weak keys, or the offer of the current lesson when there
// is nothing to build it from) and the end-of-drill write of the record, the attempt
// and the key figures.
#include "stats/Historial.h"
#include <QString>

struct TVentanas;

// Builds and loads a practice drill for the logged-in learner.
void practicarDebiles(TVentanas& v);

// The end of a drill: lesson record n (not for a practice), attempt and key figures.
// A history that cannot be written is told to the learner and the course goes on.
// A drill that ends while another program holds the machine's store is kept aside
// (users/almacen/Diario.h) and written as soon as the store is free; the learner is told both.
void guardarFinalDeEjercicio(TVentanas& v, int n, const historial::TCifras& cifras);

// At start-up: the drills an earlier run kept aside go into the store as soon as it is free.
void reanudarPendientes(TVentanas& v);
