/*
 * Draws the backdrop the statistics windows share and gives their labels and fonts a common look.
 * pintarFondo is meant to run inside a paint event: it lays down the face colour, then the strip,
 * the title and the framed blocks, each over what came before. The other helpers set up widgets
 * beforehand, except ponerTexto, which paint code may also call. Sizes are in pixels throughout,
 * so drawn text and child widgets keep to the same fixed coordinates.
 */
#include "ventanas/stats/Fondo.h"
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

namespace {
const QColor tinta(0x1F, 0x3A, 0x6E); // titles, headings, the strip's word
const QColor franjaArriba(0xD6, 0xE2, 0xF3);
const QColor franjaAbajo(0xF0, 0xF4, 0xFA);
const QColor marcoColor(0x7E, 0x95, 0xBC);
constexpr int anchoFranja = 56;

// The fill covers x = 0 to 55 and the edge line stands at x = 56, so the strip takes 57 columns;
// that is why pintarFondo tests anchoFranja + 1.
void pintarFranja(QPainter& p, int alto) {
    QLinearGradient degradado(0, 0, 0, alto);
    degradado.setColorAt(0, franjaArriba);
    degradado.setColorAt(1, franjaAbajo);
    p.fillRect(QRect(0, 0, anchoFranja, alto), degradado);
    p.setPen(marcoColor);
    p.drawLine(anchoFranja, 0, anchoFranja, alto);

    QFont grande = QApplication::font();
    grande.setPixelSize(30);
    grande.setBold(true);
    grande.setItalic(true);
    grande.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(grande);
    p.setPen(tinta);
    p.save();
    // After the quarter turn clockwise, text advances downwards and its letters rise towards the
    // right. The baseline is therefore a vertical line at x = 56 / 2 - 10 = 18, which leaves the
    // letters roughly centred in the strip.
    p.translate(anchoFranja / 2 - 10, 16);
    p.rotate(90);
    p.drawText(0, 0, QStringLiteral("lección"));
    p.restore();
}
} // namespace

QColor caraDelFondo() { return QColor(0xF0, 0xF0, 0xF0); }

void ponerCaraFija(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, caraDelFondo());
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

// Starts from the application's font, so a stretch or italic set on the widget earlier is lost:
// set those afterwards.
void ponerLetra(QWidget* w, int pixeles, bool negrita) {
    QFont f = QApplication::font();
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    w->setFont(f);
}

void ponerTexto(QLabel* l, const QString& texto) {
    if (l->text() == texto)
        return;
    l->setText(texto);
    l->adjustSize();
}

// The parent owns the label. Its size is fitted with the font in force now, so give `w` its font
// first.
QLabel* etiquetaEn(QWidget* w, int x, int y, const QString& texto) {
    auto* l = new QLabel(texto, w);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void pintarFondo(QPainter& p, const QWidget* w, const QString& titulo, std::initializer_list<TBloque> bloques,
                 int altoFranja, const QRegion& zona) {
    // An empty zone means no restriction, so everything is drawn.
    const auto toca = [&zona](const QRect& r) { return zona.isEmpty() || zona.intersects(r); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Not tested against the zone: the painter's clip limits it.
    p.fillRect(w->rect(), caraDelFondo());

    // The strip, with "lección" read from top to bottom.
    const int alto = altoFranja > 0 ? altoFranja : w->height();
    if (toca(QRect(0, 0, anchoFranja + 1, std::max(alto, w->height()))))
        pintarFranja(p, alto);

    const QRect cabeza(anchoFranja + 8, 0, w->width() - anchoFranja - 8, 46);
    if (toca(cabeza)) {
        QFont letraTitulo = QApplication::font();
        letraTitulo.setPixelSize(20);
        letraTitulo.setBold(true);
        letraTitulo.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        p.setFont(letraTitulo);
        p.setPen(tinta);
        p.drawText(QRect(anchoFranja + 8, 10, w->width() - anchoFranja - 12, 34),
                   Qt::AlignLeft | Qt::AlignVCenter, titulo);
        p.setPen(QPen(marcoColor, 1));
        p.drawLine(anchoFranja + 8, 44, w->width() - 8, 44);
    }

    QFont letraCabecera = QApplication::font();
    letraCabecera.setPixelSize(12);
    letraCabecera.setBold(true);
    const QFontMetrics medidas(letraCabecera);
    const int altoCabecera = medidas.height();
    for (const TBloque& b : bloques) {
        if (toca(b.marco)) {
            QPainterPath marco;
            // Moving the outline in by half a pixel centres the 1-pixel pen on whole pixels, so
            // the straight edges stay sharp under antialiasing.
            marco.addRoundedRect(QRectF(b.marco).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.setPen(QPen(marcoColor, 1));
            p.setBrush(QColor(255, 255, 255, 90));
            p.drawPath(marco);
        }
        // The heading sits on the top edge, over a patch of the face colour. Its width
        // is measured only when the zone reaches the band it lies in: a figure's patch
        // far below it neither measures nor draws it.
        if (!toca(QRect(b.marco.left(), b.marco.top() - altoCabecera, w->width(), 2 * altoCabecera)))
            continue;
        const int ancho = medidas.horizontalAdvance(b.cabecera) + 10;
        // Centred on the frame's top edge: with a top of 66 and a heading 15 high, the patch
        // covers y = 59 to 73. It must be filled after the frame is drawn, as it hides the stretch
        // of edge behind the words.
        const QRect sitio(b.marco.left() + 10, b.marco.top() - altoCabecera / 2, ancho, altoCabecera);
        if (!toca(sitio))
            continue;
        p.fillRect(sitio, caraDelFondo());
        p.setFont(letraCabecera);
        p.setPen(tinta);
        p.drawText(sitio, Qt::AlignCenter, b.cabecera);
    }
    p.restore();
}
