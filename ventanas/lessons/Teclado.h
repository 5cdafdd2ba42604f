#pragma once
// The virtual keyboard window ("Teclado virtual"): a keyboard picture drawn from the
// key table, the 45 caption labels, and the key mark over them.
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

struct Ventanas;
class QLabel;
class QPainter;

// A cell of the design (a key's, a finger's box) on a window drawn `escala` times its
// designed size: each edge rounded on its own, so cells that touch still touch.
QRect aPantalla(const teclas::TCelda& c, double escala);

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

// The keyboard picture: every key of the board, drawn by the program so that the
// white key tops lie exactly on the cells of the key table.
class TImagenTeclado : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { blanca, atenuada, funcion };
    struct Tecla {
        teclas::TCelda celda;
        Tipo tipo;
        const char* leyenda; // UTF-8, drawn small; empty for the blank tops
        quint16 vk;          // the key's Windows virtual-key code
    };
    // The fill of a key top in place of its usual one, or Qt::NoBrush to keep it.
    using Relleno = std::function<QBrush(const Tecla&)>;
    static constexpr int ancho = 413, alto = 145;

    explicit TImagenTeclado(QWidget* padre);
    // Every key drawn: the table's keys plus Escape, F1-F12, Tab, the dead keys,
    // Caps Lock, the Shifts, Ctrl, Alt, Alt Gr and the menu key, on a layout (its dead
    // keys are dimmed and carry their accents).
    static const std::vector<Tecla>& teclasDibujadas(TTeclado teclado = TTeclado::espana);
    // The picture at a scale of its design: key edges on whole pixels, as aPantalla
    // puts the marks. With a zone, only the body and the keys that touch it (the
    // painter is expected to clip to it).
    static void dibujar(QPainter& p, const Relleno& relleno = {}, double escala = 1, const QRegion& zona = {},
                        TTeclado teclado = TTeclado::espana);
    // The picture at a device pixel ratio and scale (for tests and the benchmark).
    static QImage imagen(qreal dpr = 1.0, double escala = 1, TTeclado teclado = TTeclado::espana);
    void ponerEscala(double escala);
    void ponerTeclado(TTeclado teclado);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double escala_ = 1;
    TTeclado teclado_ = TTeclado::espana;
};

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(Ventanas& v);

    Ventanas& ventanas;
    TImagenTeclado* Image2 = nullptr;
    // Label[1]..Label[45]; Label[46] (the { [ key of the Latin American keyboard) is made
    // when that keyboard is first shown; Label[0] unused.
    QLabel* Label[teclas::numEtiquetasTodas + 1] = {};
    TMarca* Shape1 = nullptr; // the key mark
    // The next-key guide: the key to press next, and the Shift or AltGr held with it.
    TContorno* guiaTecla = nullptr;
    TContorno* guiaModificador = nullptr;

    // Fill of the key mark (the verdict's colour).
    void colorMarca(TColor c);
    // Draws the window at a scale of its design (a large screen gives room): picture,
    // captions, marks and outlines together.
    void ponerEscala(double escala);
    double escala() const { return escala_; }
    // Shows the keyboard of a layout: its dead keys, its captions (in the set on
    // screen), its extra key. Spain's is the one at start.
    void ponerTeclado(TTeclado teclado);
    TTeclado teclado() const { return teclado_; }

protected:
    // A key typed here goes back to the main window to be judged there.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* nuevaEtiqueta(int n);
    void colocarEtiqueta(int n);
    double escala_ = 1;
    TTeclado teclado_ = TTeclado::espana;
};
