#include "stats/Logros.h"
#include <set>

namespace logros {

std::optional<std::size_t> intentoQueCompleta(const std::vector<historial::TIntento>& intentos,
                                              int lecciones) {
    if (lecciones <= 0)
        return std::nullopt;
    std::set<int> superadas;
    for (std::size_t i = 0; i < intentos.size(); ++i) {
        const historial::TIntento& t = intentos[i];
        // Only a lesson's own drill counts: a text file or the weak-key practice carry
        // the lesson the learner was at, not one they passed.
        if (t.origen != historial::TOrigen::leccion || !t.superada || t.leccion < 1 || t.leccion > lecciones)
            continue;
        if (superadas.insert(t.leccion).second && int(superadas.size()) == lecciones)
            return i;
    }
    return std::nullopt;
}

} // namespace logros
