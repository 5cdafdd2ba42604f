#pragma once
// A learner's daily goal in minutes ("meta diaria", a 32-bit number under the learner's
// key; absent or out of range means the default of stats/Constancia.h).
#include <string>

namespace metaalumno {

int leer(const std::string& alumno);
// ERegistryException with a Spanish sentence when the store refuses the write.
void guardar(const std::string& alumno, int minutos);

} // namespace metaalumno
