// One tick of "Misiles Alfabéticos": the rules, the panel's controls and the paint
// of what changed, played by a learner who shoots every letter as it appears.
#include "Bench.h"
#include "app/Ventanas.h"
#include "ventanas/game/PanelJuego.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTimer>

namespace {

// Plays 3000 ticks by hand: times the rules alone, then the panel's own tick with its paint, and
// on one tick in ten a full repaint.
void jugar(bench::Tabla& t) {
    TVentanas v;
    QWidget ventana;
    ventana.resize(540, 270);
    // Declared after its parent window so that it is destroyed first and leaves it; in the other
    // order the parent would delete a local object.
    TPanelJuego panel(v, &ventana);
    ventana.show();
    panel.show();
    QApplication::processEvents();
    panel.Button1Click();
    panel.Timer1->stop(); // the bench drives the ticks itself
    panel.TrackBar1->setValue(4);

    std::vector<double> soloReglas, conPintura, completo;
    QElapsedTimer reloj;
    for (int k = 0; k < 3000; ++k) {
        if (!panel.juego.reloj) {
            panel.Button1Click();
            panel.Timer1->stop();
        }
        for (const juego::TColumna& c : panel.juego.columna)
            if (c.letraVisible && !c.misilVisible)
                panel.teclaJuego(c.letra[0]);
        // Delivers what is already pending, so that the paint of the shots is not charged to the
        // timed tick.
        QApplication::processEvents();

        reloj.start();
        // The rules run on a copy, so this timing does not advance the real game; the figure
        // includes making the copy.
        juego::TJuego copia = panel.juego;
        copia.tick(panel.TrackBar1->value());
        soloReglas.push_back(reloj.nsecsElapsed() / 1e6);

        reloj.start();
        panel.Timer1Timer();
        // Repaints asked for with update() wait as posted events; delivering them here puts the
        // paint inside the timing.
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        conPintura.push_back(reloj.nsecsElapsed() / 1e6);

        if (k % 10 == 0) {
            reloj.start();
            panel.repaint();
            completo.push_back(reloj.nsecsElapsed() / 1e6);
        }
        panel.Timer1->stop();
    }
    t.fila("juego: reglas de un tick (mediana)", bench::mediana(soloReglas), "ms", "informativo");
    t.fila("juego: un tick con el repintado del panel (mediana)", bench::mediana(conPintura), "ms", "<= 0.2");
    t.fila("juego: un tick con el repintado del panel (maximo)", bench::maximo(conPintura), "ms",
           "informativo");
    t.fila("juego: repintado completo del panel (mediana)", bench::mediana(completo), "ms", "informativo");
}

bench::Registro r("juego", jugar);

} // namespace
