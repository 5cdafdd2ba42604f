/*
 * Lets a choice of keys, rather than computed weakness alone, steer a drill. ofrecidas narrows the
 * reached bytes to those worth offering, preseleccion picks the weak ones among them, and pares
 * finds letters often typed for one another. construir takes the choice and the pairs as given,
 * weighs the words that fit and leaves the draw to debiles::sortear, so a seed works here as it
 * does there. No state is held between calls.
 */
#include "lessons/Eleccion.h"
#include <algorithm>

namespace eleccion {

namespace {
bool cabeEnPalabra(unsigned char b) { return b > 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F; }
// Letters a word is made of: a-z, ñ and the accented ones (CP-1252 lower and upper).
bool esLetra(unsigned char b) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which CP-1252 places among its
    // accented letters.
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}
} // namespace

std::vector<unsigned char> ofrecidas(const debiles::TConjunto& permitidos) {
    std::vector<unsigned char> v;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        if (permitidos[std::size_t(b)] && cabeEnPalabra(static_cast<unsigned char>(b)))
            v.push_back(static_cast<unsigned char>(b));
    return v;
}

std::vector<unsigned char> preseleccion(const historial::TCifras& c, const debiles::TConjunto& permitidos,
                                        std::size_t maximo) {
    std::array<double, 256> w = debiles::pesos(c, permitidos);
    // The errors alone count too: a key typed wrong often is weak however fast it is.
    std::int64_t veces = 0, errores = 0;
    for (std::size_t b = 0; b < 256; ++b)
        if (permitidos[b]) {
            veces += c.teclas[b].aciertos + c.teclas[b].errores;
            errores += c.teclas[b].errores;
        }
    const double media = veces > 0 ? double(errores) / double(veces) : 0.0;
    for (std::size_t b = 0; b < 256; ++b) {
        const historial::TCifrasTecla& t = c.teclas[b];
        // The smoothing of debiles::pesos without the speed factor; the constants must match
        // previa and suelo there for the two scores to compare. A key with an error score of 2
        // typed in a quarter of the average time gets 2 * 0.5 = 1 from pesos, and the maximum
        // keeps it at 2.
        const double tasa = (double(t.errores) + 10.0 * media) / (double(t.aciertos + t.errores) + 10.0);
        w[b] = std::max(w[b], (tasa + 0.01) / (media + 0.01));
    }
    std::vector<unsigned char> v;
    // The loop above also scores bytes outside the set; going through ofrecidas keeps them out of
    // the result.
    for (unsigned char b : ofrecidas(permitidos))
        if (w[b] >= 1.25)
            v.push_back(b);
    std::stable_sort(v.begin(), v.end(), [&](unsigned char a, unsigned char b) { return w[a] > w[b]; });
    if (v.size() > maximo)
        v.resize(maximo);
    return v;
}

std::vector<historial::TPar> pares(const historial::TCifras& c, const debiles::TConjunto& permitidos,
                                   std::size_t maximo) {
    std::vector<std::pair<std::int64_t, historial::TPar>> todos;
    for (const auto& [par, veces] : c.confusiones)
        if (veces >= 2 && par.first != par.second && permitidos[par.first] && permitidos[par.second] &&
            esLetra(par.first) && esLetra(par.second))
            todos.push_back({veces, par});
    // Pairs with equal counts keep the order they had in c.confusiones.
    std::stable_sort(todos.begin(), todos.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<historial::TPar> v;
    for (const auto& t : todos) {
        if (v.size() >= maximo)
            break;
        v.push_back(t.second);
    }
    return v;
}

std::string construir(const std::vector<std::string>& lista, const debiles::TConjunto& permitidos,
                      const debiles::TConjunto& elegidas, const std::vector<historial::TPar>& pares,
                      std::uint32_t semilla, std::size_t largo) {
    std::vector<std::uint32_t> indices;
    std::vector<double> acumulado;
    double total = 0;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const std::string& p = lista[i];
        if (p.size() < 2)
            continue;
        std::array<bool, 256> tiene{};
        std::size_t deLasElegidas = 0;
        bool vale = true;
        for (char ch : p) {
            const auto b = static_cast<unsigned char>(ch);
            if (!permitidos[b]) {
                vale = false;
                break;
            }
            tiene[b] = true;
            deLasElegidas += elegidas[b];
        }
        // A word holding a confused pair is still dropped when none of its characters was chosen.
        if (!vale || deLasElegidas == 0)
            continue;
        // Occurrences count, not distinct characters: "perro" with r chosen weighs 2 / 5 = 0.4,
        // and 3.2 if p and r are a confused pair. Each further pair held multiplies by 8 again.
        double peso = double(deLasElegidas) / double(p.size());
        // A word that holds both characters of a confused pair is the pair's practice.
        for (const historial::TPar& par : pares)
            if (tiene[par.first] && tiene[par.second])
                peso *= 8;
        total += peso;
        indices.push_back(std::uint32_t(i));
        acumulado.push_back(total);
    }
    if (indices.size() < debiles::minimoPalabras || !(total > 0))
        return std::string();
    return debiles::sortear(lista, indices, acumulado, semilla, largo);
}

} // namespace eleccion
