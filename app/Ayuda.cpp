#include "app/Ayuda.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/ArchivoDatos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ayuda {
namespace {

QString rutaEn(const QString& carpeta) {
    // absoluteFilePath only joins and cleans the path; it never resolves a link.
    return QFileInfo(QDir(carpeta), nombreArchivo).absoluteFilePath();
}

// The reason a file could not be made, in words the learner understands.
QString motivo(int numero) {
    switch (numero) {
    case EACCES:
    case EPERM: return QStringLiteral("no tienes permiso para escribir en esa carpeta.");
    case EROFS: return QStringLiteral("la carpeta es de solo lectura.");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no queda espacio libre en el disco.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("la carpeta no existe.");
    case EEXIST:
    case ELOOP:
        return QStringLiteral("ya hay en esa carpeta un enlace u otro elemento con ese nombre; "
                              "bórralo o arranca el programa desde otra carpeta.");
    case ENAMETOOLONG: return QStringLiteral("la ruta de la carpeta es demasiado larga.");
    default: return QString::fromLocal8Bit(std::strerror(numero)) + QLatin1Char('.');
    }
}

QString noSePuedeCrear(const QString& ruta, int numero) {
    return QStringLiteral("No se puede crear el archivo de ayuda «%1»: %2").arg(ruta, motivo(numero));
}

bool escribirTodo(int fd, const QByteArray& datos) {
    const char* p = datos.constData();
    qsizetype quedan = datos.size();
    while (quedan > 0) {
        const ssize_t n = ::write(fd, p, size_t(quedan));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        quedan -= n;
    }
    return true;
}

} // namespace

Escritura escribir(const QString& carpeta, const QString& origen) {
    Escritura r;
    r.ruta = rutaEn(carpeta);
    const QByteArray nativa = QFile::encodeName(r.ruta);

    struct stat st;
    if (::lstat(nativa.constData(), &st) == 0) {
        // Whatever the learner or another run left there is opened unchanged, but only a
        // plain file: a link (even a dangling one) could lead the viewer anywhere.
        if (S_ISREG(st.st_mode)) {
            r.listo = true;
            return r;
        }
        r.error = noSePuedeCrear(r.ruta, EEXIST);
        r.numero = EEXIST;
        return r;
    }

    datos::registrar();
    QFile fuente(origen);
    if (!fuente.open(QIODevice::ReadOnly)) {
        r.error = datos::faltaArchivo(QStringLiteral("la ayuda"));
        return r;
    }
    const QByteArray datos = fuente.readAll();

    const int fd = ::open(nativa.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.numero = errno;
        r.error = noSePuedeCrear(r.ruta, r.numero);
        return r;
    }
    const bool bien = escribirTodo(fd, datos);
    const int numero = errno;
    if (::close(fd) != 0 || !bien) {
        // A half-written document would open as a damaged one; this file is ours, so drop it.
        ::unlink(nativa.constData());
        r.numero = bien ? errno : numero;
        r.error = noSePuedeCrear(r.ruta, r.numero);
        return r;
    }
    r.listo = true;
    r.escrito = true;
    return r;
}

Borrado borrar(const QString& carpeta) {
    const QByteArray nativa = QFile::encodeName(rutaEn(carpeta));
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Borrado::noHabia;
    } else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        // A folder (or any other thing that is not a file) under the name is not the
        // document we wrote: it is left alone and does not hold the program open.
        return Borrado::noHabia;
    }
    // unlink, not remove: only the name goes, a link's target is never touched. It
    // fails only when the folder forbids it; the file being open elsewhere is no bar.
    return ::unlink(nativa.constData()) == 0 ? Borrado::borrado : Borrado::enUso;
}

QString carpetaRespaldo() {
    // Qt checks the folder is the learner's and private (0700) before it names it.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

void mostrar(TPlataforma& plataforma, QWidget* padre, const QString& carpeta, const QString& respaldo) {
    Escritura r = escribir(carpeta);
    // A folder the learner may not write to is no reason to go without help; anything
    // else (a link planted under the name, a full disk) is said as it is.
    const bool vedada = r.numero == EACCES || r.numero == EPERM || r.numero == EROFS;
    if (!r.listo && vedada && !respaldo.isEmpty() && QDir(respaldo) != QDir(carpeta)) {
        const Escritura otra = escribir(respaldo);
        if (otra.listo || otra.numero != EACCES)
            r = otra;
    }
    if (!r.listo) {
        plataforma.error(padre, r.error);
        return;
    }
    if (!plataforma.abrirDocumento(QUrl::fromLocalFile(r.ruta)))
        plataforma.mensaje(padre, sinVisor());
}

bool cerrar(TPlataforma& plataforma, QWidget* padre, const QString& carpeta, const QString& respaldo) {
    bool enUso = borrar(carpeta) == Borrado::enUso;
    if (!respaldo.isEmpty() && QDir(respaldo) != QDir(carpeta))
        enUso = borrar(respaldo) == Borrado::enUso || enUso;
    if (!enUso)
        return true;
    plataforma.mensaje(padre, QStringLiteral("Cierra antes la ventana de ayuda"));
    return false;
}

void mostrar(TPlataforma& plataforma, QWidget* padre) {
    mostrar(plataforma, padre, QDir::currentPath(), carpetaRespaldo());
}

bool cerrar(TPlataforma& plataforma, QWidget* padre) {
    return cerrar(plataforma, padre, QDir::currentPath(), carpetaRespaldo());
}

} // namespace ayuda

void TForm1::ayudaonlineClick() { ayuda::mostrar(*ventanas.plataforma, this); }

bool TForm1::borrarAyuda() { return ayuda::cerrar(*ventanas.plataforma, this); }

void TForm1::terminarPrograma() {
    // Every way out takes the document away; where it cannot go, the program ends all the same.
    ayuda::borrar(QDir::currentPath());
    if (const QString respaldo = ayuda::carpetaRespaldo(); !respaldo.isEmpty())
        ayuda::borrar(respaldo);
    ventanas.plataforma->terminar();
}
