#pragma once
// Draws the common backdrop of the statistics windows: the pale left strip with the
// word "lección" running downwards, a title, and framed blocks with their headings.
#include <QRect>
#include <QString>
#include <initializer_list>

class QLabel;
class QPainter;
class QWidget;

struct TBloque {
    QString cabecera; // heading set into the frame's top edge
    QRect marco;      // the frame, in client coordinates
};

// Paints the backdrop over the whole client area of `w`; the strip reaches
// `altoFranja` pixels down (the whole height when 0).
void pintarFondo(QPainter& p, const QWidget* w, const QString& titulo, std::initializer_list<TBloque> bloques,
                 int altoFranja = 0);

// The windows' type: the desktop's sans font at the pixel size of 8-point text.
void ponerLetra(QWidget* w, int pixeles = 11, bool negrita = false);

// Sets a label's text and fits its size to it; an unchanged text is left alone so a
// label written from a paint handler never asks for another paint.
void ponerTexto(QLabel* l, const QString& texto);
