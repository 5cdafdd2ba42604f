// The key guide's share of one keystroke: placing the key mark and the finger mark
// and repainting the two marks.
#include "Bench.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Dedos.h"
#include "lessons/GuiaTeclas.h"
#include "lessons/Teclado.h"
#include "lessons/Teclas.h"
#include <QApplication>
#include <algorithm>

static bench::Registro r("guia", [](bench::Tabla& t) {
    Ventanas v;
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
});
