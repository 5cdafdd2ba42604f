// One keystroke through the whole road: a key event at the main window, the
// judging, the colouring of the character, the statistics labels, and the paint.
// Run it under a real X server (xvfb-run) for the figures that count. Every key here
// is painted before the next is sent: the program itself paints at most once per
// screen frame, so keys that come faster than that cost it less than this.
#include "../tests/Dobles.h"
#include "Bench.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/users/Inicio.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#ifdef PULSARO_BENCH_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif
#include <ctime>

namespace {

// Processor time of this thread: on a shared machine the wall clock also counts the
// time other programs held the processor, which says nothing of this road.
double cpuMs() {
    std::timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A fixed piece of arithmetic, about 0.1 ms: timed between the keys, it shows what
// the machine itself adds to a piece of work of that size under the same load (on a
// virtual machine, time the host takes the processor away counts as this thread's).
double calculoFijo() {
    volatile double x = 0;
    for (int i = 0; i < 30000; ++i)
        x = x + i * 0.5;
    return x;
}

// Waits until the X server has carried out every request sent so far, so that each
// key finds it idle, as a learner's next key does. Keys sent back to back, thousands a
// second, would fill its socket whenever it stalls for a moment, and the key that
// found it full would be timed waiting for it.
void esperarServidor() {
#ifdef PULSARO_BENCH_XCB
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
#endif
}

double percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

void pulsar(QWidget* w, Qt::Key k, const QString& texto) {
    QKeyEvent abajo(QEvent::KeyPress, k, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, k, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &arriba);
}

// The figures of one pass, on a keyboard layout (the learner's choice: the key marks
// and captions follow it).
struct TPasada {
    std::vector<double> tiempos, cpu, fijoTiempo, fijoCpu;
};

TPasada pasada(TTeclado teclado) {
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", (dir.path() + "/datos").toUtf8());
    // A practice text of 10,500 characters in one paragraph: 21 lines of 499.
    QString ruta = dir.filePath(QStringLiteral("largo.txt"));
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 21; ++i)
            f.write(QByteArray(499, 'a') + "\n");
    }
    PlataformaPrueba plataforma;
    TVentanas v;
    v.plataforma = &plataforma;
    v.crear();
    v.Form6->hide();
    TSesion& s = v.Form1->sesion;
    v.Form1->ponerTeclado(teclado);
    s.leccion = 1;
    s.tama = 12;
    s.dificultad = 2;
    s.colorBien = clAzul;
    s.colorMal = clRojo;
    s.colorPanel = clBlanco;
    v.Form1->prepararTeclado(); // as a login does, before any key reaches the main window
    v.Form2->resize(1024, 400);
    v.Form2->cargarArchivo(ruta);
    // The main window's activation (a repaint of its toolbar and menu in the active
    // colours) arrives from the X server a moment later: it is no part of a keystroke.
    v.Form1->activateWindow();
    v.Form1->setFocus();
    QElapsedTimer espera;
    espera.start();
    while (QApplication::activeWindow() != v.Form1 && espera.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    const int n = int(v.Form2->Memo1->textoEjercicio().size()) - 2;
    TPasada r;
    std::vector<double>&tiempos = r.tiempos, &cpu = r.cpu, &fijoTiempo = r.fijoTiempo, &fijoCpu = r.fijoCpu;
    tiempos.reserve(size_t(n));
    cpu.reserve(size_t(n));
    fijoTiempo.reserve(size_t(n));
    fijoCpu.reserve(size_t(n));
    QElapsedTimer reloj;
    for (int i = 0; i < n; ++i) {
        // Every seventh key wrong, so both colours are drawn.
        const bool mal = i % 7 == 3;
        const double c0 = cpuMs();
        reloj.start();
        pulsar(v.Form1, mal ? Qt::Key_S : Qt::Key_A, mal ? QStringLiteral("s") : QStringLiteral("a"));
        QApplication::processEvents(); // the paint of the changed line and labels
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - c0);
        esperarServidor();
        const double f0 = cpuMs();
        reloj.start();
        calculoFijo();
        fijoTiempo.push_back(double(reloj.nsecsElapsed()) / 1e6);
        fijoCpu.push_back(cpuMs() - f0);
    }
    v.destruir();
    return r;
}

void juntar(TPasada& a, const TPasada& b) {
    a.tiempos.insert(a.tiempos.end(), b.tiempos.begin(), b.tiempos.end());
    a.cpu.insert(a.cpu.end(), b.cpu.begin(), b.cpu.end());
    a.fijoTiempo.insert(a.fijoTiempo.end(), b.fijoTiempo.begin(), b.fijoTiempo.end());
    a.fijoCpu.insert(a.fijoCpu.end(), b.fijoCpu.begin(), b.fijoCpu.end());
}

bench::Registro r("tecla", [](bench::Tabla& t) {
    // Spain's keyboard, then the Latin American one, then both again: in turns, so that
    // a slow moment of the machine falls on both alike.
    TPasada es = pasada(TTeclado::espana);
    const int n = int(es.cpu.size());
    TPasada latam = pasada(TTeclado::latinoamerica);
    juntar(es, pasada(TTeclado::espana));
    juntar(latam, pasada(TTeclado::latinoamerica));
    const std::vector<double>&tiempos = es.tiempos, &cpu = es.cpu, &fijoTiempo = es.fijoTiempo,
          &fijoCpu = es.fijoCpu;
    // PULSARO_BENCH_DETALLE=1 lists the costliest keystrokes, to find what they share.
    if (qEnvironmentVariableIsSet("PULSARO_BENCH_DETALLE")) {
        std::vector<size_t> orden(cpu.size());
        for (size_t i = 0; i < orden.size(); ++i)
            orden[i] = i;
        std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return cpu[a] > cpu[b]; });
        for (size_t k = 0; k < std::min<size_t>(20, orden.size()); ++k)
            std::fprintf(stderr, "posicion %zu: %.3f ms CPU, %.3f ms\n", orden[k] + 1, cpu[orden[k]],
                         tiempos[orden[k]]);
    }
    t.fila("tecla: recorrido completo, mediana (" + std::to_string(n) + " pulsaciones)",
           bench::mediana(tiempos), "ms", "<= 0.5");
    t.fila("tecla: recorrido completo, peor caso", bench::maximo(tiempos), "ms", "<= 2");
    t.fila("tecla: recorrido completo, percentil 99,9", percentil(tiempos, 0.999), "ms", "-");
    t.fila("tecla: recorrido completo, mediana (tiempo de CPU)", bench::mediana(cpu), "ms", "<= 0.5");
    t.fila("tecla: recorrido completo, peor caso (tiempo de CPU)", bench::maximo(cpu), "ms", "<= 2");
    t.fila("tecla: posicion del peor caso (tiempo de CPU)",
           double((std::max_element(cpu.begin(), cpu.end()) - cpu.begin()) % n + 1), "", "-");
    t.fila("maquina: calculo fijo entre las teclas, mediana", bench::mediana(fijoTiempo), "ms", "-");
    t.fila("maquina: calculo fijo entre las teclas, peor caso", bench::maximo(fijoTiempo), "ms", "-");
    t.fila("maquina: calculo fijo entre las teclas, peor caso (CPU)", bench::maximo(fijoCpu), "ms", "-");
    std::vector<double> final(tiempos.end() - 500, tiempos.end());
    t.fila("tecla: mediana de las ultimas 500 posiciones", bench::mediana(final), "ms", "<= 0.5");
    t.fila("tecla latam: recorrido completo, mediana", bench::mediana(latam.tiempos), "ms", "<= 0.5");
    t.fila("tecla latam: recorrido completo, mediana (tiempo de CPU)", bench::mediana(latam.cpu), "ms",
           "<= 0.5");
    t.fila("tecla latam: recorrido completo, peor caso (tiempo de CPU)", bench::maximo(latam.cpu), "ms",
           "<= 2");
    t.fila("tecla latam - es: diferencia de medianas (tiempo de CPU)",
           bench::mediana(latam.cpu) - bench::mediana(es.cpu), "ms", "ruido");
});

} // namespace
