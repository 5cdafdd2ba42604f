#pragma once
// The files of this user's SQLite databases (the store, the outbox, the journal): the
// data folder, a new file only its owner can read, the check that a file is a plain
// one of this user, and the connection the three open. Nothing here follows a
// symbolic link.
#include <QString>

struct sqlite3;
struct stat;

namespace sqlite {

// Makes the folder as mkdir -p does, the last one private (0700) whatever the umask.
// 0 when the folder is there; otherwise the errno that says why not (EEXIST when a
// file that is not a folder has its name).
int crearCarpeta(const QString& carpeta);

// Makes a new empty file, 0600 before anything is written to it. 0, or the errno
// (EEXIST when something already has the name).
int crearPrivado(const QString& archivo);

// What lstat or fstat told is a regular file of this user.
bool esNuestro(const struct stat& st);

// The file, if it is a regular one of this user that others can read, made private.
// Safe while a connection has it open: an O_PATH descriptor holds none of SQLite's
// locks, so closing it drops none.
void hacerPrivado(const QString& archivo);

// A connection to the file as it is: read and write, one thread, no link followed,
// extended result codes, and a wait of `esperaMs` for another connection's lock.
// Null when it cannot be made, with SQLite's code and the system's errno (0 if unknown).
sqlite3* abrir(const QString& archivo, int esperaMs, int& rc, int& errorSistema);

} // namespace sqlite
