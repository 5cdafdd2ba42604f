// CP-1252 at the edge: round trips, the 0x80-0x9F table, lower case.
#include "Comun.h"
#include "core/Codec.h"
#include <QCoreApplication>
#include <QtTest>

// Rows pair Unicode text with its expected CP-1252 bytes, and each conversion is compared with a
// stated value as well as with its inverse, so two errors that cancel out still show. The UTF-8
// functions are held to the same rows as the QString ones.
class TestCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idaYVuelta_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("asdfg") << QByteArray("asdfg");
        QTest::newRow("eñe") << QStringLiteral("ñÑ") << QByteArray("\xF1\xD1");
        QTest::newRow("acentos") << QStringLiteral("áéíóú") << QByteArray("\xE1\xE9\xED\xF3\xFA");
        QTest::newRow("punto medio") << QStringLiteral("·¡¿ºª") << QByteArray("\xB7\xA1\xBF\xBA\xAA");
        // These are 0x80, 0x93 and 0x94, where CP-1252 departs from Latin-1: widening the byte to
        // a code point would give control characters.
        QTest::newRow("euro y comillas") << QStringLiteral("€“”") << QByteArray("\x80\x93\x94");
    }
    void idaYVuelta() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        std::string b = cp1252::deQString(texto);
        QCOMPARE(QByteArray(b.data(), int(b.size())), bytes);
        QCOMPARE(cp1252::aQString(b), texto);
        QVERIFY(cp1252::puedeCodificar(texto));
        // The database form: UTF-8 there and back, by length, with no terminator.
        const QByteArray utf8 = texto.toUtf8();
        QCOMPARE(QByteArray::fromStdString(cp1252::aUtf8(b)), utf8);
        QCOMPARE(cp1252::deUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size()))), b);
    }
    // A character without a byte becomes one '?', however long its UTF-8 form: D0 B6 is two bytes
    // but yields one mark.
    void fueraDeLaTabla() {
        QVERIFY(!cp1252::puedeCodificar(QStringLiteral("ж")));
        QCOMPARE(cp1252::aByte(U'ж'), -1);
        QCOMPARE(cp1252::deQString(QStringLiteral("aжb")), std::string("a?b"));
        // The literal is split because 'b' is a hex digit and would be taken into the escape
        // before it.
        QCOMPARE(cp1252::deUtf8(std::string_view("a\xD0\xB6"
                                                 "b")),
                 std::string("a?b"));
    }
    void minusculas_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        QTest::newRow("ascii") << QStringLiteral("ALUMNO") << QStringLiteral("alumno");
        QTest::newRow("eñe y acentos") << QStringLiteral("ÑÁÉÍÓÚÜ") << QStringLiteral("ñáéíóúü");
        // × is 0xD7, in the midst of the capitals; the usual step of 0x20 would turn it into ÷
        // (0xF7).
        QTest::newRow("por no cambia") << QStringLiteral("×") << QStringLiteral("×");
        // The step differs here: Š goes from 0x8A to 0x9A, but Ÿ from 0x9F to 0xFF.
        QTest::newRow("alto") << QStringLiteral("ŠŒŽŸ") << QStringLiteral("šœžÿ");
        QTest::newRow("otros quedan") << QStringLiteral("1·ß") << QStringLiteral("1·ß");
    }
    void minusculas() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(cp1252::aQString(cp1252::minusculas(cp1252::deQString(entrada))), salida);
        QCOMPARE(QString::fromStdString(cp1252::minUtf8(cp1252::deQString(entrada))), salida);
    }
};

PULSARO_TEST_NUCLEO(TestCodec)
#include "test_codec.moc"
