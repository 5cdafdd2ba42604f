// The help command on its slowest path: writing the embedded document out to a fresh
// folder, and removing it again at close.
#include "Bench.h"
#include "app/Ayuda.h"
#include "core/ArchivoDatos.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

static bench::Registro r("ayuda", [](bench::Tabla& t) {
    datos::registrar();
    QFile documento(ayuda::recurso);
    t.fila("ayuda: tamaño de resayuda.chm", documento.size() / 1024.0, "KB", "informativo");
    std::vector<double> escribir, borrar;
    for (int i = 0; i < 50; ++i) {
        QTemporaryDir dir;
        QElapsedTimer reloj;
        reloj.start();
        ayuda::escribir(dir.path());
        escribir.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        ayuda::borrar(dir.path());
        borrar.push_back(reloj.nsecsElapsed() / 1e6);
    }
    t.fila("ayuda: escribir resayuda.chm (mediana)", bench::mediana(escribir), "ms", "<= 20");
    t.fila("ayuda: escribir resayuda.chm (máximo)", bench::maximo(escribir), "ms", "<= 50");
    t.fila("ayuda: borrar resayuda.chm (mediana)", bench::mediana(borrar), "ms", "<= 5");
});
