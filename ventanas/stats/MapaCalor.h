#pragma once
// The keyboard of "Teclado virtual", drawn by the same key table and painting, each
// key top coloured by its error rate: errors over the times the key was expected, so
// a frequent key is not punished for being frequent. A key with too few samples is
// hatched grey ("pocos datos"), never shown as perfect. Readable by a screen reader:
// its accessible description lists every key's rate.
#include "stats/Historial.h"
#include <QColor>
#include <QWidget>

class TMapaCalor : public QWidget {
    Q_OBJECT
public:
    explicit TMapaCalor(QWidget* padre = nullptr);
    // The learner's figures, on the keyboard of their layout.
    void ponerCifras(const historial::TCifras& c, TTeclado teclado = TTeclado::espana);
    // The colour of an error rate: pale green at 0, through yellow, to red from 25 %.
    static QColor colorDeTasa(double tasa);
    // One line per key with enough samples, worst first, and the keys with too few.
    QString descripcion() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    historial::TCifras cifras_;
    TTeclado teclado_ = TTeclado::espana;
};
