#pragma once
// Operating-system errors told in Spanish: the learner reads why, whatever language
// the system itself speaks; its own text follows only where no sentence of ours fits.
#include <QString>

namespace sistema {

// Why a call failed with this errno value, as the end of a Spanish sentence
// ("no tiene permiso", "no existe", ...).
QString motivo(int numeroError);

} // namespace sistema
