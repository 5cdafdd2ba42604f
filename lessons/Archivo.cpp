#include "lessons/Archivo.h"
#include "core/Codec.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace archivo {
namespace {
constexpr size_t kLinea = 499;  // a line longer than this ends the reading
constexpr size_t kTope = 10000; // the reading stops once the text is longer than this
// Enough bytes for the longest drill a file can give (10,500 characters, each up to
// four UTF-8 bytes, and an empty line costs two bytes of CR LF).
constexpr qint64 kBytesLeidos = 256 * 1024;
} // namespace

std::string unirLineas(const std::string& contenido) {
    // Text mode: a CR LF pair reads as one LF; a lone CR stays a character.
    std::string datos;
    datos.reserve(contenido.size());
    for (size_t i = 0; i < contenido.size(); ++i) {
        if (contenido[i] == '\r' && i + 1 < contenido.size() && contenido[i + 1] == '\n')
            continue;
        datos.push_back(contenido[i]);
    }
    std::string texto;
    size_t p = 0;
    bool fin = false;   // end of file reached
    bool fallo = false; // the last read failed
    while (!fin && !fallo) {
        // One line, as a stream's getline into a 500-character buffer reads it.
        size_t inicio = p;
        while (p < datos.size() && datos[p] != '\n' && p - inicio < kLinea)
            ++p;
        std::string linea = datos.substr(inicio, p - inicio);
        if (p < datos.size() && datos[p] == '\n') {
            ++p; // line end consumed, not kept
        } else if (p >= datos.size()) {
            fin = true;
            if (linea.empty())
                fallo = true; // nothing at all was read
        } else {
            fallo = true; // 499 characters and no line end: the rest is not read
        }
        texto += linea;
        texto += ' ';
        if (texto.size() > kTope)
            break;
    }
    return texto;
}

std::string comoCp1252(const QByteArray& bytes) {
    QByteArray datos = bytes;
    bool alto = false;
    for (char c : datos)
        if (static_cast<unsigned char>(c) >= 0x80) {
            alto = true;
            break;
        }
    if (alto) {
        // A large file may have been cut inside a character: drop the partial tail.
        if (datos.size() >= kBytesLeidos) {
            int n = 0;
            while (n < 3 && n < datos.size() &&
                   (static_cast<unsigned char>(datos[datos.size() - 1 - n]) & 0xC0) == 0x80)
                ++n;
            if (n < datos.size() && (static_cast<unsigned char>(datos[datos.size() - 1 - n]) & 0xC0) == 0xC0)
                datos.chop(n + 1);
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString texto = utf8.decode(datos);
        if (!utf8.hasError()) {
            if (texto.startsWith(QChar(0xFEFF)))
                texto.remove(0, 1);
            return cp1252::deQString(texto);
        }
    }
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::optional<std::string> leer(const QString& ruta) {
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.read(kBytesLeidos);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return unirLineas(comoCp1252(bytes));
}

} // namespace archivo
