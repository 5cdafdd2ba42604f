#include "core/Intento.h"
#include <algorithm>

namespace historial {

TOrigen origenDe(long long codigo) {
    return codigo >= 0 && codigo <= origenMaximo ? TOrigen(int(codigo)) : TOrigen::leccion;
}

bool TIntento::operator==(const TIntento& o) const {
    return fecha == o.fecha && origen == o.origen && leccion == o.leccion && archivo == o.archivo &&
           dificultad == o.dificultad && aciertos == o.aciertos && errores == o.errores &&
           segundos == o.segundos && pulsaciones == o.pulsaciones && puntuacion == o.puntuacion &&
           superada == o.superada && teclado == o.teclado;
}

void TCifras::sumar(const TCifras& otras) {
    for (std::size_t i = 0; i < teclas.size(); ++i) {
        teclas[i].aciertos += otras.teclas[i].aciertos;
        teclas[i].errores += otras.teclas[i].errores;
        teclas[i].ms += otras.teclas[i].ms;
        teclas[i].muestras += otras.teclas[i].muestras;
    }
    for (const auto& [par, veces] : otras.confusiones)
        confusiones[par] += veces;
}

bool TCifras::vacio() const {
    return confusiones.empty() && std::all_of(teclas.begin(), teclas.end(), [](const TCifrasTecla& t) {
               return t.aciertos == 0 && t.errores == 0;
           });
}

std::optional<double> tasaError(const TCifrasTecla& c) {
    const std::int64_t veces = c.aciertos + c.errores;
    if (veces < muestraMinima)
        return std::nullopt;
    return double(c.errores) / double(veces);
}

std::optional<double> msMedios(const TCifrasTecla& c) {
    if (c.muestras < muestraMinima)
        return std::nullopt;
    return double(c.ms) / double(c.muestras);
}

} // namespace historial
