#pragma once
// The marks laid over the keyboard and hands pictures: a verdict's filled mark and the
// next-key guide's outline, each keeping the places it has shown.
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

struct TVentanas;
class QEvent;
class QLabel;
class QPainter;

// A cell of the design (a key's, a finger's box) on a window drawn `escala` times its
// designed size: each edge rounded on its own, so cells that touch still touch.
QRect aPantalla(const teclas::TCelda& c, double escala);

// Whether an event changes how a kept copy of the window's look is drawn (its palette,
// font or style): the copies go.
bool cambiaElDibujo(const QEvent* e);

// What the window shows beneath a child's box: its background, then its children below
// it in stacking order (the picture, the captions), the guide's outlines and the marks
// left out (they come and go with every keystroke). The image is the box's size at the
// given pixel ratio.
QImage imagenDebajo(const QWidget* hijo, qreal razon);

// One of the guide's two marks: a filled shape with a 1-pixel black outline.
// Under a mark lies a still picture (the board and its captions, or the hands), so
// the mark keeps each place it has shown, already laid over that picture, and shows
// it again as one opaque copy: a keystroke neither draws the curved outline again
// nor makes the window paint the picture and captions beneath the mark.
class TMarca : public QWidget {
    Q_OBJECT
public:
    enum class Forma { rectanguloRedondeado, circulo };
    TMarca(Forma forma, TColor relleno, QWidget* padre);
    // Puts the mark on a cell of the design.
    void colocar(const teclas::TCelda& c);
    // The design cell it stands on.
    teclas::TCelda celda() const { return celda_; }
    // The window is drawn at this scale of its design.
    void ponerEscala(double escala);
    void setColor(TColor c);
    TColor color() const { return color_; }
    Forma forma() const { return forma_; }
    // The shape itself, drawn in a box of the given size.
    static void dibujar(QPainter& p, Forma forma, QSize tam, TColor relleno);
    // What lies beneath has changed (the captions flipped): the kept places go.
    void olvidar() { vistas_.clear(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    struct Vista {
        QRect lugar;
        TColor color;
        qreal razon;
        QImage imagen;
    };
    const QImage& vista();

    Forma forma_;
    TColor color_;
    teclas::TCelda celda_;
    double escala_ = 1;
    std::vector<Vista> vistas_;
};

// The next-key guide's outline: a ring just outside a key's cell (or around a finger
// tip), drawn in a colour of its own so it never looks like a verdict's filled mark.
// Like a mark it keeps each place it has shown, laid over the still picture beneath
// (the board and its captions, or the hands), and shows it as one opaque copy: inside
// the ring the key or finger looks as it does without it, and a verdict mark, stacked
// above, is drawn over it as ever. What lies beneath changing (the captions flipped, a
// new scale or palette) drops the kept places.
class TContorno : public QWidget {
    Q_OBJECT
public:
    enum class Forma { rectangulo, circulo };
    // The ring's width: bright pixels between a dark one on each side, seen on any colour.
    static constexpr int grosorCirculo = 6, grosorRectangulo = 4;
    int grosor() const { return forma_ == Forma::circulo ? grosorCirculo : grosorRectangulo; }
    static const QColor colorGuia;
    TContorno(Forma forma, QWidget* padre);
    // Surrounds the cell (a key's, or a finger's 25 x 17 box) given in the window's
    // design coordinates.
    void rodear(const teclas::TCelda& c);
    // The box a round ring around that cell takes at a scale.
    static QRect cajaDelCirculo(const teclas::TCelda& c, double escala);
    // The window is drawn at this scale of its design (the ring keeps its width).
    void ponerEscala(double escala);
    // The cell it surrounds.
    teclas::TCelda celda() const { return celda_; }
    Forma forma() const { return forma_; }
    // What lies beneath has changed (the picture was drawn anew): the kept places go.
    void olvidar() { vistas_.clear(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    struct Vista {
        QRect lugar;
        qreal razon;
        QImage imagen;
    };
    const QImage& vista();

    Forma forma_;
    teclas::TCelda celda_;
    double escala_ = 1;
    std::vector<Vista> vistas_;
};
