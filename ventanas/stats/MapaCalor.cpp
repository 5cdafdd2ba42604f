/*
 * Paints the virtual keyboard with its key tops coloured by error rate and a legend underneath,
 * and puts the same figures into words for a screen reader. ponerCifras() stores the figures and
 * the layout, and both the painting and the text work from those two fields, asking historial for
 * the counts and rate of a key. A key may have a rate, some samples but no rate yet, or no
 * samples, and each case is shown differently. The legend's scale takes its colours from
 * colorDeTasa() as the keys do, so the two agree.
 */
#include "ventanas/stats/MapaCalor.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Teclado.h"
#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {
// Space for the legend under the keyboard.
constexpr int altoLeyenda = 22;
// The error rate at which the scale reaches full red; higher rates get the same colour. The
// legend's caption spells out 25 % by itself, so a change here needs one there.
constexpr double tasaRoja = 0.25;

// The keys that type something a drill can expect: the table's and the dead keys.
bool cuenta(quint16 vk, TTeclado teclado) { return !historial::caracteresDeTecla(vk, teclado).empty(); }

// The accents and the space bar are tried before the general rule, which names a key by the first
// character it types; a key that types none gives an empty string. The key table is looked up by
// one byte, so a code above 0xFF skips it: cast down, 0x141 would pass for 0x41.
QString nombreTecla(quint16 vk, TTeclado teclado) {
    // A dead key of the layout by its accent: Spain's two, or the acute one right of P.
    const teclas::TFisica* f =
        vk <= 0xFF ? teclas::fisicaDe(static_cast<unsigned char>(vk), teclado) : nullptr;
    if (f && f->nivel[0] == teclas::mAguda)
        return QStringLiteral("tecla de acento ´ (á, é, í, ó, ú)");
    if (f && f->nivel[0] == teclas::mGrave)
        return QStringLiteral("tecla de acento grave `");
    if (vk == teclas::VK_SPACE)
        return QStringLiteral("barra espaciadora");
    const auto c = historial::caracteresDeTecla(vk, teclado);
    return c.empty() ? QString() : historial::nombreCaracter(c.front());
}
} // namespace

TMapaCalor::TMapaCalor(QWidget* padre) : QWidget(padre) {
    setAccessibleName(QStringLiteral("Mapa de errores del teclado"));
    setFocusPolicy(Qt::StrongFocus); // a screen reader user reaches it with Tab
    // Held at sizeHint(), because the keys and the legend are painted at fixed pixel positions and
    // would not follow a resize.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TMapaCalor::sizeHint() const {
    return QSize(TImagenTeclado::ancho, TImagenTeclado::alto + altoLeyenda);
}

QColor TMapaCalor::colorDeTasa(double tasa) {
    // A rate of 0.05 gives t = 0.2, 40 % of the way from green to yellow; 0.125 gives 0.5, plain
    // yellow; 0.40 is clamped to 1, full red.
    const double t = std::clamp(tasa / tasaRoja, 0.0, 1.0);
    // Pale green (0) -> yellow (0.5) -> red (1).
    const QColor verde(0xB8, 0xE6, 0xB0), amarillo(0xFF, 0xE0, 0x66), rojo(0xE8, 0x3A, 0x2E);
    auto mezcla = [](const QColor& a, const QColor& b, double f) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                                float(a.greenF() + (b.greenF() - a.greenF()) * f),
                                float(a.blueF() + (b.blueF() - a.blueF()) * f));
    };
    return t < 0.5 ? mezcla(verde, amarillo, t * 2) : mezcla(amarillo, rojo, (t - 0.5) * 2);
}

void TMapaCalor::ponerCifras(const historial::TCifras& c, TTeclado teclado) {
    cifras_ = c;
    teclado_ = teclado;
    // descripcion() reads both fields, so they have to be set before this call.
    setAccessibleDescription(descripcion());
    update();
}

QString TMapaCalor::descripcion() const {
    struct Linea {
        double tasa;
        QString texto;
    };
    std::vector<Linea> con;
    QStringList pocos;
    const QLocale l;
    std::vector<quint16> vistas;
    for (const TImagenTeclado::Tecla& t : TImagenTeclado::teclasDibujadas(teclado_)) {
        // A key code drawn on several key tops gets a single line, at its first appearance.
        if (!cuenta(t.vk, teclado_) || std::find(vistas.begin(), vistas.end(), t.vk) != vistas.end())
            continue;
        vistas.push_back(t.vk);
        const historial::TCifrasTecla f = historial::cifrasDeTecla(cifras_, t.vk, teclado_);
        // Without a rate the key is only named among those with little data, and a key with no
        // samples is left out of the text.
        if (const auto tasa = historial::tasaError(f))
            con.push_back({*tasa, QStringLiteral("%1: %2 % de errores en %3 veces")
                                      .arg(nombreTecla(t.vk, teclado_), l.toString(*tasa * 100, 'f', 1))
                                      .arg(f.aciertos + f.errores)});
        else if (f.aciertos + f.errores > 0)
            pocos << nombreTecla(t.vk, teclado_);
    }
    // Worst first; the stable sort leaves keys with equal rates in the order they are drawn.
    std::stable_sort(con.begin(), con.end(), [](const Linea& a, const Linea& b) { return a.tasa > b.tasa; });
    QStringList lineas;
    for (const Linea& x : con)
        lineas << x.texto;
    if (lineas.isEmpty())
        lineas << QStringLiteral(
            "Aún no hay bastantes pulsaciones para saber la tasa de errores de ninguna tecla.");
    if (!pocos.isEmpty())
        lineas << QStringLiteral("Con pocos datos todavía: %1.").arg(pocos.join(QStringLiteral(", ")));
    return lineas.join(QLatin1Char('\n'));
}

void TMapaCalor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    TImagenTeclado::dibujar(
        p,
        [this](const TImagenTeclado::Tecla& t) -> QBrush {
            if (!cuenta(t.vk, teclado_))
                return Qt::NoBrush;
            const historial::TCifrasTecla f = historial::cifrasDeTecla(cifras_, t.vk, teclado_);
            if (const auto tasa = historial::tasaError(f))
                return colorDeTasa(*tasa);
            // Typed too few times to tell: hatched, never the colour of a perfect key. A
            // key never expected keeps its plain top.
            return f.aciertos + f.errores > 0 ? QBrush(QColor(0x9A, 0x9A, 0x9A), Qt::BDiagPattern) : QBrush();
        },
        1, {}, teclado_);
    // The captions of the lower-case set, where the virtual keyboard shows them.
    QFont f = QApplication::font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // Painted after the key tops, whose colours would otherwise cover the letters. drawText()
    // takes the baseline, so the ascent is added to the top coordinate.
    for (const teclas::TTecla& t : teclas::tablaTeclas(teclado_))
        if (t.etiqueta)
            p.drawText(QPoint(t.etiquetaX, t.etiquetaY + QFontMetrics(f).ascent()),
                       cp1252::aQString(std::string(1, t.minuscula)));
    // Legend: the colour scale and the hatch, on the window's own ground, so in the
    // window's own text colour (black would vanish under a dark theme).
    p.setPen(palette().color(QPalette::WindowText));
    const int y = TImagenTeclado::alto + 4;
    QFont pequena = QApplication::font();
    pequena.setPixelSize(10);
    p.setFont(pequena);
    const QFontMetrics fm(pequena);
    int x = 2;
    p.drawText(QPoint(x, y + fm.ascent()), QStringLiteral("0 %"));
    x += fm.horizontalAdvance(QStringLiteral("0 % ")) + 2;
    // Sixty columns of one pixel: dividing by 59 makes the first exactly 0 and the last exactly
    // tasaRoja. The step of 64 that follows leaves a gap of 4 pixels.
    for (int i = 0; i < 60; ++i)
        p.fillRect(x + i, y + 1, 1, fm.height() - 2, colorDeTasa(tasaRoja * i / 59.0));
    x += 64;
    p.drawText(QPoint(x, y + fm.ascent()), QStringLiteral("25 % o más de errores"));
    x += fm.horizontalAdvance(QStringLiteral("25 % o más de errores")) + 16;
    const QRect trama(x, y + 1, 18, fm.height() - 2);
    p.fillRect(trama, Qt::white);
    p.fillRect(trama, QBrush(QColor(0x9A, 0x9A, 0x9A), Qt::BDiagPattern));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle given, so it is
    // shrunk by one to keep the frame on the filled area.
    p.drawRect(trama.adjusted(0, 0, -1, -1));
    p.drawText(QPoint(trama.right() + 5, y + fm.ascent()), QStringLiteral("pocos datos"));
    x = trama.right() + 5 + fm.horizontalAdvance(QStringLiteral("pocos datos")) + 14;
    const QRect blanca(x, y + 1, 18, fm.height() - 2);
    p.fillRect(blanca, Qt::white);
    p.drawRect(blanca.adjusted(0, 0, -1, -1));
    p.drawText(QPoint(blanca.right() + 5, y + fm.ascent()), QStringLiteral("sin datos"));
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
