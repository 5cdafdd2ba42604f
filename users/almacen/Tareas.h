#pragma once
// What a store keeps of goals and assignments (stats/Metas.h): the goals a learner sets
// for themself, in every store; and on a lab's server the assignments teachers set for
// their classes and learners, which the server alone decides who may read and change
// (row security). Every failure throws ERegistryException with a Spanish sentence that
// names the store; nothing is lost by it.
#include "core/Intento.h"
#include "stats/Metas.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace almacen {

class TTareas {
public:
    virtual ~TTareas() = default;

    // The goals the learner (their name, CP-1252) set for themself, oldest first. A row
    // the program cannot read (a kind it does not know) is left in the store, not shown.
    virtual std::vector<metas::TMeta> objetivos(const std::string& alumno) = 0;
    // Keeps a new goal and returns its id; removes one (false when there was none).
    virtual std::int64_t ponerObjetivo(const std::string& alumno, const metas::TMeta& m) = 0;
    virtual bool quitarObjetivo(const std::string& alumno, std::int64_t id) = 0;

    // Whether this store has teachers' assignments at all (a lab's server new enough).
    virtual bool conTareas() { return false; }
    // The assignments the one logged in may read: a learner's, those for them and for
    // their classes; a teacher's, those of their classes and of their classes' learners.
    virtual std::vector<metas::TMeta> tareas() { return {}; }
    // A teacher's: a new assignment (for m.clase or m.alumno) and its id, a change, a
    // removal. False (or 0) when the server did not let them: not their class or
    // learner, or a closed class.
    virtual std::int64_t ponerTarea(const metas::TMeta& /*m*/) { return 0; }
    virtual bool cambiarTarea(const metas::TMeta& /*m*/) { return false; }
    virtual bool quitarTarea(std::int64_t /*id*/) { return false; }
    // A teacher's: the attempts of every learner of their classes (lower case, CP-1252),
    // oldest first, read at once for the class's table.
    virtual std::map<std::string, std::vector<historial::TIntento>> intentosDelAula() { return {}; }
};

} // namespace almacen
