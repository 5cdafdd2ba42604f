// Build-time tool: reads a word list in UTF-8 (Debian's wspanish, one word a line)
// and writes the words that Windows-1252 can hold, one a line, in CP-1252, in their
// order, without repeats. The program embeds the result.
//   generar-palabras ENTRADA SALIDA
#include "core/Codec.h"
#include <QFile>
#include <QSet>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s ENTRADA SALIDA\n", argv[0]);
        return 2;
    }
    QFile entrada(QString::fromLocal8Bit(argv[1]));
    if (!entrada.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se puede leer %s\n", argv[1]);
        return 1;
    }
    QByteArray salida;
    QSet<QString> vistas;
    int guardadas = 0, descartadas = 0;
    while (!entrada.atEnd()) {
        const QString palabra = QString::fromUtf8(entrada.readLine()).trimmed();
        if (palabra.isEmpty() || vistas.contains(palabra))
            continue;
        vistas.insert(palabra);
        // Only words a drill can hold: every character in CP-1252, no blank inside.
        if (!cp1252::puedeCodificar(palabra) || palabra.contains(QLatin1Char(' '))) {
            ++descartadas;
            continue;
        }
        const std::string b = cp1252::deQString(palabra);
        salida.append(b.data(), qsizetype(b.size()));
        salida.append('\n');
        ++guardadas;
    }
    QFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::WriteOnly) || f.write(salida) != salida.size()) {
        std::fprintf(stderr, "no se puede escribir %s\n", argv[2]);
        return 1;
    }
    std::printf("%d palabras (%d descartadas)\n", guardadas, descartadas);
    return 0;
}
