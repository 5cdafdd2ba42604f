// The sound part of every keystroke: choosing the sound and starting it; and the
// composition of dead keys that comes before it on the same road.
#include "../tests/Dobles.h"
#include "Bench.h"
#ifdef PULSARO_CON_SONIDO
#include "app/SonidosPulse.h"
#endif
#include "core/Composicion.h"
#include "core/Mezcla.h"
#include "core/Sonidos.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <ctime>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// A typing stream with letters, ñ, accents, digits and controls, in the mode given.
template <class Reproductor>
std::vector<double> pulsaciones(Reproductor& r, int modo, int cuantas) {
    // The hex escape for ñ ends at the "o", which is no hex digit, so it stays the single byte
    // 0xF1. The backspace and the carriage return at the end are part of the stream too.
    static const std::string texto = "El pingüino comió \xF1oquis y 5 manzanas\x08\r";
    std::vector<double> ms;
    ms.reserve(size_t(cuantas));
    QElapsedTimer reloj;
    for (int i = 0; i < cuantas; ++i) {
        // The index wraps, so the text repeats until the count is reached. Where plain char is
        // signed, the cast makes 0xF1 arrive as 241 instead of -15.
        const unsigned char c = uchar(texto[size_t(i) % texto.size()]);
        reloj.start();
        // A null result means no sound for this byte in this mode. The keystroke is still
        // recorded, so the median and maximum cover silent keys as well.
        if (const char* s = sonidoPara(modo, c))
            r.reproducir(s);
        // The clock is read before the vector stores the value, so the storing is not timed.
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    return ms;
}

void filas(bench::Tabla& t, const std::string& quien, const std::vector<double>& ms) {
    t.fila("sonido por pulsación, " + quien + " (mediana)", bench::mediana(ms), "ms", "<= 0.05");
    t.fila("sonido por pulsación, " + quien + " (máximo)", bench::maximo(ms), "ms", "-");
}

static bench::Registro sonidos("sonidos", [](bench::Tabla& t) {
    TReproductorGrabador grabador;
    filas(t, "grabador, modo letra", pulsaciones(grabador, 1, 20000));
#ifdef PULSARO_CON_SONIDO

    QElapsedTimer reloj;
    reloj.start();
    TReproductorPulse qt;
    const double construir = double(reloj.nsecsElapsed()) / 1e6;
    reloj.start();
    qt.cargar();
    const double cargar = double(reloj.nsecsElapsed()) / 1e6;
    t.fila("TReproductorPulse: construir", construir, "ms", "-");
    t.fila(std::string("TReproductorPulse: cargar") + (qt.silencioso() ? " (sin salida de sonido)" : ""),
           cargar, "ms", "-");
    QCoreApplication::processEvents();
    filas(t, "motor, modo letra", pulsaciones(qt, 1, 2000));
    filas(t, "motor, modo tecla", pulsaciones(qt, 2, 2000));
#else
    t.fila("motor de sonido: compilado sin libpulse, no se mide", 0, "-", "-");
#endif
});

static bench::Registro composicion("composicion", [](bench::Tabla& t) {
    QElapsedTimer reloj;
    reloj.start();
    TComposicion c("es_ES.UTF-8");
    t.fila("TComposicion: cargar la tabla de es_ES.UTF-8", double(reloj.nsecsElapsed()) / 1e6, "ms", "-");
    // The order matters, because the object is fed one continuous stream: acute then a, a lone
    // Shift, a plain b, diaeresis then u, acute then x. The 20,000 calls go round these eight keys
    // 2,500 times.
    const quint32 teclas[] = {XKB_KEY_dead_acute,     XKB_KEY_a, XKB_KEY_Shift_L,    XKB_KEY_b,
                              XKB_KEY_dead_diaeresis, XKB_KEY_u, XKB_KEY_dead_acute, XKB_KEY_x};
    std::vector<double> ms;
    for (int i = 0; i < 20000; ++i) {
        reloj.start();
        c.alimentar(teclas[i % 8]);
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    t.fila("composición por pulsación (mediana)", bench::mediana(ms), "ms", "<= 0.05");
    t.fila("composición por pulsación (máximo)", bench::maximo(ms), "ms", "-");
});

} // namespace

// The sound thread's share of a key: a letter's name as the program's recordings are
// (8-bit mono at 22,050 Hz, 0.4 s) mixed whole to the sound server's rate (48 kHz, the
// stream is mono), as each key's sound is when it is asked for.
static bench::Registro mezcla("mezcla", [](bench::Tabla& t) {
    TPcm letra;
    letra.frecuencia = 22050;
    for (int k = 0; k < 8820; ++k)
        letra.muestras.push_back(std::int16_t(std::lround(12000 * std::sin(k * 0.07)) & ~0xFF));
    TMezclador m(48000, 1);
    std::vector<std::int16_t> salida(size_t(m.framesDe(letra)));
    std::vector<double> ms;
    for (int i = 0; i < 400; ++i) {
        std::timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        m.sonar(&letra);
        m.mezclar(salida.data(), int(m.restante()));
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        ms.push_back(double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6);
    }
    t.fila("mezclar el nombre de una letra (0,4 s a 22.050 Hz, a 48 kHz), CPU (mediana)", bench::mediana(ms),
           "ms", "-");
});
