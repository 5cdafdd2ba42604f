// The command line: --help and --version in Spanish, Qt's display options let through,
// anything else refused with exit status 2; and the platform chosen under Wayland.
#include "ComunVentanas.h"
#include "app/Linea.h"
#include <QtTest>

class TestLinea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leer_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("seguir");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("salidaEmpieza");
        QTest::addColumn<QString>("errorContiene");
        QTest::newRow("sin argumentos") << QStringList{} << true << 0 << QString() << QString();
        QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "Tavelko Pulsaro "
                                   << QString();
        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << "Uso: pulsaro" << QString();
        QTest::newRow("-h") << QStringList{"-h"} << false << 0 << "Uso: pulsaro" << QString();
        QTest::newRow("-platform xcb")
            << QStringList{"-platform", "xcb"} << true << 0 << QString() << QString();
        QTest::newRow("--platform=xcb")
            << QStringList{"--platform=xcb"} << true << 0 << QString() << QString();
        QTest::newRow("-reverse") << QStringList{"-reverse"} << true << 0 << QString() << QString();
        QTest::newRow("-platform sin valor")
            << QStringList{"-platform"} << false << 2 << QString() << "le falta su valor";
        QTest::newRow("opción desconocida")
            << QStringList{"--rapido"} << false << 2 << QString() << "opción no reconocida: «--rapido»";
        QTest::newRow("un archivo") << QStringList{"leccion.txt"} << false << 2 << QString()
                                    << "el programa no admite argumentos: «leccion.txt»";
        QTest::newRow("ayuda tras una opción de Qt")
            << QStringList{"-style", "fusion", "--help"} << false << 0 << "Uso: pulsaro" << QString();
    }
    void leer() {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, seguir);
        QFETCH(int, codigo);
        QFETCH(QString, salidaEmpieza);
        QFETCH(QString, errorContiene);
        const linea::Orden o = linea::leer(argumentos);
        QCOMPARE(o.seguir, seguir);
        QCOMPARE(o.codigo, codigo);
        QVERIFY2(o.salida.startsWith(salidaEmpieza), qPrintable(o.salida));
        QCOMPARE(o.salida.isEmpty(), salidaEmpieza.isEmpty());
        QVERIFY2(o.error.contains(errorContiene), qPrintable(o.error));
        QCOMPARE(o.error.isEmpty(), errorContiene.isEmpty());
        if (!o.error.isEmpty())
            QVERIFY(o.error.contains(QStringLiteral("pulsaro --help")));
    }

    void version() {
        const QStringList lineas = linea::lineasVersion();
        QVERIFY(!lineas.isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("^Tavelko Pulsaro \\d+\\.\\d+\\.\\d+$"))
                    .match(lineas.first())
                    .hasMatch());
        QCOMPARE(linea::textoVersion(), lineas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void plataforma_data() {
        QTest::addColumn<bool>("enArgumentos");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("elegida");
        QTest::newRow("Wayland con XWayland")
            << false << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("Wayland sin X")
            << false << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("solo X") << false << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::newRow("QT_QPA_PLATFORM fijado")
            << false << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("-platform en la línea")
            << true << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("sin pantalla")
            << false << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }
    void plataforma() {
        QFETCH(bool, enArgumentos);
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, elegida);
        QCOMPARE(linea::plataformaPorOmision(enArgumentos, qpa, wayland, display), elegida);
    }

    void plataformaEnArgumentos() {
        QVERIFY(linea::plataformaEnArgumentos({"-platform", "wayland"}));
        QVERIFY(linea::plataformaEnArgumentos({"--platform", "wayland"}));
        QVERIFY(!linea::plataformaEnArgumentos({"-style", "fusion"}));
        QVERIFY(!linea::plataformaEnArgumentos({}));
    }
};

PULSARO_TEST_MAIN(TestLinea)
#include "test_linea.moc"
