#pragma once
// The timed test ("Prueba de velocidad", in "Lecciones"): loads a test's text into the
// exercise window, runs its clock from the first key, ends the test when the time runs
// out (or the text does), keeps it in the history as an attempt of its own kind (no
// lesson record) and shows its result: words per minute gross and net, accuracy, the
// worst keys and the best test so far.
#include "lessons/Prueba.h"
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

struct TVentanas;
class QLabel;
class QPushButton;

class TFormPrueba : public QWidget {
    Q_OBJECT
public:
    explicit TFormPrueba(TVentanas& v);

    TVentanas& ventanas;
    QLabel* duracion = nullptr;  // "Prueba de 1 minuto"
    QLabel* brutas = nullptr;    // gross words per minute
    QLabel* netas = nullptr;     // net words per minute
    QLabel* precision = nullptr; // accuracy
    QLabel* peores = nullptr;    // worst keys of the test
    QLabel* mejor = nullptr;     // the best test so far
    QPushButton* repetir = nullptr;
    QPushButton* cerrar = nullptr;

    // Builds a test of `minutos` minutes for the logged-in learner from `semilla` and
    // loads it; tells the learner instead when there is no learner or no text.
    void empezar(int minutos, std::uint32_t semilla);
    // A judged keystroke of the running test: the first one starts its clock.
    void tecla();
    // The test's time is up, or its text ran out: save it and show the result.
    void terminar();
    // The same, `ms` milliseconds after the first key (the time a test gives).
    void terminarTras(std::int64_t ms);
    // The clock of the running test (tests stop it by hand).
    QTimer reloj;
    int minutos() const { return minutos_; }
    // The result last shown.
    const velocidad::TResultado& resultado() const { return resultado_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void mostrarResultado(const historial::TCifras& cifras);
    void salir();
    int minutos_ = 0;
    bool enMarcha_ = false; // the clock runs: a key has been typed
    QElapsedTimer desde_;
    velocidad::TResultado resultado_;
};
