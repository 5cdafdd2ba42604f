#pragma once
// Turns a plain-text practice file into one drill paragraph: lines joined with a
// space, each line cut at 499 characters, reading stopped once past 10,000 characters.
#include <QString>
#include <optional>
#include <string>

namespace archivo {

// The drill built from the file's contents (CP-1252 bytes, LF or CR LF line ends).
std::string unirLineas(const std::string& contenido);

// The file's contents as CP-1252: a file that is valid UTF-8 and holds characters
// above ASCII is decoded and converted (a character CP-1252 cannot hold becomes '?');
// any other file is taken byte for byte. Only the start of a large file is read,
// more than the drill can ever take.
std::string comoCp1252(const QByteArray& bytes);

// Reads and joins the file; empty when it cannot be read (missing, a folder, no
// permission), with `motivo` (if given) set to a Spanish sentence saying why. Only a
// regular file is read, and it is opened without waiting: a named pipe, a socket or a
// device is refused at once instead of stopping the program until someone writes to it.
std::optional<std::string> leer(const QString& ruta, QString* motivo = nullptr);

} // namespace archivo
