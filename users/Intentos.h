#pragma once
// A learner's history in the store: the attempts and the key figures, kept in tables
// of their own beside the learner's keys, each row naming its learner (the name in
// lower case, as the learner's key). Written together with the lesson record at the
// end of a drill, in one transaction; read by the "Progreso" window, the practice of
// weak keys and the export. A history that cannot be read or written never stops the
// course: the caller tells the learner and goes on.
#include "core/Intento.h"
#include "core/Sesion.h"
#include "users/almacen/AlmacenHistorial.h"
#include <string>
#include <vector>

namespace intentos {

// The attempt of the drill that has just ended, from the session: what it was, its
// figures, the time given (seconds since 1970 UTC).
historial::TIntento intentoDe(const TSesion& s, std::int64_t fecha, const std::string& archivo);

// The end of a drill: the lesson record n (unless the drill was a practice of weak keys,
// which has no lesson), the attempt and the drill's key figures added to the learner's,
// all in one transaction. When the history cannot be written the lesson record is
// still written on its own and historial::EHistorial tells why; a failure of the store itself
// is ERegistryException, as for the record alone.
// With siNoEsta set nothing is written when the learner's history already holds this
// attempt (a group kept while the store was busy, written just before the program
// ended): false then.
bool guardarFinal(const TSesion& s, int n, const historial::TIntento& intento,
                  const historial::TCifras& cifras, bool siNoEsta = false);

// The learner's attempts, oldest first; the learner's key figures. EHistorial when
// the history cannot be read.
std::vector<historial::TIntento> leer(const std::string& alumno);
historial::TCifras leerCifras(const std::string& alumno);

} // namespace intentos
