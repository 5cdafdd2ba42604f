// The fading aids: the rule over a learner's whole history (10,000 drills of the
// course's characters), the two tables the keystrokes look up, and what the aids add
// to a keystroke: the count of the run after the last error and the two look-ups.
#include "Bench.h"
#include "lessons/Catalogo.h"
#include "stats/Ayudas.h"
#include "stats/Historial.h"
#include "ventanas/lessons/Ayudas.h"
#include <QElapsedTimer>
#include <random>

static bench::Registro r("ayudas", [](bench::Tabla& t) {
    construirCatalogo();
    // 10,000 drills, each of the characters of one lesson of the course, with a few
    // errors drawn at random.
    std::mt19937 azar(2027);
    std::vector<ayudas::TEjercicio> historia;
    historia.reserve(10000);
    std::size_t caracteres = 0;
    for (int k = 0; k < 10000; ++k) {
        const std::string& d = ejercicioDe(1 + k % 20);
        std::array<int, 256> veces{};
        for (char c : d)
            ++veces[static_cast<unsigned char>(c)];
        ayudas::TEjercicio x;
        for (int b = 0; b < 256; ++b)
            if (veces[std::size_t(b)]) {
                const int errores = int(azar() % 100) < 30 ? int(azar() % 3) : 0;
                x.push_back(
                    {static_cast<unsigned char>(b), veces[std::size_t(b)] - errores, errores,
                     errores ? int(azar() % std::uint32_t(veces[std::size_t(b)])) : veces[std::size_t(b)]});
            }
        caracteres += x.size();
        historia.push_back(std::move(x));
    }
    std::vector<double> regla;
    ayudas::TEstado e;
    for (int vuelta = 0; vuelta < 21; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        e = ayudas::estadoDe(historia);
        const auto c = ayudas::caracteresRetirados(e);
        const auto k = ayudas::teclasRetiradas(e);
        regla.push_back(double(reloj.nsecsElapsed()) / 1e6);
        if (!c[' '] && !k[0x20] && vuelta == 0)
            t.fila("(aviso: el espacio no se retira en este historial)", 0, "", "");
    }
    t.fila("retirar la ayuda: la regla sobre 10.000 ejercicios (" + std::to_string(caracteres) +
               " caracteres) y las dos tablas, mediana",
           bench::mediana(regla), "ms", "<= 5");
    t.fila("retirar la ayuda: la regla sobre 10.000 ejercicios, peor caso", bench::maximo(regla), "ms",
           "<= 5");

    // One drill's end: the state moved on by a drill and the tables made again.
    std::vector<double> fin;
    for (int k = 0; k < 200; ++k) {
        QElapsedTimer reloj;
        reloj.start();
        ayudas::avanzar(e, historia[std::size_t(k)]);
        const auto c = ayudas::caracteresRetirados(e);
        const auto tk = ayudas::teclasRetiradas(e);
        fin.push_back(double(reloj.nsecsElapsed()) / 1e6);
        (void)c;
        (void)tk;
    }
    t.fila("retirar la ayuda: fin de un ejercicio (regla y tablas), mediana", bench::mediana(fin), "ms", "-");

    // The keystroke: counting it (with the run after the last error) and, with the
    // aids on, the two look-ups of the key and of the next character. Timed over a
    // million keystrokes at a time, as one is far below the clock's grain.
    const std::string texto = ejercicioDe(20);
    TAyudas ayudasOn; // off: no learner read; the look-ups below answer false, at the same cost
    historial::TConteo conteo;
    std::vector<double> porTecla;
    volatile unsigned suma = 0;
    for (int vuelta = 0; vuelta < 11; ++vuelta) {
        conteo.empezar();
        QElapsedTimer reloj;
        reloj.start();
        constexpr int n = 1000000;
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(texto[std::size_t(i) % texto.size()]);
            conteo.anotar(c, i % 50 ? c : static_cast<unsigned char>('#'), i);
            suma = suma + unsigned(ayudasOn.teclaRetirada(c)) + unsigned(ayudasOn.caracterRetirado(c));
        }
        porTecla.push_back(double(reloj.nsecsElapsed()) / 1e3 / n);
    }
    t.fila("retirar la ayuda: contar la pulsación (con su racha) y las dos consultas, mediana",
           bench::mediana(porTecla), "µs", "<= 10");
});
