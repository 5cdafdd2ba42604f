#pragma once
// A class list as a school's spreadsheet exports it, read into the learners to create:
// UTF-8 (with or without its mark) or Windows-1252, fields separated by commas,
// semicolons or tabs, quoted as spreadsheets quote them, and a header row that names
// at least the name column. With separate first-name and surname columns, as school
// rosters have them ("Nombre", "Apellidos"), the learner's name is both ("María
// Núñez"). Optional columns give a password or the class. A row that cannot be a
// learner is refused with its line and the reason, in Spanish; the others are kept.
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace listaclase {

struct TFila {
    int linea = 0;      // in the file, from 1 (the header is line 1)
    std::string nombre; // CP-1252, as the learner will type it
    std::string clave;  // CP-1252; empty: one is generated
    std::string clase;  // CP-1252; empty: the class the teacher named
};

struct TRechazo {
    int linea = 0;
    QString motivo;
};

struct TLista {
    std::vector<TFila> filas;
    std::vector<TRechazo> rechazos;
    // Why nothing could be read (no header, no name column); empty when the file was read.
    QString error;
};

// Why a name cannot be a learner's, or empty when it can (the store's own rule).
using TMotivoNombre = std::function<QString(const std::string& nombre)>;

TLista leer(const QByteArray& contenido, const TMotivoNombre& motivoNombre);

// "línea 4: «María  Núñez» está repetido (ya en la línea 2)": how a refused row is told.
QString describir(const TRechazo& r);

} // namespace listaclase
