#pragma once
// What the windows add for screen readers (AT-SPI) without changing what anyone sees:
// figures read together with their captions, and the main window, which holds the
// keyboard for the exercise text, reporting that text as the focus.
#include <QLabel>
#include <QString>

class QWidget;

// A label that shows a figure beside its caption: a screen reader reads the two as one
// (see accesible::unirLeyenda). Nothing else differs from a QLabel.
class TCifraAccesible : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

namespace accesible {

// The figure is read as its caption's text followed by its own ("Aciertos : 12"), and
// the caption labels it (a labelled-by relation). The caption may change; it is read
// when asked for.
void unirLeyenda(QLabel* leyenda, TCifraAccesible* cifra);
// The same with a fixed caption ("Lección" before a lesson number).
void unirLeyenda(const QString& leyenda, TCifraAccesible* cifra);
// The name a screen reader hears for a label (the caption joined as above, or its text).
QString nombre(QLabel* cifra);

// The main window's interface: while it holds the keyboard for the exercise text, the
// text is its focus child and it does not report itself as focused. And password
// boxes: their change events reach a screen reader with mask characters only.
void instalar();
// The window whose keyboard goes to `delegado`'s keys: set by the main window.
void ponerDelegado(QWidget* ventana, QWidget* delegado);

} // namespace accesible
