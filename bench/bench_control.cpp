// The exercise text control under the load of a 10,500-character practice file:
// one keystroke's colour change with its repaint, the text walk, loading the text,
// and reading textoEjercicio.
#include "Bench.h"
#include "core/Codec.h"
#include "ventanas/lessons/ControlTexto.h"
#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <ctime>

namespace {

constexpr int largoTexto = 10500;

std::string textoLargo(int n) {
    const std::string palabras = cp1252::deUtf8("asdf jklñ ñlkj fdsa gh hg ");
    std::string t;
    while (int(t.size()) < n)
        t += palabras;
    t.resize(std::size_t(n));
    return t;
}

// Counts the viewport's paints, to show that each measured step really painted.
struct Contador : QObject {
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

// Delivers the pending update request now: the synchronous repaint of what changed.
void pintarYa() { QCoreApplication::sendPostedEvents(); }

// Wall time and this thread's processor time of one step. On a busy machine the
// wall figure includes the time other programs held the processor; the processor
// figure is what the control itself spent.
struct Reloj {
    QElapsedTimer pared;
    std::timespec cpu0{};
    Reloj() { reiniciar(); }
    void reiniciar() {
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        pared.start();
    }
    double ms() const { return double(pared.nsecsElapsed()) / 1e6; }
    double msCpu() const {
        std::timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec - cpu0.tv_sec) * 1e3 + double(t.tv_nsec - cpu0.tv_nsec) / 1e6;
    }
};

struct Muestras {
    std::vector<double> pared, cpu;
    void anotar(const Reloj& r) {
        pared.push_back(r.ms());
        cpu.push_back(r.msCpu());
    }
    void filas(bench::Tabla& t, const std::string& medida, const std::string& mediana,
               const std::string& peor) const {
        t.fila(medida + " (mediana)", bench::mediana(pared), "ms", mediana);
        t.fila(medida + " (peor)", bench::maximo(pared), "ms", peor);
        t.fila(medida + " (peor, tiempo de CPU)", bench::maximo(cpu), "ms", peor);
    }
};

TAtributos atributosFuente() {
    TAtributos a;
    a.color = clNegro;
    a.tama = 12;
    return a;
}

void medir(bench::Tabla& t) {
    TControlTexto c;
    c.resize(521, 249); // the exercise window's design size
    c.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    Contador contador;
    c.viewport()->installEventFilter(&contador);
    const std::string texto = textoLargo(largoTexto);
    const TAtributos fuente = atributosFuente();

    // Loading the text and its first paint (the paragraph is laid out then).
    Muestras carga;
    for (int i = 0; i < 9; ++i) {
        Reloj r;
        c.limpiar();
        c.agregarParrafo(texto, fuente);
        pintarYa();
        carga.anotar(r);
    }
    carga.filas(t, "control: agregarParrafo 10.500 car. + primera pintura", "", "<= 15");

    // One keystroke: a character takes the verdict's colour and underline, and its
    // line repaints; at the design width and at the width of a 1920-pixel screen.
    TAtributos bien = fuente;
    bien.color = 0x008000;
    bien.subrayado = true;
    for (int ancho : {521, 1641}) {
        c.resize(ancho, 249);
        c.limpiar();
        c.agregarParrafo(texto, fuente);
        pintarYa();
        Muestras pulsacion;
        for (int celda = 0; celda < largoTexto; celda += 500) {
            c.asegurarVisible(celda);
            pintarYa();
            const int antes = contador.pinturas;
            Reloj r;
            c.ponerAtributos(celda, bien);
            pintarYa();
            pulsacion.anotar(r);
            if (contador.pinturas != antes + 1)
                t.fila("control: pulsación que no repintó, en la celda", celda, "celda", "ninguna");
        }
        pulsacion.filas(
            t, "control: ponerAtributos + repintado, cada 500ª celda, ancho " + std::to_string(ancho),
            "<= 0.3", "<= 1.5");
    }
    c.resize(521, 249);
    pintarYa();

    // The keystroke as the engine does it, scrolling included, over a typed stretch.
    Muestras conDesplazamiento;
    const std::string& leido = c.textoEjercicio();
    for (int celda = 0; celda < 3000; ++celda) {
        Reloj r;
        TAtributos a = c.atributos(celda);
        a.color = leido[std::size_t(celda)] == 'j' ? clRojo : 0x008000;
        a.subrayado = true;
        c.ponerAtributos(celda, a);
        c.asegurarVisible(celda + 1);
        pintarYa();
        conDesplazamiento.anotar(r);
    }
    conDesplazamiento.filas(t, "control: pulsación con asegurarVisible, 3.000 seguidas", "", "");

    // The hardest line: colours alternating character by character.
    c.asegurarVisible(5000);
    pintarYa();
    for (int celda = 4900; celda < 5100; ++celda) {
        TAtributos a = fuente;
        a.color = celda % 2 ? clRojo : 0x008000;
        a.subrayado = true;
        c.ponerAtributos(celda, a);
    }
    c.asegurarVisible(5000);
    pintarYa();
    Muestras alterna;
    for (int i = 0; i < 50; ++i) {
        TAtributos a = c.atributos(5000);
        a.color = i % 2 ? clAzul : clRojo;
        Reloj r;
        c.ponerAtributos(5000, a);
        pintarYa();
        alterna.anotar(r);
    }
    alterna.filas(t, "control: una celda en una línea de colores alternos", "", "");

    // A whole screen (a jump of the scroll bar).
    Muestras pantalla;
    for (int i = 0; i < 20; ++i) {
        c.verticalScrollBar()->setValue(i % 2 ? 0 : c.verticalScrollBar()->maximum() / 2);
        Reloj r;
        c.viewport()->repaint();
        pantalla.anotar(r);
    }
    pantalla.filas(t, "control: pintura de la vista entera", "", "");

    // The text walk of the colour commands (no relayout) and of the format command
    // (relayout), over a text half typed in two colours.
    const TColor bien1 = 0x008000, bien2 = 0x00C000;
    Muestras walkColor, walkFormato;
    for (int i = 0; i < 9; ++i) {
        const TColor viejo = i % 2 ? bien2 : bien1, nuevo = i % 2 ? bien1 : bien2;
        Reloj r;
        c.recorrer([&](TAtributos& a) {
            if (a.color == viejo)
                a.color = nuevo;
        });
        pintarYa();
        walkColor.anotar(r);
        const int tama = 12 + i % 3 * 2;
        r.reiniciar();
        c.recorrer([&](TAtributos& a) {
            a.tama = tama;
            a.negrita = i % 2;
            if (a.color != bien1 && a.color != bien2 && a.color != clRojo)
                a.color = clNegro;
        });
        pintarYa();
        walkFormato.anotar(r);
    }
    walkColor.filas(t, "control: recorrer 10.500 celdas, regla de color + pintura", "", "<= 20");
    walkFormato.filas(t, "control: recorrer 10.500 celdas, regla de formato + pintura", "", "<= 20");

    // textoEjercicio at a keystroke: a reference to the cached text, whatever its length.
    volatile std::size_t suma = 0;
    const int veces = 1000000;
    QElapsedTimer r;
    r.start();
    for (int i = 0; i < veces; ++i)
        suma = suma + c.textoEjercicio().size();
    t.fila("control: textoEjercicio() por lectura, 10.500 car.", double(r.nsecsElapsed()) / veces, "ns",
           "O(1)");
    c.limpiar();
    c.agregarParrafo(textoLargo(largoTexto * 10), fuente);
    r.restart();
    for (int i = 0; i < veces; ++i)
        suma = suma + c.textoEjercicio().size();
    t.fila("control: textoEjercicio() por lectura, 105.000 car.", double(r.nsecsElapsed()) / veces, "ns",
           "O(1)");
}

static bench::Registro registro("control", medir);

} // namespace
