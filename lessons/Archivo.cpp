#include "lessons/Archivo.h"
#include "core/Codec.h"
#include "core/Sistema.h"
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archivo {
namespace {
constexpr size_t kLinea = 499;  // a line longer than this ends the reading
constexpr size_t kTope = 10000; // the reading stops once the text is longer than this
// Enough bytes for the longest drill a file can give (10,500 characters, each up to
// four UTF-8 bytes, and an empty line costs two bytes of CR LF).
constexpr qint64 kBytesLeidos = 256 * 1024;
} // namespace

bool esIntecleable(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

std::string unirLineas(const std::string& contenido, TIntecleables* raros) {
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
    int numeroLinea = 0;
    if (raros)
        *raros = TIntecleables{};
    while (!fin && !fallo) {
        // One line, as a stream's getline into a 500-character buffer reads it.
        size_t inicio = p;
        while (p < datos.size() && datos[p] != '\n' && p - inicio < kLinea)
            ++p;
        std::string linea = datos.substr(inicio, p - inicio);
        ++numeroLinea;
        if (raros)
            for (char c : linea)
                if (esIntecleable(static_cast<unsigned char>(c)) && raros->cuantos++ == 0)
                    raros->primeraLinea = numeroLinea;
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
    // UTF-16 with its mark: two bytes a character, in the order the mark says.
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        QByteArray datos = bytes.mid(2);
        if (datos.size() % 2)
            datos.chop(1); // cut inside a character at the end of what is read
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        // A lone surrogate becomes U+FFFD, which CP-1252 holds as '?'.
        return cp1252::deQString(utf16.decode(datos));
    }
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

namespace {

QString queEs(mode_t modo) {
    if (S_ISDIR(modo))
        return QStringLiteral("Es una carpeta, no un archivo de texto.");
    if (S_ISFIFO(modo))
        return QStringLiteral("Es una tubería con nombre (FIFO), no un archivo de texto.");
    if (S_ISSOCK(modo))
        return QStringLiteral("Es un socket, no un archivo de texto.");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("Es un dispositivo, no un archivo de texto.");
    return QStringLiteral("No es un archivo de texto normal.");
}

std::optional<std::string> fallo(QString* motivo, const QString& porque) {
    if (motivo)
        *motivo = porque;
    return std::nullopt;
}

QString porError(int numero) { return QStringLiteral("Motivo: %1.").arg(sistema::motivo(numero)); }

} // namespace

QString avisoIntecleables(const QString& ruta, const TIntecleables& raros) {
    if (raros.cuantos == 0)
        return QString();
    const QString cuantos = raros.cuantos == 1
                                ? QStringLiteral("un carácter que no se puede teclear")
                                : QStringLiteral("%1 caracteres que no se pueden teclear").arg(raros.cuantos);
    return QStringLiteral("El archivo «%1» tiene %2 con ninguna tecla (caracteres de control, como el "
                          "nulo, el escape o un retorno de carro suelto); %3 en la línea %4. Cada uno "
                          "contará como un error, pulses lo que pulses.\n\n¿Quieres practicar este "
                          "archivo de todos modos?")
        .arg(ruta, cuantos, raros.cuantos == 1 ? QStringLiteral("está") : QStringLiteral("el primero está"))
        .arg(raros.primeraLinea);
}

std::optional<std::string> leer(const QString& ruta, QString* motivo, TIntecleables* raros) {
    if (ruta.isEmpty())
        return fallo(motivo, QString());
    const QByteArray ruta8 = QFile::encodeName(ruta);
    struct stat st;
    if (::stat(ruta8.constData(), &st) != 0)
        return fallo(motivo, porError(errno));
    if (!S_ISREG(st.st_mode)) // looked at before opening: opening a device may already do something
        return fallo(motivo, queEs(st.st_mode));
    const int fd = ::open(ruta8.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fallo(motivo, porError(errno));
    // What was opened may not be what was looked at: checked again on the descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fallo(motivo, queEs(st.st_mode));
    }
    // Read through a buffer of a size the compiler knows, so the fortified read checks
    // every call against it.
    QByteArray bytes;
    bytes.reserve(kBytesLeidos);
    char trozo[16384];
    while (bytes.size() < kBytesLeidos) {
        const std::size_t pedir = std::min(sizeof trozo, std::size_t(kBytesLeidos - bytes.size()));
        const ssize_t n = ::read(fd, trozo, pedir);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int numero = errno;
            ::close(fd);
            return fallo(motivo, porError(numero));
        }
        if (n == 0)
            break;
        bytes.append(trozo, n);
    }
    ::close(fd);
    return unirLineas(comoCp1252(bytes), raros);
}

} // namespace archivo
