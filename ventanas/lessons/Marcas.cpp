#include "ventanas/lessons/Marcas.h"
#include "app/Colores.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "ventanas/lessons/Panel.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <cmath>

QRect aPantalla(const teclas::TCelda& c, double escala) {
    if (escala == 1)
        return QRect(c.izquierda, c.arriba, c.ancho, c.alto);
    const int x = int(std::lround(c.izquierda * escala)), y = int(std::lround(c.arriba * escala));
    const int d = int(std::lround((c.izquierda + c.ancho) * escala));
    const int b = int(std::lround((c.arriba + c.alto) * escala));
    return QRect(x, y, d - x, b - y);
}

// ---------------------------------------------------------------- TMarca

TMarca::TMarca(Forma forma, TColor relleno, QWidget* padre) : QWidget(padre), forma_(forma), color_(relleno) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Every pixel of the box comes from the kept copy, the picture under the curved
    // corners included, so the parent never paints beneath a shown mark.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMarca::colocar(const teclas::TCelda& c) {
    celda_ = c;
    setGeometry(aPantalla(c, escala_));
}

void TMarca::ponerEscala(double escala) {
    escala_ = escala;
    olvidar();
    setGeometry(aPantalla(celda_, escala_));
}

void TMarca::setColor(TColor c) {
    if (c == color_)
        return;
    color_ = c;
    update();
}

void TMarca::dibujar(QPainter& p, Forma forma, QSize tam, TColor relleno) {
    if (tam.width() <= 0 || tam.height() <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(aQColor(relleno));
    if (forma == Forma::circulo) {
        // A circle as wide as the box is high, centred across the box.
        qreal d = std::min(tam.width(), tam.height());
        QRectF r((tam.width() - d) / 2.0, (tam.height() - d) / 2.0, d, d);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        qreal radio = std::min(tam.width(), tam.height()) / 8.0;
        p.drawRoundedRect(QRectF(QRect(QPoint(), tam)).adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    }
}

bool cambiaElDibujo(const QEvent* e) {
    return e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange ||
           e->type() == QEvent::StyleChange;
}

QImage imagenDebajo(const QWidget* marca, qreal razon) {
    QImage img((QSizeF(marca->size()) * razon).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(razon);
    img.fill(Qt::black);
    QPainter p(&img);
    if (QWidget* padre = marca->parentWidget()) {
        const QRegion caja(marca->geometry());
        p.fillRect(QRect(QPoint(), marca->size()), padre->palette().brush(padre->backgroundRole()));
        auto debajo = [padre](QObject* o) -> QWidget* {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(padre) || qobject_cast<TContorno*>(w) ||
                qobject_cast<TMarca*>(w))
                return nullptr;
            return w;
        };
        // Nothing shows below an opaque child that covers the whole box (the keyboard's
        // board): start from the topmost such child.
        const QObjectList& hijos = padre->children();
        qsizetype desde = 0;
        for (qsizetype i = 0; i < hijos.size() && hijos[i] != marca; ++i)
            if (QWidget* w = debajo(hijos[i]))
                if (w->testAttribute(Qt::WA_OpaquePaintEvent) && w->geometry().contains(marca->geometry()))
                    desde = i;
        for (qsizetype i = desde; i < hijos.size(); ++i) {
            QObject* o = hijos[i];
            if (o == marca)
                break;
            QWidget* w = debajo(o);
            if (!w)
                continue;
            // render() puts the top-left of the painted part at the offset.
            const QRegion parte = caja.translated(-w->pos()) & w->rect();
            if (!parte.isEmpty())
                w->render(&p, parte.boundingRect().topLeft() + w->pos() - marca->pos(), parte,
                          QWidget::DrawChildren);
        }
    }
    return img;
}

const QImage& TMarca::vista() {
    const qreal razon = devicePixelRatioF();
    for (const Vista& v : vistas_)
        if (v.lugar == geometry() && v.color == color_ && qFuzzyCompare(v.razon, razon))
            return v.imagen;
    // What the window shows beneath, then the shape over it exactly as it would be
    // drawn over the window.
    QImage img = imagenDebajo(this, razon);
    {
        QPainter p(&img);
        dibujar(p, forma_, size(), color_);
    }
    // A handful of places and colours in a drill: the oldest goes past that.
    if (vistas_.size() >= 160)
        vistas_.erase(vistas_.begin());
    vistas_.push_back({geometry(), color_, razon, img});
    return vistas_.back().imagen;
}

void TMarca::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.drawImage(0, 0, vista());
}

void TMarca::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (cambiaElDibujo(e))
        olvidar();
}

// ---------------------------------------------------------------- TContorno

const QColor TContorno::colorGuia(0xFF, 0x8C, 0x00);

TContorno::TContorno(Forma forma, QWidget* padre) : QWidget(padre), forma_(forma) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring shows its whole box as a kept copy of what lies beneath (the picture and
    // the captions, or the hands) with the ring drawn over it: one opaque rectangle to
    // paint and send to the display. A mask shaped to the ring (four rectangles for a
    // key, dozens for a finger) made every keystroke dearer: each rectangle is clipped,
    // painted and sent on its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TContorno::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (cambiaElDibujo(e))
        olvidar();
}

void TContorno::ponerEscala(double escala) {
    escala_ = escala;
    olvidar();
    if (celda_.ancho)
        rodear(celda_);
}

QRect TContorno::cajaDelCirculo(const teclas::TCelda& c, double escala) {
    // Around the finger tip, wider than the finger mark's box (half its diagonal is
    // 15.1), so the ring and the mark never cover each other.
    const QRect r = aPantalla(c, escala);
    const QPoint centro(r.x() + r.width() / 2, r.y() + r.height() / 2);
    const int radio = int(std::lround(16 * escala)) + grosorCirculo;
    return QRect(centro.x() - radio, centro.y() - radio, 2 * radio + 1, 2 * radio + 1);
}

void TContorno::rodear(const teclas::TCelda& c) {
    celda_ = c;
    const QRect r = aPantalla(c, escala_);
    QRect caja;
    if (forma_ == Forma::circulo) {
        caja = cajaDelCirculo(c, escala_);
    } else {
        caja = r.adjusted(-grosor(), -grosor(), grosor(), grosor());
    }
    const bool movido = caja != geometry();
    setGeometry(caja);
    // Moved while shown, an opaque widget of the same size is not painted again: the
    // screen keeps the pixels it had, the copy of what lay under the old place (after
    // the dead key, the grey ´ ¨ key drawn inside the outline round the vowel).
    if (movido && isVisible())
        update();
}

const QImage& TContorno::vista() {
    const qreal razon = devicePixelRatioF();
    for (const Vista& v : vistas_)
        if (v.lugar == geometry() && qFuzzyCompare(v.razon, razon))
            return v.imagen;
    QImage img = imagenDebajo(this, razon);
    {
        QPainter p(&img);
        const QColor oscuro(0x1A, 0x1A, 0x1A);
        const int g = grosor();
        if (forma_ == Forma::rectangulo) {
            // Whole pixels: the dark edge, the bright band, the dark edge; inside, the
            // key as it is.
            const QRect todo = rect();
            p.setClipRegion(QRegion(todo).subtracted(QRegion(todo.adjusted(g, g, -g, -g))));
            p.fillRect(todo, oscuro);
            p.fillRect(todo.adjusted(1, 1, -1, -1), colorGuia);
            p.fillRect(todo.adjusted(g - 1, g - 1, 1 - g, 1 - g), oscuro);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            const QRectF caja = QRectF(rect());
            const qreal m = g / 2.0;
            p.setPen(QPen(colorGuia, g - 2));
            p.drawEllipse(caja.adjusted(m, m, -m, -m));
            p.setPen(QPen(oscuro, 1));
            p.drawEllipse(caja.adjusted(0.5, 0.5, -0.5, -0.5));
            p.drawEllipse(caja.adjusted(g - 0.5, g - 0.5, 0.5 - g, 0.5 - g));
        }
    }
    // Every key of the board may come next in a drill: room for all of them.
    if (vistas_.size() >= 64)
        vistas_.erase(vistas_.begin());
    vistas_.push_back({geometry(), razon, img});
    return vistas_.back().imagen;
}

void TContorno::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, vista());
}
