// Build-time tool: reads the Spanish fortunes (Debian's fortunes-es, UTF-8, entries
// separated by a line with "%", the author on lines that start with "--") and writes
// each saying as one line of CP-1252: its lines joined by single blanks, the author
// left out. Only sayings Windows-1252 can hold, between 20 and 300 characters, without
// repeats, no drawings made of signs, in the order of the files (sorted by name) and of their entries, so
// every build from the same package makes the same list. The program embeds the result.
//   generar-frases CARPETA SALIDA
#include "core/Codec.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s CARPETA SALIDA\n", argv[0]);
        return 2;
    }
    QDir carpeta(QString::fromLocal8Bit(argv[1]));
    // Only the ".fortunes" files: ".u8" copies, ".dat" indexes and the "off" folder
    // (the offensive set) stay out.
    const QStringList archivos =
        carpeta.entryList({QStringLiteral("*.fortunes")}, QDir::Files | QDir::Readable, QDir::Name);
    if (archivos.isEmpty()) {
        std::fprintf(stderr, "no hay archivos .fortunes en %s\n", argv[1]);
        return 1;
    }
    const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QRegularExpression signos(QStringLiteral("[|\\\\<>{}\\[\\]#@~^`_=*+/]"));
    QByteArray salida;
    QSet<QString> vistas;
    int guardadas = 0, descartadas = 0;
    auto cerrar = [&](QStringList& lineas) {
        QString frase = lineas.join(QLatin1Char(' ')).replace(blancos, QStringLiteral(" ")).trimmed();
        lineas.clear();
        // A signature on the saying's own line (" -- Groucho Marx --") goes as well.
        if (const qsizetype firma = frase.indexOf(QLatin1String(" --")); firma >= 0)
            frase.truncate(firma);
        if (frase.isEmpty())
            return;
        // Drawings and tables made of signs are not sentences to type.
        if (frase.contains(QLatin1String("--")) || frase.contains(signos)) {
            ++descartadas;
            return;
        }
        if (frase.size() < 20 || frase.size() > 300 || !cp1252::puedeCodificar(frase) ||
            vistas.contains(frase)) {
            ++descartadas;
            return;
        }
        vistas.insert(frase);
        const std::string b = cp1252::deQString(frase);
        salida.append(b.data(), qsizetype(b.size()));
        salida.append('\n');
        ++guardadas;
    };
    for (const QString& nombre : archivos) {
        QFile f(carpeta.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no se puede leer %s\n", qPrintable(f.fileName()));
            return 1;
        }
        QStringList lineas;
        bool autor = false;
        while (!f.atEnd()) {
            const QString linea = QString::fromUtf8(f.readLine()).trimmed();
            if (linea == QLatin1String("%")) {
                cerrar(lineas);
                autor = false;
                continue;
            }
            // The author's line and its continuation lines belong to the signature.
            if (linea.startsWith(QLatin1String("--")))
                autor = true;
            if (!autor)
                lineas << linea;
        }
        cerrar(lineas);
    }
    QFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::WriteOnly) || f.write(salida) != salida.size()) {
        std::fprintf(stderr, "no se puede escribir %s\n", argv[2]);
        return 1;
    }
    std::printf("%d frases (%d descartadas)\n", guardadas, descartadas);
    return 0;
}
