// Practice files: how lines are joined, cut and stopped, and which files are refused.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Archivo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

class TestArchivo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString escribir(const QString& nombre, const QByteArray& datos) {
        QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return ruta;
    }

private Q_SLOTS:
    void unir_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QByteArray>("principio");
        QTest::addColumn<QByteArray>("final");
        QByteArray ochenta(80, 'x');
        QByteArray lineas;
        for (int i = 0; i < 200; ++i)
            lineas += ochenta + "\r\n";
        QTest::newRow("dos lineas con CR LF")
            << QByteArray("ab\r\ncd\r\n") << 7 << QByteArray("ab cd") << QByteArray("cd  ");
        QTest::newRow("sin fin de linea")
            << QByteArray("ab\r\ncd") << 6 << QByteArray("ab cd") << QByteArray("cd ");
        QTest::newRow("LF solo") << QByteArray("ab\ncd\n") << 7 << QByteArray("ab cd") << QByteArray("cd  ");
        QTest::newRow("linea vacia") << QByteArray("ab\n\ncd") << 7 << QByteArray("ab  cd")
                                     << QByteArray("cd ");
        QTest::newRow("archivo vacio") << QByteArray() << 1 << QByteArray(" ") << QByteArray(" ");
        QTest::newRow("corta tras la linea 124") << lineas << 10044 << ochenta + " " << ochenta + " ";
        QTest::newRow("primera linea de 600") << QByteArray(600, 'y') + "\nzz\n"
                                              << 500 << QByteArray(499, 'y') << QByteArray("y ");
        QTest::newRow("linea de 499 entera")
            << QByteArray(499, 'y') + "\nzz" << 503 << QByteArray(499, 'y') + " zz" << QByteArray(" zz ");
        QTest::newRow("CR suelto se queda")
            << QByteArray("a\rb\n") << 5 << QByteArray("a\rb ") << QByteArray("b  ");
        QTest::newRow("NUL se queda")
            << QByteArray("a\0b", 3) << 4 << QByteArray("a\0b", 3) << QByteArray("b ");
    }
    void unir() {
        QFETCH(QByteArray, contenido);
        QFETCH(int, longitud);
        QFETCH(QByteArray, principio);
        QFETCH(QByteArray, final);
        std::string t = archivo::unirLineas(std::string(contenido.constData(), size_t(contenido.size())));
        QCOMPARE(int(t.size()), longitud);
        QByteArray b(t.data(), int(t.size()));
        QVERIFY2(b.startsWith(principio), b.left(40).constData());
        QVERIFY2(b.endsWith(final), b.right(40).constData());
    }

    void codificacion_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("utf8 con eñe") << QByteArray("ni\xC3\xB1o\n") << QByteArray("ni\xF1o  ");
        QTest::newRow("utf8 con BOM") << QByteArray("\xEF\xBB\xBF"
                                                    "canci\xC3\xB3n")
                                      << QByteArray("canci\xF3n ");
        QTest::newRow("cp1252") << QByteArray("ni\xF1o\n") << QByteArray("ni\xF1o  ");
        QTest::newRow("ascii") << QByteArray("hola") << QByteArray("hola ");
        QTest::newRow("utf8 fuera de cp1252") << QByteArray("a\xD0\xB6"
                                                            "b")
                                              << QByteArray("a?b ");
    }
    void codificacion() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, esperado);
        auto t = archivo::leer(escribir(QStringLiteral("c.txt"), bytes));
        QVERIFY(t.has_value());
        QCOMPARE(QByteArray(t->data(), int(t->size())), esperado);
    }

    void ilegibles() {
        QVERIFY(!archivo::leer(dir.filePath(QStringLiteral("no-existe.txt"))).has_value());
        QDir(dir.path()).mkdir(QStringLiteral("carpeta.txt"));
        QVERIFY(!archivo::leer(dir.filePath(QStringLiteral("carpeta.txt"))).has_value());
        QVERIFY(!archivo::leer(QString()).has_value());
    }
};

PULSARO_TEST_NUCLEO(TestArchivo)
#include "test_archivo.moc"
