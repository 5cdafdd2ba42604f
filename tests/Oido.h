#pragma once
// Listens to a recording of what the sound server played and finds in it, in order, the
// sounds the program was expected to play: where each one starts and how much of it was
// heard. Each sound is rendered by the program's own mixer at the recording's rate, so a
// sound played whole comes back almost sample for sample; a sound that was cut, started
// late over another or never played does not.
#include "core/Mezcla.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace oido {

struct THallado {
    std::string nombre;
    double inicio = -1; // seconds into the recording, -1 if not found
    double oido = 0;    // share of the sound's 10 ms windows heard as recorded, 0..1
};

// Only what lies below about 4 kHz (two passes of a moving average): the recordings hold
// little above that, and there one resampler (the program's, the sound server's)
// differs most from another.
inline std::vector<std::int16_t> graves(const std::vector<std::int16_t>& x, int tasa) {
    const size_t n = size_t(std::max(1, tasa / 5000));
    std::vector<std::int16_t> y = x;
    for (int pasada = 0; pasada < 2; ++pasada) {
        const std::vector<std::int16_t> z = y;
        std::int64_t suma = 0;
        for (size_t i = 0; i < z.size(); ++i) {
            suma += z[i];
            if (i >= n)
                suma -= z[i - n];
            y[i] = std::int16_t(suma / std::int64_t(n));
        }
    }
    return y;
}

// The sound as the program plays it at `tasa` (mono), through the same filter.
inline std::vector<std::int16_t> comoSuena(const TPcm& pcm, int tasa) {
    TMezclador m(tasa, 1);
    std::vector<std::int16_t> s(size_t(m.framesDe(pcm)));
    m.sonar(&pcm);
    m.mezclar(s.data(), int(s.size()));
    return graves(s, tasa);
}

// Share of `ref`'s loud 10 ms windows that the recording holds at `en`: a window counts
// when what is left after taking the sound away is at most a tenth of its energy.
inline double parteOida(const std::vector<std::int16_t>& grab, std::int64_t en,
                        const std::vector<std::int16_t>& ref, int tasa) {
    const std::int64_t ventana = tasa / 100;
    double maxima = 0;
    std::vector<double> energias;
    for (std::int64_t a = 0; a < std::int64_t(ref.size()); a += ventana) {
        double e = 0;
        for (std::int64_t i = a; i < std::min<std::int64_t>(a + ventana, std::int64_t(ref.size())); ++i)
            e += double(ref[size_t(i)]) * ref[size_t(i)];
        energias.push_back(e);
        maxima = std::max(maxima, e);
    }
    int fuertes = 0, oidas = 0;
    for (size_t w = 0; w < energias.size(); ++w) {
        if (energias[w] < maxima * 1e-3) // the quiet tail of a recording says nothing
            continue;
        ++fuertes;
        double resto = 0;
        const std::int64_t a = std::int64_t(w) * ventana;
        for (std::int64_t i = a; i < std::min<std::int64_t>(a + ventana, std::int64_t(ref.size())); ++i) {
            const std::int64_t g = en + i;
            const double x = g >= 0 && g < std::int64_t(grab.size()) ? grab[size_t(g)] : 0;
            resto += (x - ref[size_t(i)]) * (x - ref[size_t(i)]);
        }
        if (resto <= energias[w] * 0.1)
            ++oidas;
    }
    return fuertes ? double(oidas) / fuertes : 0;
}

// Finds the sounds in order: each is looked for from just after the start of the one
// before, up to `busqueda` seconds further on, by its first loud 5 ms; the first place
// that matches closely wins (a sound said twice is found twice), else the closest.
inline std::vector<THallado> escuchar(const std::vector<std::int16_t>& grabacion, int tasa,
                                      const std::vector<std::pair<std::string, const TPcm*>>& esperados,
                                      double busqueda = 5.0) {
    const std::vector<std::int16_t> grab = graves(grabacion, tasa);
    std::vector<THallado> hallados;
    std::int64_t desde = 0;
    for (const auto& [nombre, pcm] : esperados) {
        THallado h;
        h.nombre = nombre;
        if (!pcm) {
            hallados.push_back(h);
            continue;
        }
        const std::vector<std::int16_t> ref = comoSuena(*pcm, tasa);
        std::int64_t fuerte = 0;
        while (fuerte < std::int64_t(ref.size()) && std::abs(int(ref[size_t(fuerte)])) < 2000)
            ++fuerte;
        const std::int64_t largo = std::min<std::int64_t>(tasa / 200, std::int64_t(ref.size()) - fuerte);
        double energia = 0;
        for (std::int64_t i = 0; i < largo; ++i)
            energia += std::abs(double(ref[size_t(fuerte + i)]));
        std::int64_t mejor = -1;
        double menor = 1e300;
        const std::int64_t hasta = std::min<std::int64_t>(std::int64_t(grab.size()) - largo - fuerte,
                                                          desde + std::int64_t(busqueda * tasa));
        const double cerca = energia * 0.05;
        for (std::int64_t o = desde; o <= hasta; ++o) {
            const double limite = std::max(menor, cerca);
            double d = 0;
            for (std::int64_t i = 0; i < largo && d <= limite; ++i)
                d += std::abs(double(grab[size_t(o + fuerte + i)]) - ref[size_t(fuerte + i)]);
            // A close start is taken if most of the sound follows it: a name may begin
            // as the letter sound before it does ("U", "UNO").
            if (d <= cerca && parteOida(grab, o, ref, tasa) >= 0.5) {
                mejor = o;
                break;
            }
            if (d < menor) {
                menor = d;
                mejor = o;
            }
        }
        if (mejor >= 0 && largo > 0) {
            h.inicio = double(mejor) / tasa;
            h.oido = parteOida(grab, mejor, ref, tasa);
            desde = mejor + 1;
        }
        hallados.push_back(h);
    }
    return hallados;
}

} // namespace oido
