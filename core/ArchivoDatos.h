#pragma once
// The program's data file, pulsaro.rcc: the help document and the practice word list.
// They are large and rarely needed, so they live outside the program; the file is
// opened (mapped, not read) the first time one of them is asked for, and its pages are
// read only when that part is.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace datos {

inline const QString archivo = QStringLiteral("pulsaro.rcc");

// Where the file is looked for, in order: beside the program (the build folder), one
// folder up (the tests and benchmarks of a build), then the installed data folder
// relative to the program.
QStringList rutas();
// Makes the file's contents available under ":/"; the first call looks for it and the
// later ones return that answer. False when it is nowhere to be found.
bool registrar();

// The non-empty lines of one text of the data file (":/palabras/palabras.txt"), as
// its bytes are; none when the file or the text is missing.
std::vector<std::string> lineas(const QString& recurso);
// What the learner is told when the file is missing.
QString faltaArchivo(const QString& que);

} // namespace datos
