#pragma once
// The program's own modules: parts with heavy libraries of their own (the sound server's
// library for the sounds, Qt Charts for the "Progreso" chart) that the program loads when they are
// first needed, so that a learner who never needs them never maps those libraries.
#include <QFunctionPointer>
#include <QString>
#include <QStringList>

namespace modulos {

// Where the module file `archivo` is looked for, in order: beside the program (the
// build folder), then the installed folder relative to the program.
QStringList rutas(const QString& archivo);
// The function `simbolo` of the first of `rutas` that holds it; nullptr if none. A
// module stays loaded for the life of the program.
QFunctionPointer resolver(const QStringList& rutas, const char* simbolo);

} // namespace modulos
