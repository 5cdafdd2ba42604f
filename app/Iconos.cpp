/*
 * Gives each toolbar command its picture, drawn in code and swapped for the desktop theme's own
 * where a matching name is known. icono wraps the command's value in a MotorIcono and hands Qt
 * that engine, alone or as the fallback of a theme lookup. When Qt wants the picture, paint or
 * pixmap fits a 24 x 24 design box to the space given and calls dibujar, which leaves its letters
 * to letra. Both work straight on the caller's painter, so paint saves and restores its state
 * around them.
 */
#include "app/Iconos.h"
#include <QApplication>
#include <QFontInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <vector>

namespace iconos {
namespace {

// One letter of an icon, its type `alto` pixels of the design box high (the em, as a
// font's pixel size), centred in `caja`. It is
// drawn with the outlines of the program's own type at the size already in use on
// every window and scaled: a type or size of its own would load another font face and
// its caches for a few letters drawn once.
void letra(QPainter& p, const QRectF& caja, const QString& texto, qreal alto, bool negrita, bool cursiva) {
    const QFont tipo = QApplication::font();
    QPainterPath camino;
    camino.addText(0, 0, tipo, texto);
    // The outline comes out at the application font's own pixel size and is brought to alto: with
    // a 12 pixel font and alto 18 the scale is 1.5. The lower bound of 1 keeps the division
    // defined should the font report no positive size.
    const qreal escala = alto / qMax<qreal>(1, QFontInfo(tipo).pixelSize());
    QTransform t;
    t.scale(escala, escala);
    // y grows downwards, so a point 10 above the baseline has y = -10 and moves 2 to the right:
    // the letter leans forward.
    if (cursiva)
        t.shear(-0.2, 0);
    camino = t.map(camino);
    const QRectF tinta = camino.boundingRect();
    // Centres the inked shape, not the line box, once it is scaled and slanted, so letters with
    // and without descenders sit alike in the middle.
    camino.translate(caja.center() - tinta.center());
    p.save();
    // The letter takes the colour of the caller's pen. It is read before the pen is replaced,
    // since the plain style goes on with no pen at all; the bold one thickens the shape with a
    // stroke of the same colour, about 1 unit wide for alto 15.
    p.setBrush(p.pen().color());
    p.setPen(negrita ? QPen(p.pen().color(), alto * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                     : QPen(Qt::NoPen));
    p.drawPath(camino);
    p.restore();
}

// Draws one icon in a 24 x 24 design box scaled to the requested size.
void dibujar(Icono i, QPainter& p) {
    const QColor tinta(0x30, 0x30, 0x38);
    const QColor azul(0x2a, 0x6f, 0xc9), verde(0x2e, 0x9e, 0x4f), rojo(0xc9, 0x32, 0x2a),
        ambar(0xe8, 0xa3, 0x1c);
    QPen pen(tinta, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The cases start from this pen and an empty brush and change them freely; nothing is put back
    // here, as paint restores the painter afterwards.
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A round coloured badge carrying one white letter.
    auto insignia = [&](const QColor& fondo, const QString& texto) {
        p.setBrush(fondo);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(Qt::white);
        letra(p, QRectF(2, 2, 20, 20), texto, 15, true, false);
    };
    auto altavoz = [&] {
        QPainterPath a;
        a.moveTo(3, 9);
        a.lineTo(7, 9);
        a.lineTo(12, 4);
        a.lineTo(12, 20);
        a.lineTo(7, 15);
        a.lineTo(3, 15);
        a.closeSubpath();
        p.setBrush(QColor(0xdd, 0xe3, 0xea));
        p.drawPath(a);
        // Leaves no brush behind, so what a case draws next beside the speaker is not filled.
        p.setBrush(Qt::NoBrush);
    };
    switch (i) {
    case Icono::Usuario:
    case Icono::NuevoUsuario:
        p.setBrush(azul.lighter(150));
        p.drawEllipse(QRectF(8, 3, 8, 8));
        // Angles count in sixteenths of a degree: this is the upper half of a circle, y from 12 to
        // 20, closed by a straight edge to make the shoulders.
        p.drawChord(QRectF(4, 12, 16, 16), 0, 180 * 16);
        if (i == Icono::NuevoUsuario) {
            p.setPen(QPen(verde, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(18, 13), QPointF(18, 21));
            p.drawLine(QPointF(14, 17), QPointF(22, 17));
        }
        break;
    case Icono::Aceptar: {
        p.setPen(QPen(verde, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath v;
        v.moveTo(4, 13);
        v.lineTo(10, 19);
        v.lineTo(20, 5);
        p.drawPath(v);
        break;
    }
    case Icono::Abrir: {
        p.setBrush(ambar);
        QPainterPath c;
        c.moveTo(2, 6);
        c.lineTo(9, 6);
        c.lineTo(11, 8);
        c.lineTo(21, 8);
        c.lineTo(21, 19);
        c.lineTo(2, 19);
        c.closeSubpath();
        p.drawPath(c);
        p.setBrush(ambar.lighter(130));
        QPainterPath t;
        t.moveTo(2, 19);
        t.lineTo(6, 11);
        t.lineTo(23, 11);
        t.lineTo(20, 19);
        t.closeSubpath();
        p.drawPath(t);
        break;
    }
    case Icono::Cerrar:
        p.setPen(QPen(rojo, 2.4, Qt::SolidLine, Qt::RoundCap));
        // The arc starts at 120 degrees and runs 300 counter-clockwise to 420, that is 60, which
        // leaves a gap of 60 degrees at the top for the upright stroke.
        p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 12));
        break;
    case Icono::Teclado:
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(QRectF(1.5, 6, 21, 13), 2, 2);
        p.setPen(QPen(tinta, 1.2));
        for (int x = 4; x <= 19; x += 3)
            p.drawPoint(QPointF(x, 9.5));
        for (int x = 5; x <= 18; x += 3)
            p.drawPoint(QPointF(x, 12.5));
        p.drawLine(QPointF(7, 16), QPointF(17, 16));
        break;
    case Icono::Estadisticas:
        p.setBrush(azul);
        p.drawRect(QRectF(3, 12, 4, 9));
        p.setBrush(verde);
        p.drawRect(QRectF(10, 6, 4, 15));
        p.setBrush(ambar);
        p.drawRect(QRectF(17, 9, 4, 12));
        break;
    case Icono::Dedos: {
        p.setBrush(QColor(0xf6, 0xd5, 0xb8));
        QPainterPath m;
        m.addRoundedRect(QRectF(5, 11, 14, 11), 4, 4);
        m.addRoundedRect(QRectF(5, 5, 3, 9), 1.5, 1.5);
        m.addRoundedRect(QRectF(8.5, 2, 3, 12), 1.5, 1.5);
        m.addRoundedRect(QRectF(12, 3, 3, 11), 1.5, 1.5);
        m.addRoundedRect(QRectF(15.5, 6, 3, 9), 1.5, 1.5);
        // The fingers overlap the palm. Winding fill counts the overlaps as inside, where the
        // default odd-even rule would cut holes, and simplified then merges the pieces so that
        // only the outer contour is stroked.
        m.setFillRule(Qt::WindingFill);
        p.drawPath(m.simplified());
        break;
    }
    case Icono::Formato: {
        letra(p, QRectF(0, 0, 16, 22), QStringLiteral("A"), 18, true, false);
        p.setPen(azul);
        letra(p, QRectF(12, 8, 12, 16), QStringLiteral("a"), 12, true, true);
        break;
    }
    case Icono::ColorPanel:
        p.setBrush(QColor(0xfb, 0xf1, 0xdc));
        p.drawEllipse(QRectF(2, 3, 20, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(rojo);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        p.setBrush(verde);
        p.drawEllipse(QRectF(12, 5, 4, 4));
        p.setBrush(azul);
        p.drawEllipse(QRectF(16, 10, 4, 4));
        p.setBrush(ambar);
        p.drawEllipse(QRectF(5, 12, 4, 4));
        break;
    case Icono::Avanza:
    case Icono::Retrocede: {
        // One arrow serves both ways: going back, x becomes 24 - x, so the tip at 21 lands on 3.
        // The mirror stays on the painter until paint restores it.
        if (i == Icono::Retrocede) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        p.setBrush(verde);
        QPainterPath f;
        f.moveTo(3, 9);
        f.lineTo(12, 9);
        f.lineTo(12, 4);
        f.lineTo(21, 12);
        f.lineTo(12, 20);
        f.lineTo(12, 15);
        f.lineTo(3, 15);
        f.closeSubpath();
        p.drawPath(f);
        break;
    }
    case Icono::SonidoLetra:
        altavoz();
        p.setPen(azul);
        letra(p, QRectF(13, 4, 11, 16), QStringLiteral("a"), 10.5, true, false);
        break;
    case Icono::SonidoTecla:
        altavoz();
        p.drawArc(QRectF(10, 7, 8, 10), -60 * 16, 120 * 16);
        p.drawArc(QRectF(10, 3, 12, 18), -60 * 16, 120 * 16);
        break;
    case Icono::SonidoNo:
        altavoz();
        p.setPen(QPen(rojo, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 8), QPointF(21, 16));
        p.drawLine(QPointF(21, 8), QPointF(15, 16));
        break;
    case Icono::Ayuda: insignia(azul, QStringLiteral("?")); break;
    case Icono::Autor: insignia(verde, QStringLiteral("i")); break;
    case Icono::Progreso: {
        // A rising line over two axes.
        p.drawLine(QPointF(3, 3), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
        p.setPen(QPen(verde, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath l;
        l.moveTo(5, 17);
        l.lineTo(10, 12);
        l.lineTo(14, 15);
        l.lineTo(20, 6);
        p.drawPath(l);
        break;
    }
    case Icono::Web:
        p.setBrush(azul.lighter(170));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.drawEllipse(QRectF(7.5, 2.5, 9, 19));
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawLine(QPointF(4.5, 7), QPointF(19.5, 7));
        p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
        break;
    }
}

// The engine behind our own drawings. It holds which icon it draws and the pixmaps already made; a
// size not yet among them is drawn afresh from the vectors.
class MotorIcono : public QIconEngine {
public:
    explicit MotorIcono(Icono i) : i_(i) {}
    void paint(QPainter* p, const QRect& r, QIcon::Mode modo, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        p->translate(r.topLeft());
        // The design box fills r whatever its size: in a 48 x 48 rectangle one unit becomes two
        // pixels. A rectangle that is not square stretches the drawing.
        p->scale(r.width() / 24.0, r.height() / 24.0);
        if (modo == QIcon::Disabled)
            p->setOpacity(0.4);
        dibujar(i_, *p);
        p->restore();
    }
    // Each size and mode is drawn once: a toolbar repaints all its buttons whenever
    // its window is activated or covered, and the drawings are paths and gradients.
    QPixmap pixmap(const QSize& s, QIcon::Mode modo, QIcon::State estado) override {
        for (const Hecho& h : hechos_)
            if (h.tama == s && h.modo == modo && h.estado == estado)
                return h.pm;
        QPixmap pm(s);
        pm.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with pm before the
            // pixmap is copied into the cache and returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), s), modo, estado);
        }
        // At most 8 drawings are kept. A ninth pushes out the one made first, however lately it
        // was used.
        if (hechos_.size() >= 8)
            hechos_.erase(hechos_.begin());
        hechos_.push_back({s, modo, estado, pm});
        return pm;
    }
    // The caller owns the copy, which starts with an empty cache.
    QIconEngine* clone() const override { return new MotorIcono(i_); }

private:
    struct Hecho {
        QSize tama;
        QIcon::Mode modo;
        QIcon::State estado;
        QPixmap pm;
    };
    Icono i_;
    std::vector<Hecho> hechos_;
};

// The name to ask the desktop theme for; nullptr makes icono keep to our own drawing.
const char* nombreTema(Icono i) {
    switch (i) {
    case Icono::Abrir: return "document-open";
    case Icono::Cerrar: return "application-exit";
    case Icono::Avanza: return "go-next";
    case Icono::Retrocede: return "go-previous";
    case Icono::Ayuda: return "help-contents";
    case Icono::Autor: return "help-about";
    case Icono::Web: return "internet-web-browser";
    default: return nullptr; // no standard icon fits: ours only
    }
}
} // namespace

QIcon icono(Icono i) {
    QIcon propio(new MotorIcono(i));
    // Without a chosen theme Qt searches only the bare fallback one, which holds
    // programs' own icons and none of these, at a tenth of the start-up's cost.
    const bool hayTema = !QIcon::themeName().isEmpty() && QIcon::themeName() != QIcon::fallbackThemeName();
    // A theme that lacks the name still yields propio, passed along as the fallback.
    if (const char* tema = nombreTema(i); tema && hayTema)
        return QIcon::fromTheme(QString::fromLatin1(tema), propio);
    return propio;
}

} // namespace iconos
