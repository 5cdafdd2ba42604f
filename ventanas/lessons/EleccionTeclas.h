#pragma once
// "Elegir las teclas": before a practice of weak keys is built, the characters reached
// as a list of check boxes, the weak ones checked, any of them to add or take away;
// the pairs the learner confuses are named under it. "Practicar" builds the drill from
// the choice and loads it; the same choice is offered again for the next practice.
#include "stats/Historial.h"
#include <QWidget>
#include <string>
#include <vector>

struct TVentanas;
class QLabel;
class QListWidget;
class QPushButton;

class TFormEleccion : public QWidget {
    Q_OBJECT
public:
    explicit TFormEleccion(TVentanas& v);

    TVentanas& ventanas;
    QListWidget* lista = nullptr; // one check box per character reached
    QLabel* pares = nullptr;      // the confused pairs that come in the drill
    QPushButton* practicar = nullptr;
    QPushButton* cancelar = nullptr;

    // Offers the choice for the logged-in learner, whose key figures are `cifras`.
    void mostrar(const historial::TCifras& cifras);
    // The characters checked now, in the list's order.
    std::vector<unsigned char> elegidas() const;
    // Builds the drill from the choice and loads it; tells the learner when the choice
    // makes no drill (and stays open).
    void practicarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    historial::TCifras cifras_;
    std::vector<historial::TPar> pares_;
    std::string alumno_;                // whose choice is remembered
    std::vector<unsigned char> ultima_; // the last choice practised
};
