/*
 * Converts text between CP-1252 bytes and Unicode, and lower-cases it as bytes. aUnicode() and
 * aByte() handle one character and share the table kAlto; the whole-string functions loop over
 * them, and the UTF-8 ones pass through QString on the way.
 */
#include "core/Codec.h"

namespace cp1252 {
namespace {
// 0x80..0x9F; unassigned bytes keep their own value.
const char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

char16_t aUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kAlto[byte - 0x80];
    return byte;
}

int aByte(char32_t c) {
    // Outside 0x80..0x9F the byte equals the code point, so the table is searched just for the
    // rest. U+20AC sits at index 0 and gives 0x80; U+0080 is not in the table and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return 0x80 + i;
    return -1;
}

QString aQString(const std::string& bytes) {
    QString r;
    r.resize(qsizetype(bytes.size()));
    QChar* d = r.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(aUnicode(static_cast<unsigned char>(bytes[i])));
    return r;
}

std::string deQString(const QString& texto) {
    std::string r;
    r.reserve(size_t(texto.size()));
    // Going by whole code points gives one '?' for a character outside the BMP, not one for each
    // surrogate.
    for (char32_t c : texto.toUcs4()) {
        int b = aByte(c);
        r.push_back(char(b < 0 ? '?' : b));
    }
    return r;
}

std::string deUtf8(const char* utf8) { return deQString(QString::fromUtf8(utf8)); }

std::string deUtf8(std::string_view utf8) {
    return deQString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::string aUtf8(const std::string& bytes) {
    const QByteArray b = aQString(bytes).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string minUtf8(const std::string& bytes) { return aUtf8(minusculas(bytes)); }

bool puedeCodificar(const QString& texto) {
    for (char32_t c : texto.toUcs4())
        if (aByte(c) < 0)
            return false;
    return true;
}

unsigned char minuscula(unsigned char b) {
    if (b >= 'A' && b <= 'Z')
        return b + 32;
    // Without the 0xD7 exception × would turn into ÷ (0xF7).
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return b + 32;
    // These four have their lower case at other distances than 32, so each is written out.
    switch (b) {
    case 0x8A: return 0x9A; // Š
    case 0x8C: return 0x9C; // Œ
    case 0x8E: return 0x9E; // Ž
    case 0x9F: return 0xFF; // Ÿ
    default: return b;
    }
}

std::string minusculas(const std::string& bytes) {
    std::string r(bytes);
    for (char& c : r)
        c = char(minuscula(static_cast<unsigned char>(c)));
    return r;
}

} // namespace cp1252
