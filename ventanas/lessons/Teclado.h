#pragma once
// The virtual keyboard window ("Teclado virtual"): a keyboard picture drawn from the
// key table, the 45 caption labels, and the key mark over them.
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/ImagenTeclado.h"
#include "ventanas/lessons/Marcas.h"
#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

struct TVentanas;
class QLabel;
class QPainter;
class TTablero;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(TVentanas& v);

    TVentanas& ventanas;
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
    // The captions or the picture have changed. With the board they reach the screen
    // through its image over them, and Qt leaves unpainted a change under an opaque
    // child: the board's image is made anew and drawn again. Every change to them calls it.
    void rotulosCambiados();
    // The picture and the captions shown through one kept image over them (TTablero,
    // Teclado.cpp): made when the next-key guide first shows an outline.
    void usarTablero();
    bool conTablero() const { return tablero_ != nullptr; }

protected:
    // A key typed here goes back to the main window to be judged there.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* nuevaEtiqueta(int n);
    void colocarEtiqueta(int n);
    TTablero* tablero_ = nullptr; // see usarTablero
    double escala_ = 1;
    TTeclado teclado_ = TTeclado::espana;
};
