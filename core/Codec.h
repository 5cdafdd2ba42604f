#pragma once
// Windows-1252 at the program's edge. Everything inside nucleo is CP-1252 bytes in
// std::string; text becomes QString only where a window shows it.
#include <QList>
#include <QString>
#include <string>
#include <string_view>

namespace cp1252 {

// The Unicode character of one CP-1252 byte (the five unassigned bytes map to
// themselves, as Windows does).
char16_t aUnicode(unsigned char byte);

// The CP-1252 byte of a Unicode character; -1 when CP-1252 cannot hold it.
int aByte(char32_t caracter);

// Whole strings. aQString never fails; deQString puts '?' for a character that
// CP-1252 cannot hold (use puedeCodificar first where that matters).
QString aQString(const std::string& bytes);
std::string deQString(const QString& texto);
// UTF-8 source text (string literals of this program) to CP-1252.
std::string deUtf8(const char* utf8);
// UTF-8 text of a known length (a database column) to CP-1252, '?' for what it cannot hold.
std::string deUtf8(std::string_view utf8);
// CP-1252 to UTF-8, the form names take in a database.
std::string aUtf8(const std::string& bytes);
// The lower-case UTF-8 form of a name: how a store finds a key whatever its capitals.
std::string minUtf8(const std::string& bytes);
bool puedeCodificar(const QString& texto);

// Lower case as the Spanish Windows locale has it: A-Z, À-Þ except ×, and Š Œ Ž Ÿ.
unsigned char minuscula(unsigned char byte);
std::string minusculas(const std::string& bytes);

} // namespace cp1252
