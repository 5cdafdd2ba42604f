// Pulsaro: a touch-typing tutor for the Spanish keyboard.
#include "app/Aplicacion.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ritmo.h"
#include "app/SonidosQt.h"
#include "app/Ventanas.h"
#include "users/Lugar.h"
#include <QTimer>
#include <exception>

int main(int argc, char** argv) {
    prepararEntornoGrafico();
    TAplicacion app(argc, argv);
    app.setApplicationName(QStringLiteral("pulsaro"));
    app.setOrganizationName(QStringLiteral("Tavelko"));
    app.cargarTraducciones();
    instalarEnterEnBotones(app);

    TPlataformaQt plataforma;
    app.plataforma = &plataforma;
    TReproductorQt sonidos;
    Ventanas ventanas;
    ventanas.plataforma = &plataforma;
    ventanas.sonidos = &sonidos;
    // The lab's server when the machine has one configured, the machine's own file otherwise.
    lugar::usar(lugar::elegir());
    try {
        ventanas.crear();
    } catch (const std::exception& e) {
        mostrarError(&plataforma, e);
        return 1;
    }
    ventanas.ritmo->ponerIntervalo(RitmoPintado::intervaloDePantalla());
    // The sounds and the compose tables load once the windows are on screen,
    // off the start-up path.
    QTimer::singleShot(0, &app, [&sonidos, &ventanas] {
        ventanas.Form1->prepararTeclado();
        sonidos.cargar();
    });
    int r = app.exec();
    ventanas.destruir();
    return r;
}
