#pragma once
// After a login: a learner back after a week or more away is offered the lesson to
// review (stats/Constancia.h), and may take it or go on where they were.
struct TVentanas;

void sugerirRepaso(TVentanas& v);
