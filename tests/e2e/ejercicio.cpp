// Prints the drill of one lesson in UTF-8, so that the end-to-end scripts type the
// course as the program holds it instead of a copy that could drift from it.
#include "core/Codec.h"
#include "lessons/Catalogo.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <lección 1-20>\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[1]);
    if (n < 1 || n > 20) {
        std::fprintf(stderr, "no hay lección %s\n", argv[1]);
        return 2;
    }
    construirCatalogo();
    const QByteArray texto = cp1252::aQString(ejercicioDe(n)).toUtf8();
    std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
