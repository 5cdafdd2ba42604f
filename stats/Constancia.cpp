/*
 * Turns stored attempts into daily goal figures and a lesson to review. dias adds up seconds per
 * local day number, then walks back from today while days reach the goal. leccionParaRepasar
 * rebuilds each lesson's own keys from the drills in course order and weighs them with the
 * per-character counts. Nothing is kept between calls.
 */
#include "stats/Constancia.h"
#include "lessons/Catalogo.h"
#include <map>
#include <set>

namespace constancia {

namespace {
std::int64_t dia(std::int64_t fecha, std::int64_t desfase) {
    const std::int64_t t = fecha + desfase;
    // Plain division would round -1 to day 0 and merge the two days around the epoch; here (-1 -
    // 86399) / 86400 gives -1.
    return t >= 0 ? t / 86400 : (t - 86399) / 86400; // floor, also before 1970
}
} // namespace

TDias dias(const std::vector<historial::TIntento>& intentos, int metaMinutos, std::int64_t ahora,
           std::int64_t desfase) {
    std::map<std::int64_t, std::int64_t> segundos; // per local day
    for (const historial::TIntento& i : intentos)
        if (i.segundos > 0)
            segundos[dia(i.fecha, desfase)] += i.segundos;
    // A goal of 0 or less is raised to 60 s; there is no upper limit here.
    const std::int64_t meta = std::int64_t(std::max(metaMinutos, metaMinima)) * 60;
    const std::int64_t hoy = dia(ahora, desfase);
    TDias d;
    const auto it = segundos.find(hoy);
    d.minutosHoy = it == segundos.end() ? 0 : int(it->second / 60);
    d.cumplidaHoy = it != segundos.end() && it->second >= meta;
    // With a goal of 900 s, 600 s today, 900 yesterday, 1200 the day before and nothing earlier,
    // the run is 2. The first day without an entry ends the loop.
    for (std::int64_t k = d.cumplidaHoy ? hoy : hoy - 1;; --k) {
        const auto j = segundos.find(k);
        if (j == segundos.end() || j->second < meta)
            break;
        ++d.seguidos;
    }
    return d;
}

std::optional<int> leccionParaRepasar(const std::vector<historial::TIntento>& intentos,
                                      const historial::TCifras& cifras, std::int64_t ahora) {
    if (intentos.empty())
        return std::nullopt;
    std::int64_t ultima = intentos.front().fecha;
    std::set<int> superadas;
    for (const historial::TIntento& i : intentos) {
        // Takes the maximum, so the attempts need not be sorted by date.
        ultima = std::max(ultima, i.fecha);
        if (i.origen == historial::TOrigen::leccion && i.superada && i.leccion >= 1 && i.leccion <= 20)
            superadas.insert(i.leccion);
    }
    if (ahora - ultima < ausenciaSegundos || superadas.empty())
        return std::nullopt;
    std::optional<int> mejor;
    double peor = -1;
    std::array<bool, 256> antes{};
    for (int n = 1; n <= 20; ++n) {
        std::array<bool, 256> propias{};
        bool alguna = false;
        for (char ch : ejercicioDe(n)) {
            const auto b = static_cast<unsigned char>(ch);
            if (!antes[b] && b != ' ') {
                propias[b] = true;
                alguna = true;
            }
        }
        // A lesson that adds no key reviews them all: its keys are all of its drill's.
        if (!alguna)
            for (char ch : ejercicioDe(n))
                propias[static_cast<unsigned char>(ch)] = ch != ' ';
        // Has to come before the skips below: a lesson not passed still introduces its keys, and
        // the next one would otherwise count them as its own.
        for (char ch : ejercicioDe(n))
            antes[static_cast<unsigned char>(ch)] = true;
        if (!superadas.count(n))
            continue;
        std::int64_t veces = 0, errores = 0;
        for (std::size_t b = 0; b < 256; ++b)
            if (propias[b]) {
                veces += cifras.teclas[b].aciertos + cifras.teclas[b].errores;
                errores += cifras.teclas[b].errores;
            }
        // The minimum applies to the lesson's keys together, not to each key.
        if (veces < historial::muestraMinima)
            continue;
        const double tasa = double(errores) / double(veces);
        // Ties go to the later lesson: the one passed last.
        if (tasa >= peor) {
            peor = tasa;
            mejor = n;
        }
    }
    return mejor;
}

} // namespace constancia
