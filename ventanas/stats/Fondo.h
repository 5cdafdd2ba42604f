#pragma once
// Draws the common backdrop of the statistics windows: the pale left strip with the
// word "lección" running downwards, a title, and framed blocks with their headings.
#include <QColor>
#include <QRect>
#include <QRegion>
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
// `altoFranja` pixels down (the whole height when 0). With a zone, only the parts that
// touch it are drawn: the painter is expected to be clipped to it, as in a paint event.
void pintarFondo(QPainter& p, const QWidget* w, const QString& titulo, std::initializer_list<TBloque> bloques,
                 int altoFranja = 0, const QRegion& zona = {});

// The backdrop is a picture: it keeps its own light face whatever the desktop's theme,
// and the window's texts on it (captions, figures that take the window's text colour,
// flat buttons) get black. Buttons with a face of their own follow the theme.
void ponerCaraFija(QWidget* w);
// The picture's face colour.
QColor caraDelFondo();

// The windows' type: the desktop's sans font at the pixel size of 8-point text.
void ponerLetra(QWidget* w, int pixeles = 11, bool negrita = false);

// Sets a label's text and fits its size to it; an unchanged text is left alone so a
// label written from a paint handler never asks for another paint.
void ponerTexto(QLabel* l, const QString& texto);

// A caption of `w` with its top left corner at (x, y), its size fitted to its text.
QLabel* etiquetaEn(QWidget* w, int x, int y, const QString& texto);
