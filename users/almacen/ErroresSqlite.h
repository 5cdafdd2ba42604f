#pragma once
// SQLite's result codes told in Spanish, for every message about the store, its
// history, the outbox and the journal: the learner reads what happened (a full disk,
// a read-only disk, a damaged file), never SQLite's own English text.
#include <QString>

namespace erroressqlite {

// Why SQLite refused, as the end of a Spanish sentence ("no queda espacio en el
// disco", "el archivo está dañado"...), from its result code (primary or extended)
// and, for a failure of the disk, the system's errno (sqlite3_system_errno; 0 if unknown).
QString motivo(int codigo, int errorSistema = 0);

// Whether that code means another program holds the file for now.
bool ocupado(int codigo);

} // namespace erroressqlite
