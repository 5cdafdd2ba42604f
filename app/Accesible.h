#pragma once
// What the windows add for screen readers (AT-SPI) without changing what anyone sees:
// figures read together with their captions, and the main window, which holds the
// keyboard for the exercise text, reporting that text as the focus.
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

class QWidget;

// A label that shows a figure beside its caption: a screen reader reads the two as one
// (see accesible::unirLeyenda). Nothing else differs from a QLabel.
class TCifraAccesible : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// What the program tells a screen reader without moving its focus: a notification
// nobody sees (never shown, no size), inside a status bar nobody sees either, that the
// reader is told has appeared, and reads. The focus stays where it was (the exercise
// text), so the reader still reads that on request.
class TAnuncio : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString texto;
};
// The status bar around it: Orca reads a notification inside a status bar without
// saying "notificación" before it each time.
class TBarraAnuncios : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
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

// Has the screen reader say the text (through the window's own TAnuncio), cutting short
// what it was saying. Nothing reaches AT-SPI while no assistive technology listens.
void anunciar(QWidget* ventana, const QString& texto);
// Tests hear every announcement here (listened to or not); an empty function stops it.
void escucharAnuncios(std::function<void(const QString&)> oyente);

} // namespace accesible
