#pragma once
// Shared set-up of the test programs: a private data folder (so the learner store
// of the machine is never touched) and the Spanish locale. Tests of the rules link
// nucleo alone and use PULSARO_TEST_NUCLEO; window tests include ComunVentanas.h.
#include "core/Codec.h"
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>
#include <clocale>
#include <string>

// The CP-1252 bytes of a text written in this source (UTF-8) or held as a QString, as
// the rules and the store keep text.
inline std::string cp(const char* utf8) { return cp1252::deUtf8(utf8); }
inline std::string cp(const QString& texto) { return cp1252::deQString(texto); }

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

// Makes a folder the working folder for as long as it lives: a check that fails and
// leaves the test early still puts the old one back.
class CarpetaDeTrabajo {
public:
    explicit CarpetaDeTrabajo(const QString& ruta) : antes_(QDir::currentPath()) {
        cambiada_ = QDir::setCurrent(ruta);
    }
    ~CarpetaDeTrabajo() { QDir::setCurrent(antes_); }
    CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
    CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;
    bool cambiada() const { return cambiada_; }

private:
    QString antes_;
    bool cambiada_ = false;
};

} // namespace prueba

// Like QTEST_MAIN for a test of the rules: no windows, the private environment first.
#define PULSARO_TEST_NUCLEO(Clase)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        prueba::prepararEntorno();                                                                           \
        QCoreApplication app(argc, argv);                                                                    \
        Clase t;                                                                                             \
        return QTest::qExec(&t, argc, argv);                                                                 \
    }
