/*
 * Keeps, for each byte value, a run of right keystrokes and a ring of recent drill counts, and
 * derives from them whether the aid still marks that character. Drill figures are packed by
 * ejercicioDe and folded into the state by avanzar, oldest first, since both run and ring depend
 * on order. The retired flags are then read per character or combined per key, and aBytes and
 * deBytes carry the whole state to bytes and back.
 */
#include "stats/Ayudas.h"
#include "lessons/Teclas.h"
#include "stats/Historial.h"

namespace ayudas {

bool TEstadoCaracter::operator==(const TEstadoCaracter& o) const {
    return racha == o.racha && aciertos == o.aciertos && errores == o.errores && usadas == o.usadas &&
           siguiente == o.siguiente && retirada == o.retirada;
}

std::optional<double> tasaReciente(const TEstadoCaracter& e) {
    std::int64_t a = 0, f = 0;
    for (int k = 0; k < e.usadas; ++k) {
        a += e.aciertos[std::size_t(k)];
        f += e.errores[std::size_t(k)];
    }
    // Without keystrokes there is no rate, and dividing would give 0/0.
    if (a + f == 0)
        return std::nullopt;
    return double(f) / double(a + f);
}

void avanzar(TEstado& estado, const TEjercicio& ejercicio, const TRegla& regla) {
    for (const TCaracterEjercicio& c : ejercicio) {
        // A character the drill never expected must not take a ring slot, or empty drills would
        // push out real figures.
        if (c.aciertos + c.errores <= 0)
            continue;
        TEstadoCaracter& e = estado.caracteres[c.caracter];
        // The run goes on through a drill without errors and starts again after the
        // last error of one with errors.
        e.racha = c.errores == 0 ? e.racha + c.aciertos : c.cola;
        e.aciertos[e.siguiente] = c.aciertos;
        e.errores[e.siguiente] = c.errores;
        // Until the ring is full, slots fill from 0 upwards, so the first `usadas` entries are the
        // valid ones; afterwards the oldest is overwritten.
        e.siguiente = std::uint8_t((e.siguiente + 1) % ventana);
        if (e.usadas < ventana)
            ++e.usadas;
        std::int64_t a = 0, f = 0;
        for (int k = 0; k < e.usadas; ++k) {
            a += e.aciertos[std::size_t(k)];
            f += e.errores[std::size_t(k)];
        }
        // The rate under the threshold, without a division: f / (a + f) < umbral.
        const bool tasaBaja = double(f) < regla.umbral * double(a + f);
        // Goes with a long run and a low rate; comes back only when the rate rises, not
        // at a single slip, so the aid does not flicker on and off.
        e.retirada = tasaBaja && (e.retirada || e.racha >= regla.racha);
    }
}

TEstado estadoDe(const std::vector<TEjercicio>& historia, const TRegla& regla) {
    TEstado e;
    for (const TEjercicio& x : historia)
        avanzar(e, x, regla);
    return e;
}

TEjercicio ejercicioDe(const historial::TCifras& cifras, const std::array<std::int32_t, 256>& cola) {
    TEjercicio x;
    for (std::size_t b = 0; b < 256; ++b) {
        const historial::TCifrasTecla& t = cifras.teclas[b];
        // Bytes go in ascending order, each at most once; `cola` is consulted only when there were
        // errors.
        if (t.aciertos + t.errores > 0)
            x.push_back({static_cast<unsigned char>(b), std::int32_t(t.aciertos), std::int32_t(t.errores),
                         t.errores == 0 ? std::int32_t(t.aciertos) : cola[b]});
    }
    return x;
}

std::array<bool, 256> caracteresRetirados(const TEstado& e) {
    std::array<bool, 256> r{};
    for (std::size_t b = 0; b < 256; ++b)
        r[b] = e.caracteres[b].retirada;
    return r;
}

std::array<bool, 256> teclasRetiradas(const TEstado& e) {
    std::array<bool, 256> r{};
    // One expected character still needing the aid keeps the whole key marked, and so does a key
    // with none expected, because `alguna` stays false.
    auto una = [&](quint16 vk) {
        bool alguna = false, todas = true;
        for (unsigned char c : historial::caracteresDeTecla(vk)) {
            const TEstadoCaracter& x = e.caracteres[c];
            if (x.usadas == 0)
                continue; // never expected: it says nothing about the key
            alguna = true;
            todas = todas && x.retirada;
        }
        r[vk & 0xFF] = alguna && todas;
    };
    for (const teclas::TTecla& t : teclas::tablaTeclas())
        una(t.codigo);
    // The two dead keys are not in the key table, so they are added by hand.
    una(teclas::VK_OEM_7);
    una(teclas::VK_OEM_1);
    return r;
}

namespace {
constexpr char firma[4] = {'A', 'Y', 'U', '1'};
// Lowest byte first, whatever the machine's byte order: 300 is written as 2C 01 00 00.
void poner32(std::string& s, std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int k = 0; k < 4; ++k)
        s.push_back(char((u >> (8 * k)) & 0xFF));
}
// Advances `i` by four without checking the length; deBytes checks the total size beforehand.
std::int32_t leer32(const std::string& s, std::size_t& i) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
        u |= std::uint32_t(static_cast<unsigned char>(s[i + std::size_t(k)])) << (8 * k);
    i += 4;
    return std::int32_t(u);
}
// Byte, run, five pairs of counts and three single bytes: 1 + 4 + 40 + 3 = 48. It must change
// together with aBytes and deBytes.
constexpr std::size_t tamCaracter = 1 + 4 + 2 * 4 * ventana + 3;
} // namespace

std::string aBytes(const TEstado& e) {
    std::string s(firma, 4);
    for (std::size_t b = 0; b < 256; ++b) {
        const TEstadoCaracter& x = e.caracteres[b];
        if (x.usadas == 0)
            continue; // only the characters ever expected
        s.push_back(char(b));
        poner32(s, x.racha);
        for (int k = 0; k < ventana; ++k) {
            poner32(s, x.aciertos[std::size_t(k)]);
            poner32(s, x.errores[std::size_t(k)]);
        }
        s.push_back(char(x.usadas));
        s.push_back(char(x.siguiente));
        s.push_back(char(x.retirada ? 1 : 0));
    }
    return s;
}

std::optional<TEstado> deBytes(const std::string& s) {
    // Whole records only, which keeps every read below inside the string; the signature alone is a
    // valid, empty state.
    if (s.size() < 4 || s.compare(0, 4, firma, 4) != 0 || (s.size() - 4) % tamCaracter != 0)
        return std::nullopt;
    TEstado e;
    std::array<bool, 256> visto{};
    for (std::size_t i = 4; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i++]);
        if (visto[b])
            return std::nullopt;
        visto[b] = true;
        TEstadoCaracter& x = e.caracteres[b];
        x.racha = leer32(s, i);
        for (int k = 0; k < ventana; ++k) {
            x.aciertos[std::size_t(k)] = leer32(s, i);
            x.errores[std::size_t(k)] = leer32(s, i);
        }
        x.usadas = static_cast<std::uint8_t>(s[i++]);
        x.siguiente = static_cast<std::uint8_t>(s[i++]);
        const auto retirada = static_cast<unsigned char>(s[i++]);
        // These ranges matter later: `usadas` bounds the loops over the ring and `siguiente`
        // indexes it in avanzar. Zero `usadas` is refused because aBytes skips such characters.
        bool valido =
            x.racha >= 0 && x.usadas >= 1 && x.usadas <= ventana && x.siguiente < ventana && retirada <= 1;
        for (int k = 0; k < ventana; ++k)
            valido = valido && x.aciertos[std::size_t(k)] >= 0 && x.errores[std::size_t(k)] >= 0;
        if (!valido)
            return std::nullopt;
        x.retirada = retirada == 1;
    }
    return e;
}

} // namespace ayudas
