#pragma once
// The live statistics window: shows the learner's running figures and those of the
// exercise in progress, and owns the exercise's one-second clock.
#include <QPixmap>
#include <QWidget>

struct Ventanas;
struct TSesion;
class QLabel;
class QTimer;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(Ventanas& v);

    Ventanas& ventanas;

    // captions (black) and figures, with their designer names
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr; // the lesson number, in the left strip
    QLabel* egaciertos = nullptr;
    QLabel* egerrores = nullptr;
    QLabel* egpulsaciones = nullptr;
    QLabel* egpuntuacion = nullptr;
    QLabel* eaaciertos = nullptr;
    QLabel* eaerrores = nullptr;
    QLabel* eapulsaciones = nullptr;
    QLabel* eapuntuacion = nullptr;

    QTimer* Timer1 = nullptr; // the exercise clock, 1000 ms

    // The clock as the exercise engine drives it: switching it on while it runs
    // keeps its rhythm.
    void encenderReloj();
    void apagarReloj();
    void Timer1Timer();

    void actualizarEstadisticas();
    // After a login: the learner's own figures, and no drill (the clock stops, the
    // lesson's figures show "-") until the learner starts one.
    void mostrarAlumno();
    void vaciarLeccionActual();
    void ponerLeccion(int n);

    void FormCreate();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TSesion& sesion();

    QRect zonaCifras_;    // the corner the figures lie in
    QPixmap fondoCifras_; // the backdrop of that corner, as last drawn
};
