#pragma once
// Shared set-up of the test programs: a private data folder (so the learner store
// of the machine is never touched) and the Spanish locale. Tests of the rules link
// nucleo alone and use PULSARO_TEST_NUCLEO; window tests include ComunVentanas.h.
#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>
#include <clocale>

namespace prueba {

// Call first in main (before QApplication): points the XDG folders at a fresh
// temporary folder that lives as long as the program.
inline QString prepararEntorno() {
    static QTemporaryDir carpeta;
    qputenv("XDG_DATA_HOME", (carpeta.path() + "/datos").toUtf8());
    qputenv("XDG_CONFIG_HOME", (carpeta.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (carpeta.path() + "/cache").toUtf8());
    qputenv("LC_ALL", "es_ES.UTF-8");
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    return carpeta.path();
}

} // namespace prueba

// Like QTEST_MAIN for a test of the rules: no windows, the private environment first.
#define PULSARO_TEST_NUCLEO(Clase)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        prueba::prepararEntorno();                                                                           \
        QCoreApplication app(argc, argv);                                                                    \
        Clase t;                                                                                             \
        return QTest::qExec(&t, argc, argv);                                                                 \
    }
