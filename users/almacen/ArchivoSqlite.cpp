/*
 * Prepares the files behind an SQLite connection and opens it, reporting failures as errno values
 * or SQLite codes instead of throwing. The folder must exist before the file, and the file before
 * the connection, because opening never creates it. No state is kept between calls.
 */
#include "users/almacen/ArchivoSqlite.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sqlite {

int crearCarpeta(const QString& carpeta) {
    const QByteArray c8 = QFile::encodeName(carpeta);
    struct stat st;
    // A folder already there is accepted with its mode unchanged; only one missing here goes on to
    // be set to 0700.
    if (::stat(c8.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : EEXIST;
    // The folders above it as mkdir -p makes them, so that a failure says why.
    for (qsizetype i = c8.indexOf('/', 1); i > 0; i = c8.indexOf('/', i + 1))
        if (::mkdir(c8.left(i).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    if (::mkdir(c8.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    // Whatever the umask said; through a descriptor, so a link put there meanwhile is not followed.
    const int fd = ::open(c8.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return 0;
}

int crearPrivado(const QString& archivo) {
    // O_EXCL makes the existence check and the creation one step, so two processes cannot both get
    // 0.
    const int fd = ::open(QFile::encodeName(archivo).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::fchmod(fd, 0600);
    ::close(fd);
    return 0;
}

bool esNuestro(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

void hacerPrivado(const QString& archivo) {
    const int fd = ::open(QFile::encodeName(archivo).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    // Mode 0644 becomes 0600, while 0600 is left alone. fchmod refuses an O_PATH descriptor, hence
    // the /proc path.
    if (::fstat(fd, &st) == 0 && esNuestro(st) && (st.st_mode & 077))
        ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), st.st_mode & 0700);
    ::close(fd);
}

sqlite3* abrir(const QString& archivo, int esperaMs, int& rc, int& errorSistema) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_extended_result_codes(db, 1);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, esperaMs);
    if (rc == SQLITE_OK) {
        errorSistema = 0;
        return db;
    }
    // A failed open usually still yields a handle, so its errno is read before closing; closing
    // null does nothing.
    errorSistema = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    return nullptr;
}

} // namespace sqlite
