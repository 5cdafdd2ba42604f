#pragma once
// Turns a plain-text practice file into one drill paragraph: lines joined with a
// space, each line cut at 499 characters, reading stopped once past 10,000 characters.
#include <QString>
#include <optional>
#include <string>

namespace archivo {

// Characters of a drill that no key types: control characters (NUL, ESC, a lone CR,
// a tab...), DEL and the five bytes Windows-1252 leaves undefined. Each one is an
// error whatever the learner presses.
struct TIntecleables {
    int cuantos = 0;
    int primeraLinea = 0; // the file's line (from 1) of the first one; 0 when none
};
bool esIntecleable(unsigned char c);

// The drill built from the file's contents (CP-1252 bytes, LF or CR LF line ends);
// `raros`, when given, counts what of the drill no key types.
std::string unirLineas(const std::string& contenido, TIntecleables* raros = nullptr);

// The file's contents as CP-1252: a file that begins with a UTF-16 byte-order mark
// (either order, what Windows Notepad saves as "Unicode") is read as UTF-16; a file
// that is valid UTF-8 and holds characters above ASCII is decoded; both are converted
// (a character CP-1252 cannot hold becomes '?'). Any other file is taken byte for
// byte. Only the start of a large file is read, more than the drill can ever take.
std::string comoCp1252(const QByteArray& bytes);

// Reads and joins the file; empty when it cannot be read (missing, a folder, no
// permission), with `motivo` (if given) set to a Spanish sentence saying why. Only a
// regular file is read, and it is opened without waiting: a named pipe, a socket or a
// device is refused at once instead of stopping the program until someone writes to it.
std::optional<std::string> leer(const QString& ruta, QString* motivo = nullptr,
                                TIntecleables* raros = nullptr);

// What the learner is told about a drill with characters no key types; empty when none.
QString avisoIntecleables(const QString& ruta, const TIntecleables& raros);

} // namespace archivo
