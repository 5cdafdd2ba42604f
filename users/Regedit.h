#pragma once
// Moving learners' data in and out of the store as registry editor files: the
// product key (or one learner) written in the "REGEDIT4" form, and such files, or the
// "Windows Registry Editor Version 5.00" form regedit writes today, read back.
// Names, strings and passwords are CP-1252; file contents are raw bytes.
#include "users/Registro.h"
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace datos {

// The root every key in a file must lie under.
extern const std::string raizArchivo; // "HKEY_CURRENT_USER\SOFTWARE\Tavelko\Pulsaro"

// An export that cannot be made; what() is a Spanish sentence in UTF-8.
class EDatos : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product key and everything below it, or only the learner `alumno` (any
// capitals) and the lesson records below it, as a REGEDIT4 file: Windows-1252 bytes,
// CR LF line ends, keys under their names as stored, and each learner's history as a
// "historial de progreso" section below the learner's key. Throws EDatos when there is
// nothing to export (no product key, no such learner) and ERegistryException when
// the store cannot be read.
std::string exportar(TRegistry& reg, const std::optional<std::string>& alumno = std::nullopt);

// Asked once for each learner whose imported "clave" the login cannot check (or who
// would have none): the learner's key name as written in the file. The answer is the
// new password as typed (CP-1252); nullopt when none can be had, which refuses the import.
using PedirClave = std::function<std::optional<std::string>(const std::string& alumno)>;

struct ResultadoImportacion {
    bool ok = false;
    int linea = 0;   // the first bad line of the file (1-based); 0 when no one line is at fault
    QString motivo;  // why nothing was imported, in Spanish (one or two sentences)
    int claves = 0;  // key sections written
    int valores = 0; // values written
    std::vector<std::string> clavesNuevas; // learners who received a new password
    int historiales = 0;                   // learners whose history the file replaced
    int objetivos = 0;                     // learners whose own goals the file replaced
};

// Reads a registry editor file and writes all of it in one transaction, or nothing:
// a refused import leaves the store exactly as it was. Keys and values merge into what
// is stored, values of the same name being replaced, as regedit does. Refused: keys
// outside raizArchivo (HKCU stands for HKEY_CURRENT_USER), deletions of keys or values,
// malformed lines, characters Windows-1252 cannot hold. A learner's "historial de
// progreso" section replaces that learner's history (attempts and key figures), an
// "objetivos" section their own goals.
ResultadoImportacion importar(TRegistry& reg, const std::string& archivo, const PedirClave& pedirClave);

} // namespace datos
