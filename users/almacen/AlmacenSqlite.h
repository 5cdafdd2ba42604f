#pragma once
// The store as one SQLite file per operating-system user: a table of keys and a table
// of values, prepared statements only, WAL journal, the file private to its owner.
#include "users/almacen/Almacen.h"
#include <QString>

namespace almacen {

// The store in that file (an absolute path), opened on first use and then shared by
// every TRegistry of the process that names it: the program makes a fresh accessor
// per operation, and opening the file each time would cost more than the operation.
// A file that is not a store of this program is refused and left as it was.
TAlmacen& sqlite(const QString& archivo);
// Closes that file's connection, if it is open (for tests and fuzzers that go through
// many files; no TRegistry of the file may be in use).
void olvidar(const QString& archivo);

// What the learner reads when SQLite answers `codigo` for the store in `archivo`;
// `errorSistema` is the system's errno behind a failure of the disk (0 if unknown).
QString explicacionSqlite(int codigo, int errorSistema, const QString& archivo);

} // namespace almacen
