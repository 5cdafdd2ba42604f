// The contrast ratio the theme test measures with, against known values.
#include "Comun.h"
#include "core/Contraste.h"
#include <QCoreApplication>
#include <QtTest>

// Each row gives a text colour, a background and the expected ratio, which razon() compares with
// the result of contraste::razon. Swapping the two colours must not change the ratio, and equal
// colours give 1, the lowest value.
class TestContraste : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void razon_data() {
        QTest::addColumn<uint>("texto");
        QTest::addColumn<uint>("fondo");
        QTest::addColumn<double>("esperada");
        QTest::newRow("negro sobre blanco") << 0x000000u << 0xFFFFFFu << 21.0;
        QTest::newRow("blanco sobre negro") << 0xFFFFFFu << 0x000000u << 21.0;
        QTest::newRow("igual") << 0x808080u << 0x808080u << 1.0;
        // Colours are written 0xBBGGRR, so 0x0000FF is red and 0xFF0000 in the next row is blue.
        QTest::newRow("rojo puro sobre blanco") << 0x0000FFu << 0xFFFFFFu << 4.00;
        QTest::newRow("azul puro sobre blanco") << 0xFF0000u << 0xFFFFFFu << 8.59;
        QTest::newRow("verde 128 sobre blanco") << 0x008000u << 0xFFFFFFu << 5.14;
        QTest::newRow("gris 767676 sobre blanco, el límite") << 0x767676u << 0xFFFFFFu << 4.54;
        QTest::newRow("blanco sobre el gris de Fusion oscuro") << 0xFFFFFFu << 0x353535u << 12.27;
    }
    void razon() {
        QFETCH(uint, texto);
        QFETCH(uint, fondo);
        QFETCH(double, esperada);
        // The expected figures are rounded to two decimals, so a difference below 0.02 passes; a
        // failure prints the computed ratio.
        QVERIFY2(qAbs(contraste::razon(texto, fondo) - esperada) < 0.02,
                 qPrintable(QString::number(contraste::razon(texto, fondo))));
    }
};

PULSARO_TEST_NUCLEO(TestContraste)
#include "test_contraste.moc"
