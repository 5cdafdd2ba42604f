#pragma once
// A learner's fading aids in the store: the option "Retirar la ayuda poco a poco" (a
// 32-bit number 0 or 1 beside the other options; absent means off) and the state of
// the rule (stats/Ayudas.h) after the learner's drills so far (a binary value), both
// under the learner's key. Read when a learner's drill starts, written at the end of
// each drill and when the option changes.
#include "stats/Ayudas.h"
#include <QString>
#include <string>

namespace ayudasalumno {

struct TLeido {
    bool activa = false;
    ayudas::TEstado estado;
    // What the learner should be told: a damaged state (the aids start again from
    // nothing); empty when all went well.
    QString aviso;
    // False when the store could not be read (a lab's server away): nothing is known,
    // and the caller asks again later.
    bool leido = true;
};
TLeido leer(const std::string& alumno);

// ERegistryException with a Spanish sentence when the store refuses the write.
void guardarOpcion(const std::string& alumno, bool activa);
void guardarEstado(const std::string& alumno, const ayudas::TEstado& e);

} // namespace ayudasalumno
