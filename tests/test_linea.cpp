// The command line: --help and --version in Spanish, Qt's display options let through,
// anything else refused with exit status 2; and the platform chosen under Wayland.
#include "ComunVentanas.h"
#include "app/Linea.h"
#include <QtTest>

// Each function under test returns its decision as a value, so the tests need neither to start the
// program nor to capture its output.
class TestLinea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three outcomes are possible: go on with status 0 and no text, stop with 0 and text in
    // salida, or stop with 2 and text in error.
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
        // The value travels as a separate argument and must be consumed with its option; left
        // over, "xcb" would be refused like the file name further down.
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
        // "fusion" is taken as the value of -style, so reading goes on and reaches --help.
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
        // Every string starts with the empty one, so the check above proves nothing in rows that
        // expect no output. This one does, and the error text gets the same pair of checks.
        QCOMPARE(o.salida.isEmpty(), salidaEmpieza.isEmpty());
        QVERIFY2(o.error.contains(errorContiene), qPrintable(o.error));
        QCOMPARE(o.error.isEmpty(), errorContiene.isEmpty());
        // Whatever the reason for a refusal, the message must also point to the help.
        if (!o.error.isEmpty())
            QVERIFY(o.error.contains(QStringLiteral("pulsaro --help")));
    }

    void version() {
        const QStringList lineas = linea::lineasVersion();
        // Checked first because first() must not be called on an empty list.
        QVERIFY(!lineas.isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("^Tavelko Pulsaro \\d+\\.\\d+\\.\\d+$"))
                    .match(lineas.first())
                    .hasMatch());
        // The full text is the same lines joined, with a line break after the last one too.
        QCOMPARE(linea::textoVersion(), lineas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // The second line says which store is in use: the machine's file, or the lab's server.
    void versionAlmacen_data() {
        QTest::addColumn<QString>("entorno");
        QTest::addColumn<QString>("archivo"); // the lab's file's line; empty: no file
        QTest::addColumn<QString>("linea");
        QTest::newRow("sin aula") << ""
                                  << ""
                                  << "Almacén: archivo de este equipo";
        // The variable is empty here and the file decides. Of the connection only host and
        // database are shown, without user or password.
        QTest::newRow("archivo del aula")
            << ""
            << "postgresql://pulsaro_laboratorio:x@aula.local/pulsaro"
            << "Almacén: servidor del aula «aula.local/pulsaro» (PostgreSQL), según «";
        // Both sources are given and the variable wins. The port appears only when the connection
        // states one.
        QTest::newRow("la variable manda")
            << "host=10.0.0.5 port=5433 dbname=pulsaro sslmode=require"
            << "postgresql://otro/pulsaro"
            << "Almacén: servidor del aula «10.0.0.5:5433/pulsaro» (PostgreSQL), según la variable PULSARO_ALMACEN";
        // The word "local" in the variable chooses this machine's file even though the lab's file
        // names a server.
        QTest::newRow("local a la fuerza") << "local"
                                           << "postgresql://otro/pulsaro"
                                           << "Almacén: archivo de este equipo";
        // The bracket of the address is never closed. The version must still be printed, saying
        // where the bad connection comes from.
        QTest::newRow("conexión mal escrita")
            << ""
            << "postgresql://[::1"
            << "Almacén: servidor del aula, con una conexión no válida en «";
        QTest::newRow("solo comentarios") << ""
                                          << "# sin servidor"
                                          << "Almacén: archivo de este equipo";
    }
    void versionAlmacen() {
        QFETCH(QString, entorno);
        QFETCH(QString, archivo);
        QFETCH(QString, linea);
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("almacen.conf"));
        // With no text the file is not created, but PULSARO_ALMACEN_CONF still names this path, so
        // the rows without a file test a missing one.
        if (!archivo.isEmpty()) {
            QFile f(conf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The comment and the blank line ahead of the connection check that both are skipped.
            // The file closes at the end of this block, before it is read.
            f.write("# El servidor del aula\n\n" + archivo.toUtf8() + "\n");
        }
        qputenv("PULSARO_ALMACEN_CONF", conf.toLocal8Bit());
        qputenv("PULSARO_ALMACEN", entorno.toUtf8());
        const QStringList lineas = linea::lineasVersion();
        // Cleared before the checks, because a failed QCOMPARE returns at once and would leave the
        // variables set for later tests.
        qunsetenv("PULSARO_ALMACEN");
        qunsetenv("PULSARO_ALMACEN_CONF");
        QCOMPARE(lineas.size(), 2);
        // Only the beginning is compared, since the line may go on with the path of the temporary
        // file, which changes from run to run.
        QVERIFY2(lineas[1].startsWith(linea), qPrintable(lineas[1]));
        QVERIFY(!lineas[1].contains(QStringLiteral(":x@"))); // never the password
    }

    void plataforma_data() {
        QTest::addColumn<bool>("enArgumentos");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        // Empty means that no platform is imposed and Qt chooses as usual.
        QTest::addColumn<QByteArray>("elegida");
        // "xcb" is chosen only when both displays are present and neither the command line nor
        // QT_QPA_PLATFORM has named a platform. Each later row breaks one or more of these
        // conditions.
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
        // The environment arrives as parameters, so the result does not depend on the desktop
        // where the tests run.
        QCOMPARE(linea::plataformaPorOmision(enArgumentos, qpa, wayland, display), elegida);
    }

    void plataformaEnArgumentos() {
        // One dash or two are equally valid; another option that takes a value must not be
        // mistaken for this one.
        QVERIFY(linea::plataformaEnArgumentos({"-platform", "wayland"}));
        QVERIFY(linea::plataformaEnArgumentos({"--platform", "wayland"}));
        QVERIFY(!linea::plataformaEnArgumentos({"-style", "fusion"}));
        QVERIFY(!linea::plataformaEnArgumentos({}));
    }
};

PULSARO_TEST_MAIN(TestLinea)
#include "test_linea.moc"
