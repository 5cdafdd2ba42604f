/*
 * Turns a learner's typing figures into a drill of listed words that leans on weak characters. The
 * set of bytes reached in the lessons limits everything: pesos scores only those bytes, and
 * construir drops a word at its first byte outside the set. The words left get a weight from their
 * mean score, kept as a running sum, and sortear draws from that sum with a seeded generator.
 * Apart from the word list, loaded once, nothing is kept between calls.
 */
#include "lessons/Debiles.h"
#include "core/ArchivoDatos.h"
#include "lessons/Catalogo.h"
#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>

namespace debiles {

const std::vector<std::string>& palabras() {
    static const std::vector<std::string> lista = datos::lineas(QStringLiteral(":/palabras/palabras.txt"));
    return lista;
}

TConjunto caracteresAlcanzados(int leccion) { return caracteresAlcanzados(leccion, TTeclado::espana); }

TConjunto caracteresAlcanzados(int leccion, TTeclado teclado) {
    TConjunto c{};
    const int hasta = std::clamp(leccion, 1, 20);
    // The blanks between a drill's groups are marked too, so the set holds more than letters.
    for (int n = 1; n <= hasta; ++n)
        for (char b : ejercicioDe(n, teclado))
            c[static_cast<unsigned char>(b)] = true;
    return c;
}

std::array<double, 256> pesos(const historial::TCifras& c, const TConjunto& permitidos) {
    // The averages cover allowed bytes only, so keys outside the set don't shift what counts as
    // average.
    std::int64_t veces = 0, errores = 0, ms = 0, muestras = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        if (!permitidos[b])
            continue;
        const historial::TCifrasTecla& t = c.teclas[b];
        veces += t.aciertos + t.errores;
        errores += t.errores;
        ms += t.ms;
        muestras += t.muestras;
    }
    const double media = veces > 0 ? double(errores) / double(veces) : 0.0;
    const double msMedia = muestras > 0 ? double(ms) / double(muestras) : 0.0;
    constexpr double previa = 10.0; // samples' worth of the average a key starts with
    constexpr double suelo = 0.01;  // keeps a learner without errors from dividing by zero
    std::array<double, 256> w{};
    for (std::size_t b = 0; b < 256; ++b) {
        if (!permitidos[b])
            continue;
        const historial::TCifrasTecla& t = c.teclas[b];
        // Ten imagined keystrokes at the average rate steady a rarely typed key: with media 0.05,
        // an untyped key gets 0.05, while 5 errors in 10 give 5.5 / 20 = 0.275, and then 0.285 /
        // 0.06 = 4.75 before slowness.
        const double tasa = (double(t.errores) + previa * media) / (double(t.aciertos + t.errores) + previa);
        double lentitud = 1.0;
        // A key with no mean time keeps the neutral factor 1. The square root softens slowness:
        // four times the average time only doubles the weight.
        if (const auto m = historial::msMedios(t); m && msMedia > 0)
            lentitud = std::sqrt(*m / msMedia);
        w[b] = (tasa + suelo) / (media + suelo) * lentitud;
    }
    return w;
}

std::string construir(const std::vector<std::string>& lista, const TConjunto& permitidos,
                      const historial::TCifras& c, std::uint32_t semilla, std::size_t largo) {
    const std::array<double, 256> w = pesos(c, permitidos);
    std::vector<std::uint32_t> indices;
    std::vector<double> acumulado;
    double total = 0;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const std::string& p = lista[i];
        if (p.size() < 2)
            continue;
        double suma = 0;
        bool vale = true;
        for (char ch : p) {
            const auto b = static_cast<unsigned char>(ch);
            if (!permitidos[b]) {
                vale = false;
                break;
            }
            suma += w[b];
        }
        if (!vale)
            continue;
        // The cube of the mean weakness: a word of weak characters comes up far more
        // often than one of average characters, without shutting the others out.
        const double m = suma / double(p.size());
        total += m * m * m;
        indices.push_back(std::uint32_t(i));
        acumulado.push_back(total);
    }
    // sortear reads the last running sum, so an empty table must not get past here.
    if (indices.size() < minimoPalabras || !(total > 0))
        return std::string();
    return sortear(lista, indices, acumulado, semilla, largo);
}

std::string sortear(const std::vector<std::string>& lista, const std::vector<std::uint32_t>& indices,
                    const std::vector<double>& acumulado, std::uint32_t semilla, std::size_t largo) {
    const double total = acumulado.back();
    // mt19937's sequence is the same on every system; the draw below is ours, not a
    // library distribution, so the drill is too.
    std::mt19937 azar(semilla);
    auto sacar = [&] {
        // The first sum above u names the word: with sums 1 and 4, u below 1 takes the first word
        // and u from 1 up to 4 the second, three times as likely.
        const double u = double(azar()) / 4294967296.0 * total;
        auto it = std::upper_bound(acumulado.begin(), acumulado.end(), u);
        if (it == acumulado.end())
            --it;
        return indices[std::size_t(it - acumulado.begin())];
    };
    std::string drill;
    // Stands for no previous word, so the first draw is not taken for a repeat.
    std::uint32_t anterior = std::uint32_t(-1);
    while (drill.size() < largo) {
        std::uint32_t i = sacar();
        for (int intento = 0; i == anterior && intento < 8; ++intento)
            i = sacar();
        if (!drill.empty())
            drill += ' ';
        drill += lista[i];
        anterior = i;
    }
    return drill;
}

} // namespace debiles
