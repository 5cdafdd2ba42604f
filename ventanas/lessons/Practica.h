#pragma once
// The command "Práctica de teclas débiles": a drill of the learner's weak keys, chosen
// by the learner, or the offer of the current lesson when there is nothing to build it
// from.
#include <QString>

struct TVentanas;

// Builds and loads a practice drill for the logged-in learner.
void practicarDebiles(TVentanas& v);
