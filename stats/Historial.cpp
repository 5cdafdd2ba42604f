/*
 * Counts a drill's keystrokes and turns stored figures into rates, rankings, chart points and
 * Spanish text. TConteo fills a TCifras one keystroke at a time, and the rankings and whole-key
 * sums read such a TCifras, indexed by the expected byte. Attempts go through palabrasPorMinuto
 * and precision to cifrasVistas and resumen, with cortada giving the shown form. An empty optional
 * means there is no figure, and callers here leave it out instead of showing 0. One TConteo serves
 * several drills if empezar runs before each.
 */
#include "stats/Historial.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "stats/Formulas.h"
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace historial {

void TConteo::empezar() {
    cifras_ = TCifras();
    cola_.fill(0);
    // Without this the first key of a drill would be timed against the last key of the drill
    // before.
    anterior_ = -1;
}

// Hits, errors and time all go to the expected byte's slot; the typed byte matters only in the
// confusions. Say a is typed right at 1000 ms, then a for an expected s at 1200, then s at 1350.
// The slot of s ends with one error, one hit, a run of 1 and, if pausaMs allows it, 150 ms in one
// sample.
void TConteo::anotar(unsigned char esperado, unsigned char tecleado, std::int64_t ms) {
    TCifrasTecla& t = cifras_.teclas[esperado];
    if (esperado == tecleado) {
        ++t.aciertos;
        ++cola_[esperado];
        // The first keystroke of a drill has no keystroke before it, and a long pause
        // is the learner resting, not the key being slow.
        const std::int64_t intervalo = ms - anterior_;
        // A clock that steps back gives a negative interval, which is dropped. Hits left untimed
        // here still count as hits, so muestras can be lower than aciertos and is the count that
        // belongs with ms.
        if (anterior_ >= 0 && intervalo >= 0 && intervalo <= pausaMs) {
            t.ms += intervalo;
            ++t.muestras;
        }
    } else {
        ++t.errores;
        cola_[esperado] = 0;
        ++cifras_.confusiones[{esperado, tecleado}];
    }
    // Set after a wrong key too, so the next right key is timed from the mistake and not from the
    // last hit.
    anterior_ = ms;
}

std::vector<TConfusion> confusionesFrecuentes(const TCifras& c, std::size_t maximo) {
    std::vector<TConfusion> v;
    v.reserve(c.confusiones.size());
    for (const auto& [par, veces] : c.confusiones)
        if (veces > 0)
            v.push_back({par.first, par.second, veces});
    // The map is ordered by the pair already; a stable sort keeps that order in ties.
    std::stable_sort(v.begin(), v.end(),
                     [](const TConfusion& a, const TConfusion& b) { return a.veces > b.veces; });
    if (v.size() > maximo)
        v.resize(maximo);
    return v;
}

std::vector<TLenta> teclasLentas(const TCifras& c, std::size_t maximo) {
    std::vector<TLenta> v;
    // Characters for which msMedios gives no mean are left out. Going up through the bytes,
    // together with the stable sort, puts ties in byte order.
    for (std::size_t i = 0; i < c.teclas.size(); ++i)
        if (const auto ms = msMedios(c.teclas[i]))
            v.push_back({static_cast<unsigned char>(i), *ms});
    std::stable_sort(v.begin(), v.end(), [](const TLenta& a, const TLenta& b) { return a.ms > b.ms; });
    if (v.size() > maximo)
        v.resize(maximo);
    return v;
}

std::vector<TDebil> teclasConMasErrores(const TCifras& c, std::size_t maximo) {
    std::vector<TDebil> v;
    // A character with no errors is left out even when there is room, so the list can be shorter
    // than maximo.
    for (std::size_t i = 0; i < c.teclas.size(); ++i)
        if (const auto tasa = tasaError(c.teclas[i]); tasa && *tasa > 0)
            v.push_back({static_cast<unsigned char>(i), *tasa, c.teclas[i].aciertos + c.teclas[i].errores});
    std::stable_sort(v.begin(), v.end(), [](const TDebil& a, const TDebil& b) { return a.tasa > b.tasa; });
    if (v.size() > maximo)
        v.resize(maximo);
    return v;
}

std::optional<double> palabrasPorMinuto(std::int64_t pulsaciones, std::int64_t segundos) {
    if (segundos <= 0 || pulsaciones < 0)
        return std::nullopt;
    // For example, 250 keystrokes in 60 s are 50 words, so 50 a minute. The callers in this file
    // pass hits plus errors, so wrong keys count as typing.
    return double(pulsaciones) / 5.0 * 60.0 / double(segundos);
}

std::optional<double> precision(std::int64_t aciertos, std::int64_t errores) {
    const std::int64_t total = aciertos + errores;
    if (total <= 0)
        return std::nullopt;
    // 47 right and 3 wrong give 94.
    return 100.0 * double(aciertos) / double(total);
}

std::optional<double> pulsacionesPorSegundo(const TIntento& i) {
    if (i.segundos <= 0)
        return std::nullopt;
    return double(std::int64_t(i.aciertos) + i.errores) / double(i.segundos);
}

QString cortada(double x, int decimales) {
    const double escala = std::pow(10.0, decimales);
    // The nudge makes up for binary fractions that fall just short: 0.29 * 100 comes out as
    // 28.999999999999996 and would be cut to 0.28. It is too small to round a real figure up:
    // 99.96 at one decimal still gives 99.9.
    const double c = std::trunc(x * escala + (x >= 0 ? 1e-9 : -1e-9)) / escala;
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QString t = l.toString(c, 'f', decimales);
    const QString punto = l.decimalPoint();
    // Only with decimals: stripping zeros from a whole number would turn 10 into 1.
    if (decimales > 0) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(punto))
            t.chop(punto.size());
    }
    // A small negative such as -0.04 at one decimal is cut to minus zero, which must read as a
    // plain 0.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

TCifrasVistas cifrasVistas(const TIntento& i) {
    TCifrasVistas v;
    v.pulsaciones = cifraCorta(double(i.pulsaciones));
    v.puntuacion = cifraCorta(double(i.puntuacion));
    if (const auto p = palabrasPorMinuto(std::int64_t(i.aciertos) + i.errores, i.segundos))
        v.palabras = cortada(*p, 1);
    if (const auto a = precision(i.aciertos, i.errores))
        v.aciertos = cortada(*a, 1);
    return v;
}

std::vector<std::pair<double, double>> puntosDelGrafico(const std::vector<double>& valores,
                                                        std::size_t maximo, std::size_t* grupo) {
    const std::size_t n = valores.size();
    // Rounds the division up so that the points never exceed maximo: 250 values with a maximum of
    // 100 give groups of 3 and 84 points. A maximum of 0 means no grouping, which also avoids
    // dividing by 0.
    const std::size_t g = maximo == 0 || n <= maximo ? 1 : (n + maximo - 1) / maximo;
    if (grupo)
        *grupo = g;
    std::vector<std::pair<double, double>> r;
    r.reserve(n / g + 1);
    for (std::size_t desde = 0; desde < n; desde += g) {
        // The last group may be short, and its mean and middle use its real size. In the example
        // above it holds only value 250 and is drawn at x = 250, while the first group sits at x =
        // 2.
        const std::size_t hasta = std::min(n, desde + g);
        double suma = 0;
        for (std::size_t k = desde; k < hasta; ++k)
            suma += valores[k];
        // Attempts are numbered from 1: the run [desde, hasta) is 1 + desde ... hasta.
        r.emplace_back((double(desde + 1) + double(hasta)) / 2.0, suma / double(hasta - desde));
    }
    return r;
}

std::optional<double> tendencia(const std::vector<double>& valores, std::size_t ventana) {
    const std::size_t n = valores.size();
    // Two values are the least that leave k at 1 or more; with k at 0 the means would divide by 0.
    if (n < 2 || ventana == 0)
        return std::nullopt;
    // At most half the values, so the two windows never overlap and n - 2 * k never goes below 0.
    // For 10, 20, 30, 40, 50 k is 2: the mean 45 of the last two minus the mean 25 of the two
    // before gives 20, and the first value is not used.
    const std::size_t k = std::min(ventana, n / 2);
    auto media = [&](std::size_t desde) {
        double s = 0;
        for (std::size_t i = desde; i < desde + k; ++i)
            s += valores[i];
        return s / double(k);
    };
    return media(n - k) - media(n - 2 * k);
}

bool pasa(const TIntento& i, const TFiltro& f) {
    switch (f.tipo) {
    case TFiltro::Tipo::todos: return true;
    case TFiltro::Tipo::leccion: return i.origen == TOrigen::leccion && i.leccion == f.leccion;
    case TFiltro::Tipo::archivos: return i.origen == TOrigen::archivo;
    case TFiltro::Tipo::debiles: return i.origen == TOrigen::debiles;
    case TFiltro::Tipo::pruebas: return i.origen == TOrigen::prueba;
    }
    return false;
}

QString resumen(const std::vector<TIntento>& intentos, const TFiltro& f) {
    std::vector<double> ppm, aciertos;
    const TIntento* ultimo = nullptr;
    for (const TIntento& i : intentos) {
        if (!pasa(i, f))
            continue;
        // The last match in list order, with no look at the date, so the list has to come oldest
        // first. The pointer refers into intentos and is used only within this call.
        ultimo = &i;
        // The two series can differ in length: an attempt with keystrokes but 0 seconds has an
        // accuracy and no speed.
        if (const auto p = palabrasPorMinuto(std::int64_t(i.aciertos) + i.errores, i.segundos))
            ppm.push_back(*p);
        if (const auto a = precision(i.aciertos, i.errores))
            aciertos.push_back(*a);
    }
    if (!ultimo)
        return QStringLiteral("Todavía no hay ningún intento terminado.");
    auto cifra = [](double x) -> QString { return cortada(x, 1); };
    // A QString, not a string builder that would outlive the temporaries it joins.
    auto conSigno = [&](double x) -> QString { return (x > 0 ? QStringLiteral("+") : QString()) + cifra(x); };
    // The rest is appended and never run through arg again, so a %1 inside a file name stays as it
    // is.
    QString texto = QStringLiteral("Último intento (%1): ").arg(nombreEjercicio(*ultimo));
    QStringList partes;
    if (const auto p = palabrasPorMinuto(std::int64_t(ultimo->aciertos) + ultimo->errores, ultimo->segundos))
        partes << QStringLiteral("%1 palabras por minuto").arg(cifra(*p));
    if (const auto a = precision(ultimo->aciertos, ultimo->errores))
        partes << QStringLiteral("%1 % de aciertos").arg(cifra(*a));
    texto += partes.isEmpty() ? QStringLiteral("sin pulsaciones.") : partes.join(QStringLiteral(" y ")) + '.';
    const auto tp = tendencia(ppm), ta = tendencia(aciertos);
    if (!tp && !ta)
        return texto + QStringLiteral(" Aún no hay bastantes intentos para ver una tendencia.");
    // Repeats the window size that tendencia works out, for the text: 7 values give 3, and 20 or
    // more give 10. The 10 must stay equal to the default of ventana. At least one series has two
    // values here, so n is never 0.
    const std::size_t n = std::min<std::size_t>(10, std::max(ppm.size(), aciertos.size()) / 2);
    QStringList cambios;
    if (tp)
        cambios << QStringLiteral("%1 palabras por minuto").arg(conSigno(*tp));
    if (ta)
        cambios << QStringLiteral("%1 puntos de aciertos").arg(conSigno(*ta));
    const QString frente = n == 1
                               ? QStringLiteral("el último intento frente al anterior")
                               : QStringLiteral("los %1 últimos intentos frente a los %1 anteriores").arg(n);
    texto += QStringLiteral(" Tendencia: %1 (%2).").arg(cambios.join(QStringLiteral(" y ")), frente);
    return texto;
}

namespace {
// The accented letters of each dead key, in CP-1252, the accents themselves first.
const char* const conAgudo =
    "\xB4\xA8\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xFC\xDC\xE4\xEB\xEF\xF6\xC4\xCB\xCF\xD6";
const char* const conGrave =
    "`^\xE0\xE8\xEC\xF2\xF9\xC0\xC8\xCC\xD2\xD9\xE2\xEA\xEE\xF4\xFB\xC2\xCA\xCE\xD4\xDB";
} // namespace

std::vector<unsigned char> caracteresDeTecla(quint16 vk) {
    std::vector<unsigned char> v;
    auto de = [&v](const char* s) {
        for (; *s; ++s)
            v.push_back(static_cast<unsigned char>(*s));
    };
    // The dead keys and the space are answered before the table lookup. A key found nowhere gives
    // an empty list, and so all zeros in cifrasDeTecla.
    if (vk == teclas::VK_OEM_7) {
        de(conAgudo);
    } else if (vk == teclas::VK_OEM_1) {
        de(conGrave);
    } else if (vk == teclas::VK_SPACE) {
        v.push_back(' ');
    } else if (const teclas::TTecla* t =
                   vk <= 0xFF ? teclas::buscarTecla(static_cast<unsigned char>(vk)) : nullptr) {
        if (t->minuscula)
            v.push_back(static_cast<unsigned char>(t->minuscula));
        // Equal captions go in once; twice would make cifrasDeTecla count the same slot double.
        if (t->mayuscula && t->mayuscula != t->minuscula)
            v.push_back(static_cast<unsigned char>(t->mayuscula));
    }
    return v;
}

TCifrasTecla cifrasDeTecla(const TCifras& c, quint16 vk) {
    TCifrasTecla suma;
    // Adds counts rather than averaging rates, so each character weighs by its use: 10 errors in
    // 100 for a and 10 in 10 for A make 20 in 110, about 18 %, not 55 %.
    for (unsigned char b : caracteresDeTecla(vk)) {
        const TCifrasTecla& t = c.teclas[b];
        suma.aciertos += t.aciertos;
        suma.errores += t.errores;
        suma.ms += t.ms;
        suma.muestras += t.muestras;
    }
    return suma;
}

std::vector<unsigned char> caracteresDeTecla(quint16 vk, TTeclado teclado) {
    if (teclado == TTeclado::espana)
        return caracteresDeTecla(vk);
    std::vector<unsigned char> v;
    if (vk == teclas::VK_SPACE) {
        v.push_back(' ');
        return v;
    }
    if (const teclas::TTecla* t =
            vk <= 0xFF ? teclas::buscarTecla(static_cast<unsigned char>(vk), teclado) : nullptr) {
        // An entry without etiqueta adds no captions, but the search below still runs for its key.
        if (t->etiqueta) {
            v.push_back(static_cast<unsigned char>(t->minuscula));
            if (t->mayuscula != t->minuscula)
                v.push_back(static_cast<unsigned char>(t->mayuscula));
        }
    }
    // What the key gives as a dead key: the characters whose first stroke it is.
    for (int c = 1; c < 256; ++c) {
        // Goes through the guides of all 255 nonzero bytes on each call and keeps those typed in
        // two strokes with this key first. The list thus follows the layout's guides with no table
        // of its own.
        const teclas::TGuiaTecla g = teclas::guiaDe(static_cast<unsigned char>(c), 0, teclado);
        if (g.golpes == 2 && g.golpe[0].vk == vk)
            v.push_back(static_cast<unsigned char>(c));
    }
    return v;
}

TCifrasTecla cifrasDeTecla(const TCifras& c, quint16 vk, TTeclado teclado) {
    TCifrasTecla suma;
    for (unsigned char b : caracteresDeTecla(vk, teclado)) {
        const TCifrasTecla& t = c.teclas[b];
        suma.aciertos += t.aciertos;
        suma.errores += t.errores;
        suma.ms += t.ms;
        suma.muestras += t.muestras;
    }
    return suma;
}

QString nombreCaracter(unsigned char c) {
    switch (c) {
    // These names have to be settled before the range test below, since most of them are control
    // codes under 0x20 themselves. CP-1252 assigns no character to 0x81.
    case ' ': return QStringLiteral("espacio");
    case '\b': return QStringLiteral("retroceso");
    case '\r':
    case '\n': return QStringLiteral("Intro");
    case '\t': return QStringLiteral("tabulador");
    case 0x1B: return QStringLiteral("Escape");
    case 0x81: return QStringLiteral("una tecla sin carácter");
    default: break;
    }
    if (c < 0x20 || c == 0x7F)
        return QStringLiteral("el carácter de control %1").arg(int(c));
    return QString(QChar(cp1252::aUnicode(c)));
}

QString textoConfusion(const TConfusion& c) {
    // The typed key comes first in the sentence, the reverse of the order in TConfusion.
    return QStringLiteral("Pulsas %1 en lugar de %2: %3")
        .arg(nombreCaracter(c.tecleado), nombreCaracter(c.esperado),
             c.veces == 1 ? QStringLiteral("1 vez") : QStringLiteral("%1 veces").arg(c.veces));
}

QString nombreEjercicio(const TIntento& i) {
    switch (i.origen) {
    case TOrigen::leccion: return QStringLiteral("Lección %1").arg(i.leccion);
    // The stored name is in CP-1252 and is converted here, so callers get it ready to show.
    case TOrigen::archivo: return cp1252::aQString(i.archivo);
    case TOrigen::debiles: return QStringLiteral("Práctica de teclas débiles");
    case TOrigen::prueba: return QStringLiteral("Prueba de velocidad");
    }
    return QString();
}

} // namespace historial
