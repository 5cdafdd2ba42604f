// The key guide's share of one keystroke: placing the key mark and the finger mark
// and repainting the two marks; and what the next-key guide adds to a keystroke.
#include "Bench.h"
#include "HijoDesnudo.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Catalogo.h"
#include "lessons/Motor.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Teclado.h"
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <ctime>

namespace {
// Processor time of this thread, in ms: on a shared machine the wall clock also counts
// the time other programs held the processor.
// One turn of the event loop as the program's own loop makes it: the paint requests
// posted meanwhile are sent (a bare processEvents() may leave the one just posted for the
// next turn, and a keystroke's mark would then never be painted), then the display's
// events.
void pintar() {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

double cpuMs() {
    std::timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The floor under the guide's figure: Qt alone. A bare window the size of the keyboard or
// hands window paints a square where the mark goes (press and release); with the guide, a
// child as plain as Qt allows (opaque, showing a kept image) moves to the next key's
// place at each press, and the window paints its background where it was. No picture, no
// captions: what is left is Qt's and the X server's work for one moved child.
class VentanaDesnuda : public QWidget {
public:
    VentanaDesnuda(QSize tam, QSize aro) : hijo(new HijoDesnudo(this, aro)) {
        setFixedSize(tam);
        hijo->hide();
    }
    HijoDesnudo* hijo;
    QRect marca;
    bool conMarca = false;
    void ponerMarca(const QRect& r, bool mostrar) {
        update(marca);
        marca = r;
        conMarca = mostrar;
        update(marca);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!conMarca)
            return;
        QPainter p(this);
        p.fillRect(marca, Qt::red);
    }
};
} // namespace

static bench::Registro r("guia", [](bench::Tabla& t) {
    // The pointer away from every window measured: a child shown under the pointer makes
    // Qt ask the X server where the pointer is (to send enter and leave events), a round
    // trip of its own that would fall on whichever pair of windows lay under it.
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        QCursor::setPos(pantalla->geometry().bottomRight());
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
    pintar();
    std::vector<double> siguientes, siguientesCpu;
    const int total = int(texto.size()) - 2;
    for (int posicion = 1; posicion <= total; ++posicion) {
        const double c0 = cpuMs();
        reloj.start();
        const int p = motor::siguiente(texto, posicion);
        const teclas::TGuiaTecla g = teclas::guiaDe(static_cast<unsigned char>(texto[size_t(p - 1)]),
                                                    static_cast<unsigned char>(motor::anteriorA(texto, p)));
        guia::mostrarSiguiente(v, g.golpes ? &g.golpe[0] : nullptr);
        pintar(); // the paint of the bands the outlines left and took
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
    // press's paint. Two new pairs of windows, one with the guide and one without, type
    // the same course keystroke for keystroke in turn, so a busy moment of the machine
    // falls on both and neither brings the kept images of the measures above.
    TVentanas sinGuia, conGuia;
    TForm3 teclado2(sinGuia), teclado3(conGuia);
    sinGuia.Form3 = &teclado2;
    conGuia.Form3 = &teclado3;
    TForm4 dedos2(sinGuia), dedos3(conGuia);
    sinGuia.Form4 = &dedos2;
    conGuia.Form4 = &dedos3;
    teclado2.move(teclado.x(), teclado.y() + teclado.frameGeometry().height() + 10);
    dedos2.move(dedos.x(), dedos.y() + dedos.frameGeometry().height() + 10);
    teclado3.move(teclado.x(), teclado2.y() + teclado2.frameGeometry().height() + 10);
    dedos3.move(dedos.x(), dedos2.y() + dedos2.frameGeometry().height() + 10);
    for (QWidget* w : std::initializer_list<QWidget*>{&teclado2, &dedos2, &teclado3, &dedos3})
        w->show();
    pintar();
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
        pintar();
        guia::quitarMarcas(w);
        pintar();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int posicion = 1; posicion < total; ++posicion) {
            pulsar(sinGuia, posicion, false, sin, sinCpu);
            pulsar(conGuia, posicion, true, con, conCpu);
        }
    t.fila("pulsación y suelta con las marcas, sin la guía (mediana, CPU)", bench::mediana(sinCpu), "ms",
           "-");
    t.fila("pulsación y suelta con las marcas y la guía (mediana, CPU)", bench::mediana(conCpu), "ms", "-");
    t.fila("guía de la siguiente tecla: lo que añade a cada pulsación (mediana, reloj)",
           bench::mediana(con) - bench::mediana(sin), "ms", "<= 0.05");
    t.fila("guía de la siguiente tecla: lo que añade a cada pulsación (mediana, CPU)",
           bench::mediana(conCpu) - bench::mediana(sinCpu), "ms", "<= 0.05");

    // The same keystrokes on two pairs of bare windows (see VentanaDesnuda), in turns.
    const QSize aroTecla(24 + 2 * TContorno::grosorRectangulo, 22 + 2 * TContorno::grosorRectangulo);
    const QSize aroDedo = TContorno::cajaDelCirculo(teclas::lugarDedo(TDedo::indiceIzquierdo), 1).size();
    VentanaDesnuda tecladoSin(teclado.size(), aroTecla), manosSin(dedos.size(), aroDedo);
    VentanaDesnuda tecladoCon(teclado.size(), aroTecla), manosCon(dedos.size(), aroDedo);
    int y = teclado2.y() + teclado2.frameGeometry().height() + 10;
    for (VentanaDesnuda* w : {&tecladoSin, &tecladoCon}) {
        w->move(teclado.x(), y);
        w->show();
        y += w->frameGeometry().height() + 10;
    }
    y = dedos2.y() + dedos2.frameGeometry().height() + 10;
    for (VentanaDesnuda* w : {&manosSin, &manosCon}) {
        w->move(dedos.x(), y);
        w->show();
        y += w->frameGeometry().height() + 10;
    }
    pintar();
    std::vector<double> desnudoSin, desnudoCon;
    auto pulsarDesnudo = [&](VentanaDesnuda& tec, VentanaDesnuda& man, int posicion, bool conGuia,
                             std::vector<double>& cpu) {
        const unsigned char hecho = static_cast<unsigned char>(texto[size_t(posicion - 1)]);
        const teclas::TGuiaTecla h =
            teclas::guiaDe(hecho, static_cast<unsigned char>(motor::anteriorA(texto, posicion)));
        const double c0 = cpuMs();
        if (h.golpes) {
            tec.ponerMarca(aPantalla(h.golpe[h.golpes - 1].celda, 1), true);
            man.ponerMarca(aPantalla(teclas::lugarDedo(h.golpe[h.golpes - 1].dedo), 1), true);
        }
        if (conGuia) {
            const int p = motor::siguiente(texto, posicion + 1);
            const teclas::TGuiaTecla g =
                teclas::guiaDe(static_cast<unsigned char>(texto[size_t(p - 1)]),
                               static_cast<unsigned char>(motor::anteriorA(texto, p)));
            if (g.golpes) {
                const QRect c = aPantalla(g.golpe[0].celda, 1);
                const int m = TContorno::grosorRectangulo;
                tec.hijo->move(c.topLeft() - QPoint(m, m));
                man.hijo->move(TContorno::cajaDelCirculo(teclas::lugarDedo(g.golpe[0].dedo), 1).topLeft());
                tec.hijo->show();
                man.hijo->show();
            }
        }
        pintar();
        tec.ponerMarca(tec.marca, false);
        man.ponerMarca(man.marca, false);
        pintar();
        cpu.push_back(cpuMs() - c0);
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int posicion = 1; posicion < total; ++posicion) {
            pulsarDesnudo(tecladoSin, manosSin, posicion, false, desnudoSin);
            pulsarDesnudo(tecladoCon, manosCon, posicion, true, desnudoCon);
        }
    t.fila("suelo: ventanas de Qt desnudas, un hijo opaco movido en cada una: lo que añade (mediana, CPU)",
           bench::mediana(desnudoCon) - bench::mediana(desnudoSin), "ms", "-");
});
