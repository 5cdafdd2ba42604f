/*
 * Builds the text of a timed typing test and turns counted keystrokes into figures.
 * caracteresPermitidos gives the set that construir filters the sentences of frases with, and
 * largoPara gives the length it fills. Once typed, an attempt goes through resultado, which mejor
 * uses to rank stored attempts and textoMejor to word the winner. Apart from the sentence list
 * cached by frases, the functions share no state.
 */
#include "lessons/Prueba.h"
#include "core/ArchivoDatos.h"
#include "lessons/Teclas.h"
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <deque>
#include <random>

namespace velocidad {

bool duracionValida(int minutos) {
    return std::find(std::begin(duraciones), std::end(duraciones), minutos) != std::end(duraciones);
}

const std::vector<std::string>& frases() {
    // Loaded on the first call and kept until the program ends, so the returned reference stays
    // valid; an empty load is kept too.
    static const std::vector<std::string> lista = datos::lineas(QStringLiteral(":/frases/frases.txt"));
    return lista;
}

debiles::TConjunto caracteresPermitidos(int leccion, TTeclado teclado) {
    if (leccion <= 20)
        return debiles::caracteresAlcanzados(leccion, teclado);
    // Past the course every key has been taught: whatever the keyboard types.
    debiles::TConjunto c{};
    // Starting at 0x20 keeps Tab out, which guiaDe can also type. The previous character is passed
    // as 0 because it only affects the thumb chosen, not the number of strokes.
    for (int b = 0x20; b < 256; ++b)
        c[std::size_t(b)] = teclas::guiaDe(static_cast<unsigned char>(b), 0, teclado).golpes > 0;
    return c;
}

std::size_t largoPara(int minutos) {
    constexpr std::size_t cabe = 10000; // the exercise text holds 10,500
    // 1 minute gives 1200 characters and 5 give 6000; the cap takes over from 9 minutes (10800).
    return std::min<std::size_t>(std::size_t(std::max(minutos, 1)) * 60 * 20, cabe);
}

std::string construir(const std::vector<std::string>& lista, const debiles::TConjunto& permitidos,
                      std::uint32_t semilla, std::size_t largo) {
    std::vector<std::uint32_t> validas;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const std::string& f = lista[i];
        // Empty sentences must stay out: all_of accepts them, and they could add nothing to the
        // text. The cast keeps CP-1252 bytes above 0x7F from becoming negative indexes where char
        // is signed.
        if (!f.empty() && std::all_of(f.begin(), f.end(),
                                      [&](char ch) { return permitidos[static_cast<unsigned char>(ch)]; }))
            validas.push_back(std::uint32_t(i));
    }
    if (validas.size() < minimoFrases)
        return std::string();
    // mt19937's sequence is the same on every system and the draw is ours, not a
    // library distribution, so the text is too.
    std::mt19937 azar(semilla);
    const std::uint64_t n = validas.size();
    // Up to a third of the sentences (at most 20) are kept from coming up again
    // straight away, so a small set still varies and a large one never repeats soon.
    const std::size_t memoria = std::min<std::size_t>(20, validas.size() / 3);
    std::deque<std::uint32_t> recientes;
    std::string texto;
    while (texto.size() < largo) {
        // Scales a 32-bit draw to 0..n-1; the product needs 64 bits. With n = 3, a draw of
        // 0x80000000 gives index 1.
        std::uint32_t i = validas[std::size_t((std::uint64_t(azar()) * n) >> 32)];
        // At most 16 redraws, after which a recent sentence is accepted, so the loop is bounded.
        // Each redraw advances the generator, so changing the limit can change the text for a
        // given seed.
        for (int intento = 0;
             intento < 16 && std::find(recientes.begin(), recientes.end(), i) != recientes.end(); ++intento)
            i = validas[std::size_t((std::uint64_t(azar()) * n) >> 32)];
        if (!texto.empty())
            texto += ' ';
        texto += lista[i];
        recientes.push_back(i);
        if (recientes.size() > memoria)
            recientes.pop_front();
    }
    return texto;
}

TResultado resultado(std::int64_t aciertos, std::int64_t errores, std::int64_t segundos) {
    TResultado r;
    const std::int64_t pulsaciones = aciertos + errores;
    if (segundos <= 0 || pulsaciones <= 0 || aciertos < 0 || errores < 0)
        return r;
    const double minutos = double(segundos) / 60.0;
    r.brutas = double(pulsaciones) / 5.0 / minutos;
    // Each error costs a whole word: 190 right and 10 wrong in 60 seconds give 40 gross, 30 net
    // and 95 % accuracy.
    r.netas = std::max(0.0, r.brutas - double(errores) / minutos);
    r.precision = 100.0 * double(aciertos) / double(pulsaciones);
    return r;
}

TResultado resultado(const historial::TIntento& i) { return resultado(i.aciertos, i.errores, i.segundos); }

std::vector<TTeclaFallada> peoresTeclas(const historial::TCifras& c, std::size_t maximo) {
    std::vector<TTeclaFallada> v;
    for (std::size_t b = 0; b < 256; ++b) {
        const historial::TCifrasTecla& t = c.teclas[b];
        if (t.errores > 0)
            v.push_back({static_cast<unsigned char>(b), t.errores, t.aciertos + t.errores});
    }
    std::sort(v.begin(), v.end(), [](const TTeclaFallada& a, const TTeclaFallada& b) {
        if (a.errores != b.errores)
            return a.errores > b.errores;
        // a / va > b / vb without dividing
        const std::int64_t x = a.errores * b.veces, y = b.errores * a.veces;
        // With errors equal, the key expected fewer times goes first: 2 of 5 against 2 of 20
        // compares 40 with 10.
        if (x != y)
            return x > y;
        return a.caracter < b.caracter;
    });
    if (v.size() > maximo)
        v.resize(maximo);
    return v;
}

std::optional<std::size_t> mejor(const std::vector<historial::TIntento>& intentos) {
    std::optional<std::size_t> m;
    // Below any net result, so a test with 0 net words can still be chosen.
    double netas = -1;
    for (std::size_t k = 0; k < intentos.size(); ++k) {
        if (intentos[k].origen != historial::TOrigen::prueba)
            continue;
        const double n = resultado(intentos[k]).netas;
        if (n > netas) {
            netas = n;
            // The index refers to the full list, other kinds of attempt included, so textoMejor
            // can use it directly.
            m = k;
        }
    }
    return m;
}

QString textoMejor(const std::vector<historial::TIntento>& intentos) {
    const auto m = mejor(intentos);
    if (!m)
        return QString();
    const historial::TIntento& i = intentos[*m];
    const TResultado r = resultado(i);
    const QLocale l;
    // Rounds to the nearest minute: 89 seconds give 1 and 90 give 2.
    const int minutos = (i.segundos + 30) / 60;
    return QStringLiteral("Tu mejor prueba: %1 palabras por minuto netas (%2 brutas, %3 % de precisión), "
                          "de %4, el %5.")
        .arg(l.toString(r.netas, 'f', 1), l.toString(r.brutas, 'f', 1), l.toString(r.precision, 'f', 1),
             minutos <= 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(minutos),
             QDateTime::fromSecsSinceEpoch(i.fecha).toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace velocidad
