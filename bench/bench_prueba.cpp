// The timed test: building a test's text from the built-in sentences, the first time
// (the list read from the data file) and after; the longest test (5 minutes) past the
// course (every sentence allowed) and at lesson 12 (the first with many sentences).
#include "Bench.h"
#include "lessons/Catalogo.h"
#include "lessons/Prueba.h"
#include <QElapsedTimer>

static bench::Registro r("prueba", [](bench::Tabla& t) {
    construirCatalogo();
    QElapsedTimer reloj;
    reloj.start();
    const auto& lista = velocidad::frases();
    const double carga = double(reloj.nsecsElapsed()) / 1e6;
    for (int leccion : {21, 12}) {
        std::vector<double> veces;
        for (std::uint32_t semilla = 1; semilla <= 41; ++semilla) {
            QElapsedTimer uno;
            uno.start();
            const std::string texto = velocidad::construir(lista, velocidad::caracteresPermitidos(leccion),
                                                           semilla, velocidad::largoPara(5));
            veces.push_back(double(uno.nsecsElapsed()) / 1e6);
            if (texto.empty())
                qFatal("sin texto de prueba");
        }
        const std::string cual =
            "prueba de velocidad, texto de 5 minutos, lección " + std::to_string(leccion);
        t.fila(cual + ": mediana", bench::mediana(veces), "ms", "<= 20");
        t.fila(cual + ": peor caso", bench::maximo(veces), "ms", "<= 20");
        if (leccion == 21)
            t.fila("prueba de velocidad: primera vez (leer " + std::to_string(lista.size()) +
                       " frases y construir)",
                   carga + veces[0], "ms", "<= 20");
    }
});
