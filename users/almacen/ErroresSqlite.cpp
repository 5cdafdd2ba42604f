/*
 * Turns SQLite result codes into a yes or no on whether another user holds the database, and into
 * a Spanish reason for the learner. The reason is sought from the most exact source to the least:
 * the system's error number, then the extended code, then the primary code. Both functions work
 * from the numbers alone and keep no state.
 */
#include "users/almacen/ErroresSqlite.h"
#include "core/Sistema.h"
#include <cerrno>
#include <sqlite3.h>

namespace erroressqlite {

// An extended code keeps its primary code in the low byte, so the mask catches the whole family:
// SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xFF = 5, SQLITE_BUSY.
bool ocupado(int codigo) {
    const int primario = codigo & 0xFF;
    return primario == SQLITE_BUSY || primario == SQLITE_LOCKED;
}

// The texts have no capital or full stop because callers such as sinDiario set them inside a
// sentence. Pass the system error belonging to the same failure: a stale one could choose the
// wrong reason.
QString motivo(int codigo, int errorSistema) {
    const int primario = codigo & 0xFF;
    // The disk said why: that is what the learner needs to hear.
    if (primario == SQLITE_IOERR || primario == SQLITE_FULL || primario == SQLITE_CANTOPEN ||
        primario == SQLITE_READONLY || primario == SQLITE_PERM) {
        // A failed write, SQLITE_IOERR_WRITE (778, primary 10), with ENOSPC is told as a full
        // disk. An errno not listed here falls through to the code's own text.
        switch (errorSistema) {
        case ENOSPC:
        case EDQUOT: return QStringLiteral("no queda espacio en el disco");
        case EROFS: return QStringLiteral("el disco es de solo lectura");
        case EACCES:
        case EPERM: return QStringLiteral("no hay permiso para escribir en el archivo o en su carpeta");
        case EIO: return QStringLiteral("el disco ha dado un error de lectura o escritura");
        default: break;
        }
    }
    // Compares the whole code, so these cases match only when the caller passes extended codes.
    // They must come before the primary switch, which would give them their family's vaguer text.
    switch (codigo) {
    case SQLITE_IOERR_NOMEM: return QStringLiteral("no hay memoria suficiente");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("el archivo se ha movido o borrado mientras estaba en uso");
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_READONLY_CANTINIT:
    case SQLITE_READONLY_CANTLOCK:
        return QStringLiteral("no se pueden crear junto al archivo los archivos que necesita para escribir");
    default: break;
    }
    // Extended codes without a text of their own end here: SQLITE_CONSTRAINT_UNIQUE, 2067, is read
    // as 19, SQLITE_CONSTRAINT.
    switch (primario) {
    case SQLITE_OK: return QStringLiteral("no ha habido ningún error");
    case SQLITE_ERROR: return QStringLiteral("la base de datos no tiene lo que Pulsaro espera");
    case SQLITE_INTERNAL: return QStringLiteral("la biblioteca SQLite ha fallado por dentro");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("no hay permiso para usar el archivo");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT: return QStringLiteral("la operación se ha interrumpido");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("otro programa lo tiene ocupado");
    case SQLITE_NOMEM: return QStringLiteral("no hay memoria suficiente");
    case SQLITE_READONLY: return QStringLiteral("solo se puede leer, no escribir");
    case SQLITE_IOERR: return QStringLiteral("el disco ha dado un error de lectura o escritura");
    case SQLITE_CORRUPT: return QStringLiteral("el archivo está dañado");
    case SQLITE_NOTFOUND: return QStringLiteral("falta una parte de la base de datos");
    case SQLITE_FULL: return QStringLiteral("no queda espacio en el disco");
    case SQLITE_CANTOPEN: return QStringLiteral("no se puede abrir el archivo");
    case SQLITE_PROTOCOL: return QStringLiteral("otro programa no ha dejado bloquear el archivo");
    case SQLITE_EMPTY: return QStringLiteral("la base de datos está vacía");
    case SQLITE_SCHEMA: return QStringLiteral("otro programa ha cambiado la base de datos a la vez");
    case SQLITE_TOOBIG: return QStringLiteral("un dato es demasiado grande");
    case SQLITE_CONSTRAINT: return QStringLiteral("un dato choca con otro ya guardado");
    case SQLITE_MISMATCH: return QStringLiteral("un dato no es del tipo esperado");
    case SQLITE_MISUSE: return QStringLiteral("Pulsaro ha usado mal la base de datos");
    case SQLITE_NOLFS: return QStringLiteral("el disco no admite archivos tan grandes");
    case SQLITE_FORMAT: return QStringLiteral("el formato del archivo no es el esperado");
    case SQLITE_RANGE: return QStringLiteral("falta un dato en una consulta");
    case SQLITE_NOTADB: return QStringLiteral("el archivo no es una base de datos");
    case SQLITE_NOTICE:
    case SQLITE_WARNING: return QStringLiteral("la base de datos ha dado un aviso");
    // Shows the full code, not the masked one, so the extended part is not lost.
    default: return QStringLiteral("la base de datos ha dado el error %1").arg(codigo);
    }
}

} // namespace erroressqlite
