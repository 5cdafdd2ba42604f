/*
 * Compares attempts, adds up key figures and turns them into rates. TCifras gathers sums with
 * sumar(), and tasaError() and msMedios() divide those sums late, so figures from many drills are
 * weighted by their counts.
 */
#include "core/Intento.h"
#include <algorithm>

namespace historial {

bool TIntento::operator==(const TIntento& o) const {
    return fecha == o.fecha && origen == o.origen && leccion == o.leccion && archivo == o.archivo &&
           dificultad == o.dificultad && aciertos == o.aciertos && errores == o.errores &&
           segundos == o.segundos && pulsaciones == o.pulsaciones && puntuacion == o.puntuacion &&
           superada == o.superada;
}

void TCifras::sumar(const TCifras& otras) {
    for (std::size_t i = 0; i < teclas.size(); ++i) {
        teclas[i].aciertos += otras.teclas[i].aciertos;
        teclas[i].errores += otras.teclas[i].errores;
        teclas[i].ms += otras.teclas[i].ms;
        teclas[i].muestras += otras.teclas[i].muestras;
    }
    // A pair not yet in the map starts at zero, so a confusion known just to otras comes in with
    // its own count.
    for (const auto& [par, veces] : otras.confusiones)
        confusiones[par] += veces;
}

bool TCifras::vacio() const {
    return confusiones.empty() && std::all_of(teclas.begin(), teclas.end(), [](const TCifrasTecla& t) {
               return t.aciertos == 0 && t.errores == 0;
           });
}

std::optional<double> tasaError(const TCifrasTecla& c) {
    // 9 right and 1 wrong make 10, enough for a rate of 0.1; 9 and 0 give none. The minimum also
    // keeps the division away from zero.
    const std::int64_t veces = c.aciertos + c.errores;
    if (veces < muestraMinima)
        return std::nullopt;
    return double(c.errores) / double(veces);
}

std::optional<double> msMedios(const TCifrasTecla& c) {
    // The sample here is the timed keystrokes, not aciertos, so a key can have an error rate and
    // still no mean time.
    if (c.muestras < muestraMinima)
        return std::nullopt;
    return double(c.ms) / double(c.muestras);
}

} // namespace historial

namespace historial {
TOrigen origenDeNumero(long long n) {
    switch (n) {
    case 1: return TOrigen::archivo;
    case 2: return TOrigen::debiles;
    case 3: return TOrigen::prueba;
    default: return TOrigen::leccion;
    }
}
} // namespace historial
