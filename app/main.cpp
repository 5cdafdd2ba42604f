// Pulsaro: a touch-typing tutor for the Spanish keyboard.
#include "app/Aplicacion.h"
#include "app/CierreX11.h"
#include "app/Linea.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ritmo.h"
#include "app/SonidosDiferidos.h"
#include "app/Ventanas.h"
#include "users/almacen/Lugar.h"
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const linea::Orden orden = linea::leer(argumentos);
    if (!orden.seguir) {
        std::fputs(orden.salida.toLocal8Bit().constData(), stdout);
        std::fputs(orden.error.toLocal8Bit().constData(), stderr);
        return orden.codigo;
    }
    const bool plataformaFijada = prepararEntornoGrafico(argumentos);
    // The menu bar is drawn inside the main window strip; asking the
    // desktop for a global one would open a session-bus connection for nothing.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    TAplicacion app(argc, argv);
    terminarEntornoGrafico(plataformaFijada);
    app.setApplicationName(QStringLiteral("pulsaro"));
    app.setOrganizationName(QStringLiteral("Tavelko"));
    app.cargarTraducciones();
    instalarEnterEnBotones(app);

    TPlataformaQt plataforma;
    app.plataforma = &plataforma;
    TReproductorDiferido sonidos;
    TVentanas ventanas;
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
    ventanas.ritmo->ponerIntervalo(TRitmoPintado::intervaloDePantalla());
    CierrePrincipalX11 cierre(ventanas.Form1);
    app.installNativeEventFilter(&cierre);
    // The compose tables and the sounds load when a learner logs in (the login window
    // has the keyboard until then); the sounds only if they can be heard.
    int r = app.exec();
    ventanas.destruir();
    return r;
}
