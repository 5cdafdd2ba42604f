// The key guide's share of one keystroke: placing the key mark and the finger mark
// and repainting the two marks; and what the next-key guide adds to a keystroke.
#include "Bench.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Catalogo.h"
#include "lessons/Motor.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Teclado.h"
#include <QApplication>
#include <algorithm>
#include <ctime>

namespace {
// Processor time of this thread, in ms: on a shared machine the wall clock also counts
// the time other programs held the processor.
double cpuMs() {
    std::timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
} // namespace

static bench::Registro r("guia", [](bench::Tabla& t) {
    TVentanas v;
    TForm3 teclado(v);
    v.Form3 = &teclado;
    TForm4 dedos(v);
    v.Form4 = &dedos;
    teclado.show();
    dedos.show();
    QApplication::processEvents();

    const auto& tabla = teclas::tablaTeclas();
    std::vector<double> muestras;
    QElapsedTimer reloj;
    // The first keystroke draws the two pictures into their caches.
    reloj.start();
    guia::marcarTecla(v, 'a', 0x41);
    teclado.Shape1->repaint();
    dedos.Shape1->repaint();
    t.fila("primera marca (dibuja las dos imágenes)", reloj.nsecsElapsed() / 1e6, "ms", "");
    for (int i = 0; i < 4000; ++i) {
        const teclas::TTecla& tecla = tabla[i % tabla.size()];
        reloj.start();
        guia::marcarTecla(v, 'a', tecla.codigo);
        guia::marcarDedo(v, tecla.dedo);
        teclado.Shape1->repaint();
        dedos.Shape1->repaint();
        muestras.push_back(reloj.nsecsElapsed() / 1e6);
    }
    t.fila("marcar tecla y dedo y repintar las dos marcas (mediana)", bench::mediana(muestras), "ms",
           "<= 0.1");
    std::vector<double> orden = muestras;
    std::sort(orden.begin(), orden.end());
    t.fila("marcar tecla y dedo y repintar las dos marcas (percentil 99)", orden[orden.size() * 99 / 100],
           "ms", "");
    t.fila("marcar tecla y dedo y repintar las dos marcas (máximo)", bench::maximo(muestras), "ms", "");

    std::vector<double> volteos;
    bool pulsada = false;
    for (int i = 0; i < 400; ++i) {
        reloj.start();
        guia::teclaAbajo(v, pulsada, 'a', teclas::VK_CAPITAL, 0);
        volteos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    t.fila("Bloq Mayús: cambiar los 45 rótulos (mediana)", bench::mediana(volteos), "ms", "");

    std::vector<double> dibujos;
    for (int i = 0; i < 50; ++i) {
        reloj.start();
        QImage img = TImagenTeclado::imagen(2.0);
        dibujos.push_back(reloj.nsecsElapsed() / 1e6);
    }
    t.fila("dibujar el teclado a 2x (mediana)", bench::mediana(dibujos), "ms", "");

    // The next-key guide's share of a keystroke: find the next character and its strokes,
    // move the outlines on both windows and paint what changed, over the course's drills
    // (letters, capitals with Shift, digits, signs, accented vowels).
    construirCatalogo();
    std::string texto;
    for (int n = 1; n <= 20; ++n)
        texto += ejercicioDe(n) + ' ';
    texto += "\r\n";
    guia::mostrarSiguiente(v, nullptr);
    QApplication::processEvents();
    std::vector<double> siguientes, siguientesCpu;
    const int total = int(texto.size()) - 2;
    for (int posicion = 1; posicion <= total; ++posicion) {
        const double c0 = cpuMs();
        reloj.start();
        const int p = motor::siguiente(texto, posicion);
        const teclas::TGuiaTecla g = teclas::guiaDe(static_cast<unsigned char>(texto[size_t(p - 1)]),
                                                    static_cast<unsigned char>(motor::anteriorA(texto, p)));
        guia::mostrarSiguiente(v, g.golpes ? &g.golpe[0] : nullptr);
        QApplication::processEvents(); // the paint of the bands the outlines left and took
        siguientes.push_back(reloj.nsecsElapsed() / 1e6);
        siguientesCpu.push_back(cpuMs() - c0);
    }
    t.fila("guía de la siguiente tecla sola, con su propio repintado (mediana, " + std::to_string(total) +
               ")",
           bench::mediana(siguientes), "ms", "-");
    t.fila("guía de la siguiente tecla sola, con su propio repintado (mediana, CPU)",
           bench::mediana(siguientesCpu), "ms", "-");
    std::sort(siguientes.begin(), siguientes.end());
    t.fila("guía de la siguiente tecla sola (percentil 99)", siguientes[siguientes.size() * 99 / 100], "ms",
           "");

    // What the guide adds to a keystroke. A key's press moves and paints the verdict
    // marks, its release takes them away; with the guide on, the outlines move in the
    // press's paint. A second pair of windows, the guide off, types the same course
    // keystroke for keystroke in turn with the first, so a busy moment of the machine
    // falls on both.
    TVentanas sinGuia;
    TForm3 teclado2(sinGuia);
    sinGuia.Form3 = &teclado2;
    TForm4 dedos2(sinGuia);
    sinGuia.Form4 = &dedos2;
    teclado2.move(teclado.x(), teclado.y() + teclado.frameGeometry().height() + 10);
    dedos2.move(dedos.x(), dedos.y() + dedos.frameGeometry().height() + 10);
    teclado2.show();
    dedos2.show();
    guia::mostrarSiguiente(v, nullptr);
    QApplication::processEvents();
    std::vector<double> sin, con, sinCpu, conCpu;
    auto pulsar = [&](TVentanas& w, int posicion, bool conGuia, std::vector<double>& tiempos,
                      std::vector<double>& cpu) {
        const unsigned char hecho = static_cast<unsigned char>(texto[size_t(posicion - 1)]);
        const teclas::TGuiaTecla h =
            teclas::guiaDe(hecho, static_cast<unsigned char>(motor::anteriorA(texto, posicion)));
        const double c0 = cpuMs();
        reloj.start();
        guia::marcarTecla(w, 'a', static_cast<unsigned char>(h.golpes ? h.golpe[h.golpes - 1].vk : 0));
        w.Form4->Shape1->show();
        if (conGuia) {
            const int p = motor::siguiente(texto, posicion + 1);
            const teclas::TGuiaTecla g =
                teclas::guiaDe(static_cast<unsigned char>(texto[size_t(p - 1)]),
                               static_cast<unsigned char>(motor::anteriorA(texto, p)));
            guia::mostrarSiguiente(w, g.golpes ? &g.golpe[0] : nullptr);
        }
        QApplication::processEvents();
        guia::quitarMarcas(w);
        QApplication::processEvents();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int posicion = 1; posicion < total; ++posicion) {
            pulsar(sinGuia, posicion, false, sin, sinCpu);
            pulsar(v, posicion, true, con, conCpu);
        }
    t.fila("pulsación y suelta con las marcas, sin la guía (mediana, CPU)", bench::mediana(sinCpu), "ms",
           "-");
    t.fila("pulsación y suelta con las marcas y la guía (mediana, CPU)", bench::mediana(conCpu), "ms", "-");
    t.fila("guía de la siguiente tecla: lo que añade a cada pulsación (mediana, reloj)",
           bench::mediana(con) - bench::mediana(sin), "ms", "<= 0.05");
    t.fila("guía de la siguiente tecla: lo que añade a cada pulsación (mediana, CPU)",
           bench::mediana(conCpu) - bench::mediana(sinCpu), "ms", "<= 0.05");
});
