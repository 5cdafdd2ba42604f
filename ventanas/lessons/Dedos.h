#pragma once
// The finger window ("Posición de los dedos"): two hands seen from above and a
// round mark on the finger of the key being held.
#include "core/Tipos.h"
#include <QPixmap>
#include <QWidget>

struct TVentanas;
class TMarca;
class TContorno;
class QSvgRenderer;

// The hands picture stretched over its box, whatever the picture's own proportions.
class TImagenManos : public QWidget {
    Q_OBJECT
public:
    explicit TImagenManos(QWidget* padre);
    bool valida() const;
    void dibujar(QPainter& p, const QRectF& caja);
    // The window is drawn at this scale of its design.
    void ponerEscala(double escala);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QSvgRenderer* svg_;
    int altoMarcas_ = 0; // how far down the marks reach at the current scale
    // The top band of the picture, where the finger marks and the guide's rings move, at
    // the current size and pixel ratio.
    QPixmap banda_;
};

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(TVentanas& v);

    TVentanas& ventanas;
    TImagenManos* Image1 = nullptr;
    TMarca* Shape1 = nullptr; // the finger mark
    // The next-key guide: the finger for the next key, and the one that holds Shift or AltGr.
    TContorno* guiaDedo = nullptr;
    TContorno* guiaModificador = nullptr;

    // Places the window beside the keyboard window, the pair centred on wide screens.
    void FormCreate();
    void colorMarca(TColor c);
    // Draws the window at a scale of its design: the hands, the mark and the outlines.
    void ponerEscala(double escala);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    double escala_ = 1;
};
