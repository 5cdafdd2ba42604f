#pragma once
// The end of a drill, as the windows see it: the write of the lesson record, the
// attempt and the key figures in one group, and what happens when the store cannot take
// it now.
#include "core/Intento.h"

struct TVentanas;

// The end of a drill: lesson record n (not for a practice), attempt and key figures.
// A history that cannot be written is told to the learner and the course goes on.
// A drill that ends while another program holds the machine's store is kept aside
// (users/almacen/Diario.h) and written as soon as the store is free; the learner is told both.
void guardarFinalDeEjercicio(TVentanas& v, int n, const historial::TCifras& cifras);

// At start-up: the drills an earlier run kept aside go into the store as soon as it is free.
void reanudarPendientes(TVentanas& v);
