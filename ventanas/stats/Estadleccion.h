#pragma once
// The per-lesson statistics window: shows what the store holds for the learner,
// the record of one lesson or, under 0, the running figures, stepping through 0 to 20.
#include <QWidget>
#include <cstdint>

struct TVentanas;
struct TSesion;
class QLabel;
class QToolButton;

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(TVentanas& v);

    TVentanas& ventanas;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;            // the number shown, in the left strip
    QToolButton* SpeedButton1 = nullptr; // "Siguiente lección -->"
    QToolButton* SpeedButton2 = nullptr; // "<-- Lección anterior"
    QToolButton* SpeedButton3 = nullptr; // "Cerrar ventana"

    std::int32_t leccionMostrada = 0; // 0 the running figures, 1 and up a lesson record

    void mostrarLeccion(int n);
    // Reads the shown number's figures from the store, label by label: a value that
    // fails to read leaves the labels after it as they were, and the failure goes on
    // to the general error handler.
    void leerResultados();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TSesion& sesion();
};
