#pragma once
// Shared set-up of the window tests: the private environment of Comun.h and an
// application object with the program's own behaviour of buttons.
#include "Comun.h"
#include "app/Aplicacion.h"

// Like QTEST_MAIN, with the private environment first.
#define PULSARO_TEST_MAIN(Clase)                                                                             \
    int main(int argc, char** argv) {                                                                        \
        prueba::prepararEntorno();                                                                           \
        QApplication app(argc, argv);                                                                        \
        instalarEnterEnBotones(app);                                                                         \
        Clase t;                                                                                             \
        return QTest::qExec(&t, argc, argv);                                                                 \
    }
