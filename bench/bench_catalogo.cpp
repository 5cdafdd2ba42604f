// Start-up cost of the course: the table is built once, before the first window, so its
// build time adds straight to the time before the learner sees anything.
#include "Bench.h"
#include "lessons/Catalogo.h"

static bench::Registro r("catalogo", [](bench::Tabla& t) {
    QElapsedTimer reloj;
    reloj.start();
    construirCatalogo();
    t.fila("construir el curso (una vez, al arrancar)", reloj.nsecsElapsed() / 1e6, "ms", "<= 5");

    // The exercise window asks for a text at every lesson change; it must stay a plain look-up.
    std::vector<double> muestras;
    volatile std::size_t total = 0; // keeps the look-ups from being optimised away
    for (int ronda = 0; ronda < 50; ++ronda) {
        reloj.restart();
        for (int n = -1; n <= 21; ++n)
            total = total + introduccionDe(n).size() + ejercicioDe(n).size();
        muestras.push_back(reloj.nsecsElapsed() / 1e3 / 46);
    }
    std::size_t bytes = 0;
    for (const TLeccion& l : catalogoLecciones())
        bytes += l.introduccion.size() + l.ejercicio.size();
    t.fila("texto de todo el curso", bytes / 1024.0, "KB", "<= 64");
    t.fila("consulta de un texto (mediana)", bench::mediana(muestras), "us", "<= 1");
});
