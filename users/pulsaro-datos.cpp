// pulsaro-datos: backs up and moves learners' data as registry editor files.
//   pulsaro-datos exportar [--alumno NOMBRE] [ARCHIVO|-]
//   pulsaro-datos importar ARCHIVO|-
//   pulsaro-datos historial [--alumno NOMBRE] ARCHIVO.csv|-
// Exit status: 0 done, 1 refused or failed (the reason on stderr), 2 wrong usage.
#include "core/Codec.h"
#include "core/Sistema.h"
#include "impresos/Tarjetas.h"
#include "stats/Csv.h"
#include "users/Laboratorio.h"
#include "users/ListaClase.h"
#include "users/Regedit.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Servidor.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// %1: the root of the keys in a file.
const char* const ayuda =
    "Uso: pulsaro-datos [--almacen RUTA] exportar [--alumno NOMBRE] [ARCHIVO|-]\n"
    "     pulsaro-datos [--almacen RUTA] importar ARCHIVO|-\n"
    "     pulsaro-datos [--almacen RUTA] historial [--alumno NOMBRE] ARCHIVO.csv|-\n"
    "     pulsaro-datos aula preparar [--profesor NOMBRE] [--teclado es|latam]\n"
    "                   [--alumnos-por-minuto N] [--alumnos-maximo N] [--conexiones-aula N]\n"
    "                   CONEXIÓN\n"
    "     pulsaro-datos [--almacen RUTA] aula importar CONEXIÓN\n"
    "     pulsaro-datos aula profesor CONEXIÓN NOMBRE\n"
    "     pulsaro-datos aula clase [--curso CURSO] [--profesor NOMBRE]... CONEXIÓN CLASE\n"
    "     pulsaro-datos aula clases CONEXIÓN\n"
    "     pulsaro-datos aula alumnos importar [--clase CLASE] [--curso CURSO]\n"
    "                   [--tarjetas ARCHIVO.pdf] CONEXIÓN LISTA.csv\n"
    "     pulsaro-datos aula alumnos poner --clase CLASE [--curso CURSO] CONEXIÓN\n"
    "                   NOMBRE...\n"
    "     pulsaro-datos aula curso-nuevo [--curso CURSO] [--nuevo CURSO] CONEXIÓN\n"
    "     pulsaro-datos --help\n"
    "\n"
    "Guarda y traslada los datos de los alumnos de Pulsaro (contraseña, progreso,\n"
    "preferencias, resultados de cada lección, historial de progreso y objetivos\n"
    "propios) en archivos del editor del registro, y escribe el historial para una\n"
    "hoja de cálculo.\n"
    "\n"
    "  exportar   Escribe todos los alumnos, o solo el de --alumno (sin importar\n"
    "             mayúsculas), en formato «REGEDIT4» (Windows-1252, fin de línea CR LF),\n"
    "             con las claves bajo %1.\n"
    "             Sin ARCHIVO, o con «-», lo escribe en la salida estándar. Un\n"
    "             ARCHIVO nuevo o propio queda legible solo para su dueño; una\n"
    "             tubería o un dispositivo reciben el texto tal cual; un enlace\n"
    "             simbólico o una carpeta se rechazan.\n"
    "  importar   Lee un archivo así (también «Windows Registry Editor Version 5.00»\n"
    "             en UTF-16, como lo escribe hoy regedit, por ejemplo al exportar la\n"
    "             clave desde el registro de otro sistema) y lo guarda en el almacén.\n"
    "             Con «-» lo lee de la entrada estándar. Los valores del archivo\n"
    "             sustituyen a los del mismo nombre; no se borra nada.\n"
    "             La importación es completa o no es: si una línea está mal, o una\n"
    "             clave cae fuera de la de Pulsaro, se indica la primera línea errónea\n"
    "             con su número y el almacén no cambia.\n"
    "             Si la contraseña importada de un alumno no está en la forma que usa\n"
    "             Pulsaro, con ella no podría entrar: se pide una nueva (sin eco en un\n"
    "             terminal; si no, una línea de la entrada estándar).\n"
    "  aula preparar\n"
    "             Prepara el servidor PostgreSQL de un aula: el esquema, los papeles\n"
    "             y sus permisos, la conexión compartida del aula y una primera\n"
    "             cuenta de profesor (--profesor, «docente» si no se da; su\n"
    "             contraseña se pide en un terminal, o se inventa y se muestra).\n"
    "             CONEXIÓN es la del administrador de la base de datos, por ejemplo\n"
    "             postgresql://admin@servidor/pulsaro. Se puede repetir: lo que ya\n"
    "             está no cambia. La última línea que escribe es la conexión que va\n"
    "             en /etc/pulsaro/almacen.conf de cada equipo del aula.\n"
    "             Esa conexión la puede leer cualquiera en un equipo del aula: con\n"
    "             ella se crean como mucho --alumnos-por-minuto alumnos por minuto\n"
    "             (60 si no se da), hasta --alumnos-maximo alumnos (2000), con a lo\n"
    "             sumo --conexiones-aula sesiones a la vez (10). Sin la opción, el\n"
    "             límite queda como estaba. Dice también si el servidor tiene cargado\n"
    "             auth_delay, que frena a quien prueba contraseñas.\n"
    "             Las filas que un alumno hubiera escrito fuera de sus propias claves\n"
    "             se apartan a la tabla pulsaro.apartada (no se borran) y se nombran.\n"
    "             Con --teclado, el teclado con el que empiezan los alumnos nuevos\n"
    "             del aula («es», España; «latam», Latinoamérica); cada alumno lo\n"
    "             puede cambiar en «Ver». Sin él, el del escritorio de cada equipo.\n"
    "  aula importar\n"
    "             Copia todos los alumnos del almacén de este equipo al servidor,\n"
    "             todos o ninguno, y escribe la contraseña nueva de cada uno (en el\n"
    "             servidor las comprueba él mismo, y las de este equipo no se pueden\n"
    "             leer). CONEXIÓN es la del administrador.\n"
    "  aula profesor\n"
    "             Crea la cuenta de un profesor (su contraseña se pide en un terminal,\n"
    "             o se inventa y se muestra), o hace profesor a una cuenta que ya hay.\n"
    "             Un profesor ve y gestiona solo a los alumnos de sus clases.\n"
    "  aula clase Crea la clase CLASE del curso escolar (--curso, por ejemplo\n"
    "             «2026-2027»; si no se da, el de hoy) si no existe, y se la da a\n"
    "             cada --profesor.\n"
    "  aula clases\n"
    "             Escribe cada clase con su curso, sus profesores y sus alumnos.\n"
    "  aula alumnos importar\n"
    "             Crea los alumnos de una lista de clase exportada de una hoja de\n"
    "             cálculo (CSV en UTF-8 o Windows-1252, con comas o puntos y coma, y\n"
    "             una fila de cabecera con la columna «Nombre» y, si la hay,\n"
    "             «Apellidos», «Contraseña» y «Clase») en la clase --clase (que se\n"
    "             crea si no existe), cada uno con una primera contraseña, todos o\n"
    "             ninguno: una fila que no puede ser un alumno se indica con su línea\n"
    "             y su motivo, y no se crea ninguno. Escribe las tarjetas de entrada\n"
    "             (PDF, A4, ocho por página) junto a la lista (clase.csv da\n"
    "             clase-tarjetas.pdf) o en --tarjetas; la última línea es su ruta.\n"
    "             La primera vez que entra, cada alumno elige su contraseña.\n"
    "  aula alumnos poner\n"
    "             Pone en la clase a alumnos que ya están en el servidor (un alumno\n"
    "             que creó su cuenta en un equipo del aula no está en ninguna clase,\n"
    "             y ningún profesor lo ve hasta entonces).\n"
    "  aula curso-nuevo\n"
    "             Cierra las clases del curso --curso (el de hoy si no se da): sus\n"
    "             profesores las siguen viendo, sin cambiarlas. Abre en el curso\n"
    "             siguiente (o --nuevo) una clase del mismo nombre con los mismos\n"
    "             profesores y alumnos, que conservan su historial.\n"
    "  historial  Escribe el historial de progreso (un intento por fila: fecha,\n"
    "             ejercicio, aciertos, errores, segundos, pulsaciones por segundo,\n"
    "             puntuación, palabras por minuto, porcentaje de aciertos) de todos\n"
    "             los alumnos, o solo del de --alumno, como CSV: UTF-8, una fila de\n"
    "             cabecera, separado por comas, comillas como dice el RFC 4180.\n"
    "\n"
    "Opciones:\n"
    "  --almacen RUTA   usa ese archivo de almacén en lugar del del usuario\n"
    "                   ($XDG_DATA_HOME/pulsaro/registro.sqlite3)\n"
    "  --alumno NOMBRE  exporta, o escribe el historial de, solo ese alumno\n"
    "  --profesor NOMBRE  la primera cuenta de profesor de «aula preparar»; en\n"
    "                   «aula clase», un profesor de la clase (se puede repetir)\n"
    "  --clase CLASE    la clase de los alumnos de la lista que no dicen la suya\n"
    "  --curso CURSO    el curso escolar de la clase («2026-2027»)\n"
    "  --tarjetas ARCHIVO.pdf  dónde van las tarjetas de entrada\n"
    "  --nuevo CURSO    el curso que abre «aula curso-nuevo»\n"
    "  --alumnos-por-minuto N, --alumnos-maximo N, --conexiones-aula N\n"
    "                   los límites de la conexión del aula en «aula preparar»\n"
    "  --teclado es|latam  el teclado de los alumnos nuevos del aula («aula preparar»)\n"
    "  --help, -h       muestra esta ayuda\n"
    "\n"
    "Estado de salida: 0 hecho, 1 rechazado o fallido (el motivo va a la salida de\n"
    "errores), 2 uso incorrecto.\n";

// Writes one line in the locale's encoding and flushes it, so messages on stdout and stderr come
// out in the order they were said.
void decir(FILE* f, const QString& texto) {
    const QByteArray b = (texto + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(b.constData(), 1, std::size_t(b.size()), f);
    std::fflush(f);
}

// Returns the exit status for wrong usage, so a caller can say the reason and leave with one
// return; fallar does the same with status 1.
int usoIncorrecto(const QString& motivo) {
    decir(stderr, QStringLiteral("pulsaro-datos: %1\nPrueba «pulsaro-datos --help».").arg(motivo));
    return 2;
}

int fallar(const QString& motivo) {
    decir(stderr, QStringLiteral("pulsaro-datos: %1").arg(motivo));
    return 1;
}

QString deArg(const char* a) { return QString::fromLocal8Bit(a); }

bool leerTodo(FILE* f, std::string& salida) {
    char b[65536];
    std::size_t n;
    // Appended with its length, so zero bytes, as in a UTF-16 file, are kept.
    while ((n = std::fread(b, 1, sizeof b, f)) > 0)
        salida.append(b, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    return !std::ferror(f);
}

// One line without its line end; false at the end of the input.
bool leerLinea(FILE* f, std::string& linea) {
    linea.clear();
    int c;
    // Tells an empty line from the end of the input: "\n" alone gives true with an empty text, and
    // a last line without its line end still counts.
    bool algo = false;
    while ((c = std::fgetc(f)) != EOF) {
        algo = true;
        if (c == '\n')
            break;
        linea.push_back(char(c));
    }
    // A line that ended in CR LF loses the CR too: "hola\r\n" gives "hola".
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return algo;
}

// A line typed at a terminal without showing it.
bool leerSinEco(FILE* f, std::string& linea) {
    const int fd = fileno(f);
    termios antes;
    // tcgetattr fails on a pipe or a file; the line is then read as it comes and no mode is
    // changed.
    const bool terminal = tcgetattr(fd, &antes) == 0;
    if (terminal) {
        termios sinEco = antes;
        sinEco.c_lflag &= ~tcflag_t(ECHO);
        // With ECHO off, ECHONL still shows the Enter key, so the next message starts on a line of
        // its own.
        sinEco.c_lflag |= ECHONL;
        // TCSAFLUSH also discards what was typed before the prompt, so stray keys do not become
        // part of the password.
        tcsetattr(fd, TCSAFLUSH, &sinEco);
    }
    const bool ok = leerLinea(f, linea);
    // Put back whether or not a line was read; otherwise the user's shell would be left without
    // echo.
    if (terminal)
        tcsetattr(fd, TCSAFLUSH, &antes);
    return ok;
}

// Where new passwords come from: the terminal when there is one (the file itself
// may be arriving on stdin), otherwise one line of stdin per learner.
class Contrasenas {
public:
    // Chooses the source once for the whole import: stdin when it is a terminal, the controlling
    // terminal when the file itself came by stdin, and otherwise stdin as a plain list of lines.
    explicit Contrasenas(bool archivoPorEntrada) {
        if (isatty(STDIN_FILENO)) {
            f_ = stdin;
            terminal_ = true;
        } else if (archivoPorEntrada) {
            // With no controlling terminal the open fails and f_ stays null, which pedir takes as
            // nowhere to ask.
            f_ = std::fopen("/dev/tty", "r");
            propio_ = f_ != nullptr;
            terminal_ = f_ != nullptr;
        } else {
            f_ = stdin;
        }
    }
    ~Contrasenas() {
        if (propio_)
            std::fclose(f_);
    }
    // A copy would close the same terminal stream a second time.
    Contrasenas(const Contrasenas&) = delete;
    Contrasenas& operator=(const Contrasenas&) = delete;

    // Returns the new password in CP-1252. Returns nothing when there is no source, when the input
    // ends, or when a line that was not typed at a terminal cannot be encoded.
    std::optional<std::string> pedir(const std::string& alumno) {
        const QString nombre = cp1252::aQString(alumno);
        decir(stderr, QStringLiteral("El alumno «%1» no podrá entrar con la contraseña importada: no está "
                                     "en la forma que usa Pulsaro.")
                          .arg(nombre));
        if (!f_)
            return std::nullopt;
        // Only a terminal goes round again. From a pipe each learner has one line, and a second
        // try would take the next learner's.
        for (;;) {
            std::string linea;
            // A terminal prompt has no line end, so the answer is typed beside it; for a pipe the
            // message is a line of its own, because nobody is typing.
            if (terminal_)
                std::fputs(QStringLiteral("Escribe una contraseña nueva para «%1»: ")
                               .arg(nombre)
                               .toLocal8Bit()
                               .constData(),
                           stderr);
            else
                decir(
                    stderr,
                    QStringLiteral("Se lee la contraseña nueva de «%1» de la entrada estándar.").arg(nombre));
            std::fflush(stderr);
            if (!leerSinEco(f_, linea))
                return std::nullopt;
            // The line comes in the locale's encoding, while passwords are kept in CP-1252; a
            // character such as «ł» exists in the first but not in the second and is refused.
            const QString texto = QString::fromLocal8Bit(linea.data(), qsizetype(linea.size()));
            const bool valida = cp1252::puedeCodificar(texto);
            if (!valida)
                decir(stderr,
                      QStringLiteral("La contraseña lleva un carácter que Pulsaro no puede guardar."));
            if (!terminal_)
                return valida ? std::optional<std::string>(cp1252::deQString(texto)) : std::nullopt;
            if (!valida)
                continue;
            // No echo, so a slip of the finger would go unseen: typed twice.
            std::fputs("Repítela: ", stderr);
            std::fflush(stderr);
            std::string otra;
            if (!leerSinEco(f_, otra))
                return std::nullopt;
            // The raw bytes of both entries are compared, and the one already checked is
            // converted.
            if (otra == linea)
                return cp1252::deQString(texto);
            decir(stderr, QStringLiteral("Las dos contraseñas no coinciden; vuelve a escribirla."));
        }
    }

private:
    // Null when there is nowhere to ask.
    FILE* f_ = nullptr;
    // Set only for the terminal opened here: stdin is not this class's to close.
    bool propio_ = false;
    // Decides whether the password is typed twice and may be tried again.
    bool terminal_ = false;
};

// Writes all of the text to an open descriptor; false with errno set.
bool escribirTodo(int fd, const std::string& texto) {
    // write may take only part of the text, so hecho counts what is gone. With 100000 bytes and a
    // first write of 65536, the second starts at 65536 with 34464 left. Empty text writes nothing
    // and succeeds.
    for (std::size_t hecho = 0; hecho < texto.size();) {
        const ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        // A signal came before anything was written: not a failure, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is given for the callers' message; without
            // it they would explain an old error.
            if (n == 0)
                errno = EIO;
            return false;
        }
        hecho += std::size_t(n);
    }
    return true;
}

// A new file beside the target that only its owner can read, which then takes the
// name in one step: a reader never sees half a file. With `reemplazar` unset the name
// must still be free (renameat2 with RENAME_NOREPLACE), so nothing that appeared
// meanwhile is replaced.
bool escribirNuevo(const QString& destino, const std::string& texto, bool reemplazar, QString& motivo) {
    // Made in the target's own folder because a rename cannot cross file systems.
    QByteArray temporal =
        QFile::encodeName(QFileInfo(destino).absolutePath() + QStringLiteral("/.pulsaro-datos-XXXXXX"));
    // mkostemp writes the name it chose over the X's in temporal, which the rename and the unlink
    // below rely on.
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) {
        motivo = sistema::motivo(errno);
        return false;
    }
    // The steps stop at the first failure, so errno is that step's. fsync comes before the rename
    // so that, after a power cut, the final name does not stand for text that never reached the
    // disk.
    bool bien = ::fchmod(fd, 0600) == 0 && escribirTodo(fd, texto) && ::fsync(fd) == 0;
    int error = errno;
    // close can report a write error that came late, and then the file must not take the name. An
    // earlier failure keeps its own errno, saved above.
    if (::close(fd) != 0 && bien) {
        bien = false;
        error = errno;
    }
    const QByteArray destino8 = QFile::encodeName(destino);
    // Flags 0 make it a plain rename, which replaces the target; RENAME_NOREPLACE fails with
    // EEXIST when the name is taken.
    if (bien && ::renameat2(AT_FDCWD, temporal.constData(), AT_FDCWD, destino8.constData(),
                            reemplazar ? 0 : RENAME_NOREPLACE) != 0) {
        bien = false;
        error = errno;
    }
    // After any failure the temporary file still has its own name, so it is removed here and the
    // target stays as it was.
    if (!bien) {
        ::unlink(temporal.constData());
        motivo = error == EEXIST ? QStringLiteral("otro programa acaba de crear un archivo con ese nombre")
                                 : sistema::motivo(error);
    }
    return bien;
}

// Writes through what is already there, as cp does: a named pipe or a device gets
// the text as a stream and stays what it was; a regular file keeps its inode (its
// other names, its owner) and is cut to the new text.
bool escribirEncima(const QByteArray& destino8, const struct stat& antes, const std::string& texto,
                    QString& motivo) {
    const bool regular = S_ISREG(antes.st_mode);
    // No O_CREAT and no O_TRUNC: the file must already be there, and it is not cut before its
    // identity is checked. O_NOFOLLOW refuses a link put there since the lstat, and O_NOCTTY keeps
    // a terminal device from becoming the program's controlling terminal. Opening a named pipe
    // waits here until something reads it.
    const int fd = ::open(destino8.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // The reason is taken before close, which could change errno.
        motivo = sistema::motivo(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // What was checked is what was opened: not something put in its place meanwhile.
    if (st.st_dev != antes.st_dev || st.st_ino != antes.st_ino) {
        ::close(fd);
        motivo = QStringLiteral("otro programa lo ha cambiado mientras tanto");
        return false;
    }
    bool bien = true;
    // Another user's file keeps its mode, which only its owner may change. The mode is narrowed
    // before the new text goes in, so others cannot open the file to read it meanwhile.
    if (regular) {
        // The export holds password hashes: only its owner reads it, if the file is ours.
        bien = (st.st_uid != ::geteuid() || ::fchmod(fd, 0600) == 0) && ::ftruncate(fd, 0) == 0;
    }
    // Only a regular file is synced: fsync fails on a pipe, and a good write would be told as a
    // failure.
    bien = bien && escribirTodo(fd, texto) && (!regular || ::fsync(fd) == 0);
    // Kept before close can overwrite it; below, errno itself is used only when close was the step
    // that failed.
    const int error = errno;
    const bool cerrado = ::close(fd) == 0;
    if (!bien || !cerrado) {
        motivo = sistema::motivo(bien ? errno : error);
        return false;
    }
    return true;
}

// The text on standard output ("-"), or at `destino` by what it is: a new name or a
// regular file of ours with no other name gets a new private file in one step; any
// other regular file, a named pipe or a device is written through; a symbolic link or
// a folder is refused, and nothing that is not a regular file is ever replaced.
// 0 once it is written, else the failure, already said (status 1).
int escribirSalida(const QString& destino, const std::string& texto) {
    if (destino == QLatin1String("-")) {
        // fwrite may only fill the buffer, so a full disk or a closed pipe can show first in
        // fflush; both must succeed.
        if (std::fwrite(texto.data(), 1, texto.size(), stdout) != texto.size() || std::fflush(stdout) != 0)
            return fallar(QStringLiteral("No se puede escribir en la salida estándar: %1.")
                              .arg(sistema::motivo(errno)));
        return 0;
    }
    const QByteArray destino8 = QFile::encodeName(destino);
    // Says why and gives the exit status 1, so each refusal below is a single return.
    const auto noSe = [&](const QString& porque) {
        return fallar(QStringLiteral("No se puede escribir «%1»: %2.").arg(destino, porque));
    };
    QString motivo;
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is seen as a link and not as what it
    // points to.
    if (::lstat(destino8.constData(), &st) != 0) {
        // Only a missing name means a new file. Any other error, such as a folder that may not be
        // searched, is told.
        if (errno != ENOENT)
            return noSe(sistema::motivo(errno));
        // The name was free a moment ago; with reemplazar false a file that has appeared since is
        // kept and the export fails.
        return escribirNuevo(destino, texto, false, motivo) ? 0 : noSe(motivo);
    }
    if (S_ISLNK(st.st_mode))
        return noSe(QStringLiteral("es un enlace simbólico, y no se sigue ni se sustituye; escribe en el "
                                   "archivo mismo"));
    if (S_ISDIR(st.st_mode))
        return noSe(QStringLiteral("es una carpeta"));
    if (S_ISSOCK(st.st_mode))
        return noSe(QStringLiteral("es un socket"));
    // Replacing gives the name a new inode. With a second hard link the other name would keep the
    // old text, and another user's file would change owner, so both cases are left to the writing
    // below.
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        escribirNuevo(destino, texto, true, motivo))
        return 0;
    // A pipe, a device, a file with other names or of another user, or a folder that
    // takes no new file: written through.
    motivo.clear();
    // Only the reason of this last attempt is told.
    return escribirEncima(destino8, st, texto, motivo) ? 0 : noSe(motivo);
}

// The whole file, or false with errno set.
bool leerArchivo(const QString& ruta, std::string& contenido) {
    // The contents are appended to what the caller passes, so the string must come empty.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char b[65536];
    for (;;) {
        const ssize_t n = ::read(fd, b, sizeof b);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // close may change errno, and the callers build their message from it.
            const int error = errno;
            ::close(fd);
            errno = error;
            // 0 bytes is the end of the file and a good read; a negative count is the failure.
            return n == 0;
        }
        contenido.append(b, std::size_t(n));
    }
}

// An empty path, when --almacen was not given, opens the user's own store.
std::unique_ptr<TRegistry> almacen(const QString& ruta) {
    return ruta.isEmpty() ? std::make_unique<TRegistry>() : std::make_unique<TRegistry>(ruta);
}

int exportar(const QString& rutaAlmacen, const std::optional<QString>& alumno, const QString& destino) {
    const QString archivoAlmacen = rutaAlmacen.isEmpty() ? TRegistry::rutaAlmacen() : rutaAlmacen;
    // Reading must not leave an empty store behind where there was none.
    if (!QFileInfo::exists(archivoAlmacen))
        return fallar(
            QStringLiteral("No hay ningún almacén en «%1»: no hay nada que exportar.").arg(archivoAlmacen));
    std::optional<std::string> nombre;
    if (alumno) {
        // The store keeps names in CP-1252, so a name that cannot be written in it belongs to no
        // learner there.
        if (!cp1252::puedeCodificar(*alumno))
            return fallar(QStringLiteral("No hay ningún alumno llamado «%1» en el almacén.").arg(*alumno));
        nombre = cp1252::deQString(*alumno);
    }
    const auto reg = almacen(rutaAlmacen);
    const QString salida = destino.isEmpty() ? QStringLiteral("-") : destino;
    // When the data itself went to stdout nothing more is said there: a closing message would end
    // up inside the exported file.
    if (const int r = escribirSalida(salida, datos::exportar(*reg, nombre));
        r != 0 || salida == QLatin1String("-"))
        return r;
    decir(stdout, QStringLiteral("Datos exportados a «%1».").arg(destino));
    return 0;
}

int historialCsv(const QString& rutaAlmacen, const std::optional<QString>& alumno, const QString& destino) {
    const QString archivoAlmacen = rutaAlmacen.isEmpty() ? TRegistry::rutaAlmacen() : rutaAlmacen;
    if (!QFileInfo::exists(archivoAlmacen))
        return fallar(QStringLiteral("No hay ningún almacén en «%1»: no hay historial que escribir.")
                          .arg(archivoAlmacen));
    const auto reg = almacen(rutaAlmacen);
    std::vector<csv::TFilas> filas;
    {
        // Names and attempts are read under one transaction, which ends with this block, before
        // any output, so a slow reader of a pipe does not keep it open.
        TRegistry::Transaccion instantanea(*reg, true);
        std::vector<std::string> nombres;
        if (alumno) {
            const std::string nombre = cp1252::deQString(*alumno);
            // A backslash separates keys in a path: «ana\x» would name a key below ana's and not a
            // learner. The key is opened only to learn whether the learner exists, and is closed
            // at once.
            if (!cp1252::puedeCodificar(*alumno) || nombre.find('\\') != std::string::npos ||
                !reg->OpenKey(usuarios::claveUsuario(nombre), false))
                return fallar(
                    QStringLiteral("No hay ningún alumno llamado «%1» en el almacén.").arg(*alumno));
            reg->CloseKey();
            // «Ana» and «ANA» both ask for the history of «ana», and the file shows the name that
            // way.
            nombres.push_back(cp1252::minusculas(nombre));
        } else {
            nombres = reg->historial().alumnos();
        }
        for (const std::string& n : nombres)
            filas.push_back({n, reg->historial().intentos(n)});
    }
    // Dates are written in the time zone of this machine. As in exportar, nothing else goes to
    // stdout when the CSV went there.
    if (const int r = escribirSalida(destino, csv::historial(filas, QTimeZone::systemTimeZone()));
        r != 0 || destino == QLatin1String("-"))
        return r;
    // Counts attempts and not learners: two learners with 3 and 5 give 8.
    std::size_t n = 0;
    for (const auto& a : filas)
        n += a.intentos.size();
    decir(stdout, QStringLiteral("Historial escrito en «%1»: %2 intentos.").arg(destino).arg(n));
    return 0;
}

// Reads the whole source before the store is opened, so a source that cannot be read leaves the
// store alone.
int importar(const QString& rutaAlmacen, const QString& origen) {
    std::string contenido;
    const bool porEntrada = origen == QLatin1String("-");
    if (porEntrada) {
        if (!leerTodo(stdin, contenido))
            return fallar(QStringLiteral("No se puede leer la entrada estándar."));
    } else {
        if (!leerArchivo(origen, contenido))
            return fallar(QStringLiteral("No se puede leer «%1»: %2.").arg(origen, sistema::motivo(errno)));
    }
    // By now stdin has been read to its end when the file came through it, so passwords must come
    // from the terminal in that case.
    Contrasenas contrasenas(porEntrada);
    const auto reg = almacen(rutaAlmacen);
    // The import calls back for a learner whose password needs replacing; pedir answers with a new
    // one or with nothing.
    const datos::ResultadoImportacion r =
        datos::importar(*reg, contenido, [&](const std::string& a) { return contrasenas.pedir(a); });
    if (!r.ok) {
        const QString donde = r.linea > 0 ? QStringLiteral("línea %1: ").arg(r.linea) : QString();
        return fallar(QStringLiteral("%1%2\nNo se ha importado nada; el almacén sigue como estaba.")
                          .arg(donde, r.motivo));
    }
    for (const auto& a : r.clavesNuevas)
        decir(stdout,
              QStringLiteral("El alumno «%1» entra ahora con la contraseña nueva.").arg(cp1252::aQString(a)));
    decir(stdout, QStringLiteral("Importados %1 claves y %2 valores.").arg(r.claves).arg(r.valores));
    if (r.historiales > 0)
        decir(stdout, QStringLiteral("Historial de progreso importado de %1 alumnos.").arg(r.historiales));
    return 0;
}

// The first teacher's password: typed twice at a terminal; without one, made up here.
std::optional<std::string> claveDeProfesor(const QString& profesor) {
    // Returning nothing leaves the password to be made up by the server's preparation. That
    // happens without a terminal, when the first entry is empty, and when the input ends.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    for (;;) {
        std::fputs(QStringLiteral("Contraseña para la cuenta de profesor «%1» (vacía: una al azar): ")
                       .arg(profesor)
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        std::fflush(stderr);
        std::string una, otra;
        if (!leerSinEco(stdin, una) || una.empty())
            return std::nullopt;
        const QString texto = QString::fromLocal8Bit(una.data(), qsizetype(una.size()));
        if (!cp1252::puedeCodificar(texto)) {
            decir(stderr, QStringLiteral("La contraseña lleva un carácter que Pulsaro no puede guardar."));
            continue;
        }
        std::fputs("Repítela: ", stderr);
        std::fflush(stderr);
        if (!leerSinEco(stdin, otra))
            return std::nullopt;
        // As with imported passwords, the raw entries are compared, and the text already known to
        // fit CP-1252 is returned.
        if (otra == una)
            return cp1252::deQString(texto);
        decir(stderr, QStringLiteral("Las dos contraseñas no coinciden; vuelve a escribirla."));
    }
}

int aulaPreparar(const QString& conexion, const QString& profesor, const laboratorio::TLimites& limites,
                 const std::optional<QString>& teclado) {
    // Checked first, so a name that cannot be kept costs neither a password prompt nor a change on
    // the server.
    if (!cp1252::puedeCodificar(profesor))
        return fallar(
            QStringLiteral("El nombre «%1» lleva un carácter que Pulsaro no puede guardar.").arg(profesor));
    const std::string nombre = cp1252::deQString(profesor);
    // The password is asked for while the arguments are made, so before the server is touched;
    // walking away from the prompt leaves it as it was.
    const laboratorio::TPreparacion r =
        laboratorio::preparar(conexion.toStdString(), nombre, claveDeProfesor(profesor), limites, 0,
                              teclado ? std::optional<std::string>(teclado->toStdString()) : std::nullopt);
    // Version 0 before means that the server had no schema of Pulsaro; any other number is the one
    // it had before this run.
    decir(stdout, r.versionAntes == 0
                      ? QStringLiteral("Servidor «%1» preparado para Pulsaro (almacén versión %2).")
                            .arg(r.servidor)
                            .arg(r.versionDespues)
                      : QStringLiteral("Servidor «%1» al día: almacén versión %2 (tenía la %3).")
                            .arg(r.servidor)
                            .arg(r.versionDespues)
                            .arg(r.versionAntes));
    // The password is shown even if it was typed, since it may have been made up. For an account
    // that was already there, a password typed at the prompt is not used.
    if (r.profesorNuevo)
        decir(stdout, QStringLiteral("Cuenta de profesor «%1» creada con la contraseña: %2")
                          .arg(profesor, cp1252::aQString(r.claveProfesor)));
    else
        decir(stdout, QStringLiteral("La cuenta de profesor «%1» ya existía; su contraseña no ha cambiado.")
                          .arg(profesor));
    if (!r.apartadas.empty()) {
        decir(stdout, QStringLiteral("Filas escritas fuera de las claves de su dueño, apartadas en la tabla "
                                     "pulsaro.apartada (no se ha borrado nada): %1")
                          .arg(r.apartadas.size()));
        for (const laboratorio::TApartada& f : r.apartadas) {
            // A row set apart may have no owner, and then a fixed text stands in the name's place.
            const QString quien =
                f.alumno.empty() ? QStringLiteral("(sin alumno)") : QString::fromStdString(f.alumno);
            const QString ruta = QString::fromStdString(f.ruta);
            // A row from the table valor is named by its value and its key; the others are keys
            // and have only a path.
            decir(stdout, f.tabla == "valor" ? QStringLiteral("  %1: valor «%2» de la clave %3")
                                                   .arg(quien, QString::fromStdString(f.valor), ruta)
                                             : QStringLiteral("  %1: clave %2").arg(quien, ruta));
        }
    }
    // These are the limits the preparation reports back, not the options given, so one left out of
    // the command shows the figure in force.
    decir(stdout,
          QStringLiteral("Límites de la conexión del aula: %1 alumnos nuevos por minuto, %2 alumnos en "
                         "total, %3 sesiones a la vez.")
              .arg(r.porMinuto)
              .arg(r.maximo)
              .arg(r.conexiones));
    decir(stdout, r.authDelay.empty()
                      ? QStringLiteral("auth_delay no está cargado: el servidor no frena a quien prueba "
                                       "contraseñas (véase docs/aula.md).")
                      : QStringLiteral(
                            "auth_delay está cargado (auth_delay.milliseconds = %1): el servidor espera tras "
                            "cada contraseña errónea.")
                            .arg(QString::fromStdString(r.authDelay)));
    // Said only when --teclado was given; without it this run makes no choice of keyboard.
    if (teclado)
        decir(stdout,
              *teclado == QLatin1String("latam")
                  ? QStringLiteral("Los alumnos nuevos del aula empiezan con el teclado latinoamericano.")
                  : QStringLiteral("Los alumnos nuevos del aula empiezan con el teclado de España."));
    decir(stdout,
          QStringLiteral("Escribe la línea siguiente en /etc/pulsaro/almacen.conf en cada equipo del aula "
                         "(el archivo lo pueden leer todos los usuarios del equipo):"));
    // Must stay the last line, alone and without any wording, so that it can be copied or cut out
    // by a script (tail -n 1).
    decir(stdout, QString::fromStdString(r.conexionLaboratorio));
    return 0;
}

int aulaImportar(const QString& rutaAlmacen, const QString& conexion) {
    const QString archivoAlmacen = rutaAlmacen.isEmpty() ? TRegistry::rutaAlmacen() : rutaAlmacen;
    // The same care as in exportar: opening the store would create an empty one.
    if (!QFileInfo::exists(archivoAlmacen))
        return fallar(
            QStringLiteral("No hay ningún almacén en «%1»: no hay nada que importar.").arg(archivoAlmacen));
    TRegistry local(archivoAlmacen);
    const laboratorio::TImportacion r = laboratorio::importar(conexion.toStdString(), local);
    decir(stdout, QStringLiteral(
                      "Copiados %1 alumnos (%2 valores y %3 intentos del historial) al servidor «%4». Las "
                      "contraseñas de este equipo no sirven en el servidor; cada alumno entra ahora con esta "
                      "(nombre, contraseña):")
                      .arg(r.alumnos.size())
                      .arg(r.valores)
                      .arg(r.intentos)
                      .arg(r.servidor));
    // One learner a line, name and password with a tab between them, ready to paste into a
    // spreadsheet.
    for (const auto& [nombre, clave] : r.alumnos)
        decir(stdout, cp1252::aQString(nombre) + QLatin1Char('\t') + cp1252::aQString(clave));
    // After the list, and only with goals: an import without them reads as before.
    if (r.objetivos)
        decir(stdout,
              QStringLiteral("Copiados también %1 objetivos propios de los alumnos.").arg(r.objetivos));
    // Goals that the server's schema cannot hold are counted and told, so nobody takes them for
    // copied.
    if (r.objetivosQuedan)
        decir(stdout,
              QStringLiteral("%1 objetivos propios de los alumnos se quedan en este equipo: el servidor "
                             "todavía no guarda objetivos (ejecute «pulsaro-datos aula preparar»).")
                  .arg(r.objetivosQuedan));
    return 0;
}

// Today's school year, from the clock (the rules take it as an argument).
QString cursoDeHoy() {
    const QDate hoy = QDate::currentDate();
    return laboratorio::cursoDe(hoy.year(), hoy.month());
}

// "2026-2027" → "2027-2028"; empty for a year written otherwise.
QString cursoSiguiente(const QString& curso) {
    const QStringList partes = curso.trimmed().split(QLatin1Char('-'));
    // QStringList::value gives an empty text for a missing part, and toInt fails on it, so «2026»
    // alone is refused below without reading past the list.
    bool a = false, b = false;
    const int desde = partes.value(0).toInt(&a), hasta = partes.value(1).toInt(&b);
    // The second year must follow the first: «2026-2028» and «2026/2027» both give an empty text,
    // which aulaCursoNuevo answers with a usage error.
    if (partes.size() != 2 || !a || !b || hasta != desde + 1)
        return QString();
    // For «2026-2027», desde is 2026 and hasta 2027, which gives «2027-2028».
    return QStringLiteral("%1-%2").arg(desde + 1).arg(hasta + 1);
}

// Fills cp only when it returns true and motivo only when it returns false; a caller must look at
// the result before using either.
bool nombreValido(const QString& nombre, std::string& cp, QString& motivo) {
    if (!cp1252::puedeCodificar(nombre)) {
        motivo = QStringLiteral("El nombre «%1» lleva un carácter que Pulsaro no puede guardar.").arg(nombre);
        return false;
    }
    cp = cp1252::deQString(nombre);
    return true;
}

int aulaProfesor(const QString& conexion, const QString& profesor) {
    std::string nombre;
    QString motivo;
    if (!nombreValido(profesor, nombre, motivo))
        return fallar(motivo);
    // A password comes back only when the account was made now. For one already there the result
    // is empty, although the password was asked for first.
    const auto clave = laboratorio::crearProfesor(conexion.toStdString(), nombre, claveDeProfesor(profesor));
    if (clave)
        decir(stdout, QStringLiteral("Cuenta de profesor «%1» creada con la contraseña: %2")
                          .arg(profesor, cp1252::aQString(*clave)));
    else
        decir(stdout, QStringLiteral("«%1» es profesor; su contraseña no ha cambiado.").arg(profesor));
    return 0;
}

int aulaClase(const QString& conexion, const QString& clase, const QString& curso,
              const QStringList& profesores) {
    // Every name is converted before the server is reached, so one bad name stops the order with
    // no class made.
    std::vector<std::string> nombres;
    for (const QString& p : profesores) {
        std::string n;
        QString motivo;
        if (!nombreValido(p, n, motivo))
            return fallar(motivo);
        nombres.push_back(n);
    }
    const bool nueva = laboratorio::crearClase(conexion.toStdString(), clase, curso, nombres);
    // Both sentences take the same two values, so they are chosen before the values are filled in.
    decir(stdout, (nueva ? QStringLiteral("Clase «%1» del curso %2 creada.")
                         : QStringLiteral("La clase «%1» del curso %2 ya existía."))
                      .arg(clase.trimmed(), curso));
    if (!profesores.isEmpty())
        decir(stdout,
              QStringLiteral("Profesores de la clase: %1.").arg(profesores.join(QStringLiteral(", "))));
    return 0;
}

int aulaClases(const QString& conexion) {
    const auto r = laboratorio::clases(conexion.toStdString());
    if (r.empty())
        decir(stdout, QStringLiteral("El servidor no tiene ninguna clase todavía."));
    for (const laboratorio::TClase& c : r)
        decir(stdout, QStringLiteral("%1\t%2\t%3 alumnos\t%4%5")
                          .arg(c.curso, c.nombre)
                          .arg(c.alumnos)
                          .arg(c.profesores.isEmpty() ? QStringLiteral("(sin profesor)") : c.profesores,
                               c.cerrada ? QStringLiteral("\tcerrada") : QString()));
    return 0;
}

// clase.csv → clase-tarjetas.pdf, beside it.
QString tarjetasJunto(const QString& lista) {
    const QFileInfo f(lista);
    // completeBaseName drops only the last extension: «1.a.csv» gives «1.a-tarjetas.pdf», in the
    // folder of the list.
    return f.dir().filePath(f.completeBaseName() + QStringLiteral("-tarjetas.pdf"));
}

// argc comes by reference from main because QGuiApplication keeps a reference to it for as long as
// it lives.
int aulaAlumnosImportar(int& argc, char** argv, const QString& conexion, const QString& archivo,
                        const QString& clase, const QString& curso, const QString& tarjetas) {
    std::string contenido;
    if (!leerArchivo(archivo, contenido))
        return fallar(QStringLiteral("No se puede leer «%1»: %2.").arg(archivo, sistema::motivo(errno)));
    // The server's own rule for names is handed to the reader of the list, so a name the server
    // could not hold is found with its row, before any learner is made.
    const listaclase::TLista lista =
        listaclase::leer(QByteArray::fromStdString(contenido), servidor::motivoNombreNoValido);
    // The cards are drawn with Qt's PDF writer, which needs a (windowless) application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is built, so the variable has to be set before it;
    // a value the user has already set is respected.
    QGuiApplication app(argc, argv);
    const QString destino = tarjetas.isEmpty() ? tarjetasJunto(archivo) : tarjetas;
    // Remembers that the PDF was finished. A later failure then removes it, while a failure before
    // that point leaves a file already at that name for this handler to ignore.
    bool escritas = false;
    std::vector<laboratorio::TAlta> altas;
    try {
        // The cards are written from inside the import, through this callback, which gets the
        // names, passwords and classes and reports a failure through error.
        altas = laboratorio::importarLista(
            conexion.toStdString(), lista, clase.trimmed(), curso,
            [&](const std::vector<laboratorio::TAlta>& a, QString& error) {
                std::vector<impresos::TTarjeta> t;
                for (const laboratorio::TAlta& x : a)
                    t.push_back({cp1252::aQString(x.nombre), cp1252::aQString(x.clave), x.clase});
                escritas = impresos::escribirTarjetas(destino, t, impresos::instruccionesPorOmision(), error);
                return escritas;
            });
    } catch (...) {
        // Cards of learners the server did not keep would not let anyone in.
        if (escritas)
            QFile::remove(destino);
        // Goes on to the handlers in main, which say the reason and give status 1.
        throw;
    }
    // The different classes of the new learners, each once, in the order they first appear.
    QStringList clases;
    for (const laboratorio::TAlta& a : altas)
        if (!clases.contains(a.clase))
            clases << a.clase;
    // Joining with «», «» closes and opens the quotes between names: 3A and 3B come out as «3A»,
    // «3B».
    decir(stdout, QStringLiteral("Creados %1 alumnos en %2 (curso %3). La primera vez que entre, cada uno "
                                 "elegirá su contraseña.")
                      .arg(altas.size())
                      .arg(clases.size() == 1
                               ? QStringLiteral("la clase «%1»").arg(clases[0])
                               : QStringLiteral("las clases «%1»").arg(clases.join(QStringLiteral("», «"))),
                           curso));
    decir(stdout, QStringLiteral("Tarjetas de entrada, para imprimir y recortar:"));
    // The path stays alone on the last line, as the help promises, so a script can take it.
    decir(stdout, destino);
    return 0;
}

int aulaCursoNuevo(const QString& conexion, const QString& curso, const QString& nuevo) {
    // The next year is worked out only when --nuevo was not given. A year given there is used as
    // written, apart from the spaces around it, so it need not be the following one.
    const QString siguiente = nuevo.isEmpty() ? cursoSiguiente(curso) : nuevo.trimmed();
    if (siguiente.isEmpty())
        return usoIncorrecto(
            QStringLiteral("el curso «%1» no es de la forma «2026-2027»: di el nuevo con --nuevo.")
                .arg(curso));
    const int n = laboratorio::cursoNuevo(conexion.toStdString(), curso, siguiente);
    decir(stdout, QStringLiteral("Cerradas %1 clases del curso %2; abiertas las del curso %3 con los mismos "
                                 "profesores y alumnos.")
                      .arg(n)
                      .arg(curso.trimmed(), siguiente));
    return 0;
}

} // namespace

// Sorts the arguments first and runs the order afterwards. Options may stand anywhere; the first
// word that is not one is the order and the rest go to libres in their order. What the order
// returns is the exit status, and exceptions become status 1.
int main(int argc, char** argv) {
    ::umask(077); // exports hold password hashes: for the user's eyes only
    // No window waits on this tool: it may wait for a running copy of the program.
    almacen::ponerEspera(5000);
    QString rutaAlmacen;
    QString orden;
    std::optional<QString> alumno;
    // Used by «aula preparar» when no --profesor is given.
    QString profesor = QStringLiteral("docente");
    QStringList profesores; // every --profesor, for "aula clase"
    QString clase, curso, tarjetas, cursoNuevo;
    laboratorio::TLimites limites;
    // Stays empty without --teclado, which is different from choosing «es»: then the preparation
    // is given no layout.
    std::optional<QString> teclado;
    QStringList libres;
    for (int i = 1; i < argc; ++i) {
        const QString a = deArg(argv[i]);
        // Acts as soon as it is reached, so the rest of the line is not looked at; a mistake
        // before it is told first.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(
                QString::fromUtf8(ayuda).arg(QString::fromStdString(datos::raizArchivo)).toUtf8().constData(),
                stdout);
            return 0;
        }
        if (a == QLatin1String("--almacen") || a == QLatin1String("--alumno") ||
            a == QLatin1String("--profesor") || a == QLatin1String("--teclado") ||
            a == QLatin1String("--clase") || a == QLatin1String("--curso") ||
            a == QLatin1String("--tarjetas") || a == QLatin1String("--nuevo")) {
            if (i + 1 >= argc)
                return usoIncorrecto(QStringLiteral("falta el valor de %1.").arg(a));
            // The next argument is the value whatever it looks like: after --clase, the word
            // --curso would be the name of the class.
            const QString v = deArg(argv[++i]);
            // A repeated --profesor is kept twice over: profesor holds the last one, for «aula
            // preparar», and profesores holds them all, for «aula clase». The other options keep
            // only their last value.
            if (a == QLatin1String("--almacen"))
                rutaAlmacen = v;
            else if (a == QLatin1String("--profesor"))
                profesores << (profesor = v);
            else if (a == QLatin1String("--teclado")) {
                if (v != QLatin1String("es") && v != QLatin1String("latam"))
                    return usoIncorrecto(
                        QStringLiteral("--teclado admite «es» (España) o «latam» (Latinoamérica), no «%1».")
                            .arg(v));
                teclado = v;
            } else if (a == QLatin1String("--clase"))
                clase = v;
            else if (a == QLatin1String("--curso"))
                curso = v;
            else if (a == QLatin1String("--tarjetas"))
                tarjetas = v;
            else if (a == QLatin1String("--nuevo"))
                cursoNuevo = v;
            else
                alumno = v;
        } else if (a == QLatin1String("--alumnos-por-minuto") || a == QLatin1String("--alumnos-maximo") ||
                   a == QLatin1String("--conexiones-aula")) {
            bool bien = false;
            // When nothing follows the option, bien stays false, so a missing number and a wrong
            // one get the same message.
            const int n = i + 1 < argc ? deArg(argv[i + 1]).toInt(&bien) : 0;
            if (!bien || n < 1 || n > 1000000)
                return usoIncorrecto(QStringLiteral("%1 necesita un número de 1 a 1000000.").arg(a));
            // The number is stepped over only once it is known to be good. The conditional below
            // chooses which field of limites receives n.
            ++i;
            (a == QLatin1String("--alumnos-por-minuto") ? limites.porMinuto
             : a == QLatin1String("--alumnos-maximo")   ? limites.maximo
                                                        : limites.conexiones) = n;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Only two dashes mark an option here, so «-» alone goes on to libres as the name for
            // standard input or output.
            return usoIncorrecto(QStringLiteral("opción desconocida «%1».").arg(a));
        } else if (orden.isEmpty()) {
            orden = a;
        } else {
            libres << a;
        }
    }
    if (orden.isEmpty())
        return usoIncorrecto(QStringLiteral("falta la orden: «exportar», «importar», «historial» o «aula»."));
    try {
        if (orden == QLatin1String("exportar")) {
            if (libres.size() > 1)
                return usoIncorrecto(QStringLiteral("«exportar» admite un solo archivo."));
            // Without a file, value(0) is an empty text, which exportar takes as standard output.
            return exportar(rutaAlmacen, alumno, libres.value(0));
        }
        if (orden == QLatin1String("importar")) {
            // Refused and not ignored: the import would otherwise bring in every learner of the
            // file while the user expected one.
            if (alumno)
                return usoIncorrecto(QStringLiteral("--alumno solo vale para «exportar» y «historial»."));
            if (libres.size() != 1)
                return usoIncorrecto(
                    QStringLiteral("«importar» necesita un archivo, o «-» para la entrada estándar."));
            return importar(rutaAlmacen, libres[0]);
        }
        if (orden == QLatin1String("historial")) {
            if (libres.size() != 1)
                return usoIncorrecto(
                    QStringLiteral("«historial» necesita un archivo, o «-» para la salida estándar."));
            return historialCsv(rutaAlmacen, alumno, libres[0]);
        }
        if (orden == QLatin1String("aula")) {
            // Empty when «aula» stands alone; it then matches no order below and ends in the last
            // usage message. Since libres[0] is this word, the connection is libres[1] and each
            // count below includes it.
            const QString sub = libres.value(0);
            // Filled in once for all the «aula» orders, so those that take a school year always
            // get one.
            if (curso.isEmpty())
                curso = cursoDeHoy();
            if (sub == QLatin1String("profesor")) {
                if (libres.size() != 3)
                    return usoIncorrecto(QStringLiteral("«aula profesor» necesita la conexión y el nombre."));
                return aulaProfesor(libres[1], libres[2]);
            }
            if (sub == QLatin1String("clase")) {
                if (libres.size() != 3)
                    return usoIncorrecto(
                        QStringLiteral("«aula clase» necesita la conexión y el nombre de la clase."));
                return aulaClase(libres[1], libres[2], curso, profesores);
            }
            if (sub == QLatin1String("clases")) {
                if (libres.size() != 2)
                    return usoIncorrecto(QStringLiteral("«aula clases» necesita la conexión."));
                return aulaClases(libres[1]);
            }
            // Must come before the general «alumnos» case below, which accepts only «importar» and
            // would refuse this one.
            if (sub == QLatin1String("alumnos") && libres.value(1) == QLatin1String("poner")) {
                // At least four words: «alumnos», «poner», the connection and one name; so the
                // names start at index 3.
                if (libres.size() < 4 || clase.isEmpty())
                    return usoIncorrecto(QStringLiteral(
                        "«aula alumnos poner» necesita --clase, la conexión y el nombre de cada alumno."));
                std::vector<std::string> nombres;
                for (int k = 3; k < libres.size(); ++k) {
                    std::string n;
                    QString motivo;
                    if (!nombreValido(libres[k], n, motivo))
                        return fallar(motivo);
                    // Reached only by names that can be kept; one that cannot ends the order
                    // before the server is called, so no learner is moved.
                    nombres.push_back(n);
                }
                laboratorio::ponerEnClase(libres[2].toStdString(), clase, curso, nombres);
                decir(stdout, QStringLiteral("%1 alumnos puestos en la clase «%2» (curso %3).")
                                  .arg(nombres.size())
                                  .arg(clase.trimmed(), curso));
                return 0;
            }
            if (sub == QLatin1String("alumnos")) {
                if (libres.size() != 4 || libres[1] != QLatin1String("importar"))
                    return usoIncorrecto(
                        QStringLiteral("«aula alumnos» necesita «importar», la conexión y la lista (CSV)."));
                return aulaAlumnosImportar(argc, argv, libres[2], libres[3], clase, curso, tarjetas);
            }
            if (sub == QLatin1String("curso-nuevo")) {
                if (libres.size() != 2)
                    return usoIncorrecto(QStringLiteral("«aula curso-nuevo» necesita la conexión."));
                return aulaCursoNuevo(libres[1], curso, cursoNuevo);
            }
            // Only «preparar» and «importar» are left at this point; any other word, or none, gets
            // the general message.
            if (libres.size() != 2 || (sub != QLatin1String("preparar") && sub != QLatin1String("importar")))
                return usoIncorrecto(
                    QStringLiteral("«aula» necesita «preparar» o «importar» y la conexión del "
                                   "administrador del servidor."));
            // Said and not passed over, so nobody believes that an import has set the keyboard.
            if (teclado && sub != QLatin1String("preparar"))
                return usoIncorrecto(QStringLiteral("--teclado solo vale para «aula preparar»."));
            if (sub == QLatin1String("preparar"))
                return aulaPreparar(libres[1], profesor, limites, teclado);
            // The count and the word were checked above, so what is left is «importar».
            return aulaImportar(rutaAlmacen, libres[1]);
        }
        return usoIncorrecto(
            QStringLiteral("orden desconocida «%1»: usa «exportar», «importar», «historial» o «aula».")
                .arg(orden));
    } catch (const ERegistryException& e) {
        // Handlers are tried in order, so the store's own exception is caught here, with its
        // explanation, before the general one below.
        return fallar(e.explicacion());
    } catch (const std::exception& e) {
        // The text of what() is read as UTF-8, and decir turns it into the locale's encoding.
        return fallar(QString::fromUtf8(e.what()));
    }
}
