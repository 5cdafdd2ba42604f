/*
 * Maps errno values to fixed Spanish phrases through one switch, where values that mean the same
 * to the learner share a phrase.
 */
#include "core/Sistema.h"
#include <cerrno>
#include <cstring>

namespace sistema {

// Takes the number as an argument, so the caller must save errno before another call can overwrite
// it.
QString motivo(int numeroError) {
    switch (numeroError) {
    case EACCES:
    case EPERM: return QStringLiteral("no tiene permiso");
    case ENOENT: return QStringLiteral("no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no queda espacio en el disco");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    // open() with O_NOFOLLOW reports a symbolic link with this value.
    case ELOOP: return QStringLiteral("es un enlace simbólico, y no se sigue");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    case EIO: return QStringLiteral("el disco ha dado un error de lectura o escritura");
    case EEXIST: return QStringLiteral("ya existe");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("está ocupado");
    // The number is put in first and the system's text last, so a percent sign in that text is not
    // taken for a place marker.
    default:
        return QStringLiteral("error del sistema %1 (%2)")
            .arg(numeroError)
            .arg(QString::fromLocal8Bit(std::strerror(numeroError)));
    }
}

} // namespace sistema
