// The practice-file reader on any bytes: from a real file, as the program reads it,
// the drill comes out as the rules build it, never longer than a drill can be.
#include "lessons/Archivo.h"
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const QString& ruta() {
    static const QString r =
        QDir::tempPath() + QStringLiteral("/pulsaro-fuzz-archivo-%1.txt").arg(::getpid());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tam));
    const std::string esperado = archivo::unirLineas(archivo::comoCp1252(bytes));
    if (esperado.size() > 10000 + 500)
        std::abort();
    QFile f(ruta());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    f.close();
    QString motivo;
    const auto leido = archivo::leer(ruta(), &motivo);
    if (!leido || *leido != esperado)
        std::abort();
    return 0;
}
