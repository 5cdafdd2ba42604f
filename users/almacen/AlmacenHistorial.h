#pragma once
// What a store back end keeps of the learners' history, beside their keys: the
// attempts, and each learner's key figures (per expected character: right, wrong,
// summed time; per expected -> typed pair: how often). Every row names its learner
// by the name in lower case (CP-1252), as the learner's key is named, so a back end
// on a database server keeps them in its own tables under the same design. Writes
// join the store's transaction in progress (TRegistry::Transaccion).
#include "core/Intento.h"
#include <stdexcept>
#include <string>
#include <vector>

namespace historial {

// The history could not be used; what() is a Spanish sentence (UTF-8). The learner's
// keys and values are not touched by it: the course goes on.
class EHistorial : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAlmacenHistorial {
public:
    virtual ~TAlmacenHistorial() = default;
    virtual void agregarIntento(const std::string& alumno, const TIntento& i) = 0;
    // Adds a drill's figures to the learner's.
    virtual void sumarCifras(const std::string& alumno, const TCifras& c) = 0;
    // Oldest first.
    virtual std::vector<TIntento> intentos(const std::string& alumno) = 0;
    virtual TCifras cifras(const std::string& alumno) = 0;
    // The learners with any history, in name order (the export).
    virtual std::vector<std::string> alumnos() = 0;
    // Puts this history in place of the learner's (the import).
    virtual void reemplazar(const std::string& alumno, const std::vector<TIntento>& intentos,
                            const TCifras& c) = 0;
};

} // namespace historial
