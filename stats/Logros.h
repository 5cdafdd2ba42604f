#pragma once
// What a learner has achieved, for a certificate: the course is complete once every
// lesson has been passed at least once, in any order, whatever else was drilled.
#include "core/Intento.h"
#include <cstddef>
#include <optional>
#include <vector>

namespace logros {

// The attempt (an index into `intentos`, which are in the order they were made) that
// passed the last of lessons 1..lecciones still unpassed; nothing while one is missing.
std::optional<std::size_t> intentoQueCompleta(const std::vector<historial::TIntento>& intentos,
                                              int lecciones);

} // namespace logros
