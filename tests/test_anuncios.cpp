// What a screen reader says to a learner who cannot see the screen: the spoken name of
// each kind of character, the line after a keystroke, the start of a drill.
#include "core/Codec.h"
#include "lessons/Anuncios.h"
#include <QtTest>

// Compares the exact Spanish phrases returned by the anuncios functions with tables of expected
// text. Each slot ending in _data adds columns and rows, and Qt Test then runs the slot without
// that suffix once per row. QFETCH finds a column by name and type, so a change in one slot needs
// the same change in its partner. Characters cross the tables as int and are cast to one cp1252
// byte at the call.
class TestAnuncios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nombreDe_data() {
        QTest::addColumn<int>("caracter");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("minúscula") << int('a') << QStringLiteral("a");
        QTest::newRow("mayúscula") << int('S') << QStringLiteral("s mayúscula");
        QTest::newRow("eñe") << 0xF1 << QStringLiteral("eñe");
        QTest::newRow("Eñe") << 0xD1 << QStringLiteral("eñe mayúscula");
        QTest::newRow("tilde") << 0xE1 << QStringLiteral("a con tilde");
        QTest::newRow("tilde mayúscula") << 0xC9 << QStringLiteral("e con tilde mayúscula");
        QTest::newRow("diéresis") << 0xFC << QStringLiteral("u con diéresis");
        QTest::newRow("acento grave") << 0xE0 << QStringLiteral("a acento grave");
        QTest::newRow("espacio") << int(' ') << QStringLiteral("espacio");
        QTest::newRow("cifra") << int('7') << QStringLiteral("siete");
        QTest::newRow("coma") << int(',') << QStringLiteral("coma");
        QTest::newRow("interrogación") << 0xBF << QStringLiteral("abre interrogación");
        // In cp1252 byte 0x80 is the euro sign, while in Latin-1 it is a control code, so this row
        // tells the two tables apart.
        QTest::newRow("euro") << 0x80 << QStringLiteral("euro");
        QTest::newRow("tabulador") << int('\t') << QStringLiteral("tabulador");
        // No recording: the character itself, never an empty word.
        QTest::newRow("sin nombre") << 0xA7 << QStringLiteral("§");
    }
    void nombreDe() {
        QFETCH(int, caracter);
        QFETCH(QString, nombre);
        QCOMPARE(anuncios::nombreDe(static_cast<unsigned char>(caracter)), nombre);
    }

    void trasPulsacion_data() {
        QTest::addColumn<bool>("fallo");
        QTest::addColumn<int>("siguiente");
        QTest::addColumn<QString>("texto");
        QTest::newRow("acierto") << false << int('s') << QStringLiteral("s");
        QTest::newRow("fallo") << true << int(' ') << QStringLiteral("Error. espacio");
        // A next character of 0 means none is left, so the closing sentence takes the place of a
        // character's name.
        QTest::newRow("acierto, falta la última")
            << false << 0 << QStringLiteral("Pulsa una tecla para terminar.");
        QTest::newRow("fallo, falta la última")
            << true << 0 << QStringLiteral("Error. Pulsa una tecla para terminar.");
    }
    void trasPulsacion() {
        QFETCH(bool, fallo);
        QFETCH(int, siguiente);
        QFETCH(QString, texto);
        QCOMPARE(anuncios::trasPulsacion(fallo, static_cast<unsigned char>(siguiente)), texto);
    }

    void alEmpezar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("dicho");
        // The trailing space and the CR LF are dropped before the full stop, while the space
        // inside the text stays.
        QTest::newRow("corto") << QStringLiteral("sal da \r\n")
                               << QStringLiteral("Ejercicio: sal da. Primera tecla: s.");
        // About a line's worth, cut after a whole word.
        QTest::newRow("largo") << QStringLiteral("asdfg asdfg asdfg asdfg asdfg asdfg asdfg asdfg\r\n")
                               << QStringLiteral(
                                      "Ejercicio: asdfg asdfg asdfg asdfg asdfg asdfg… Primera tecla: a.");
        // With no space to cut at, the quote is cut at exactly largoComienzo characters. The
        // constant must stay below 50 for this row, or nothing would be cut.
        QTest::newRow("una palabra larga")
            << QString(50, u'x') + QStringLiteral("\r\n")
            << QStringLiteral("Ejercicio: ") + QString(anuncios::largoComienzo, u'x') +
                   QStringLiteral("… Primera tecla: x.");
        QTest::newRow("solo la primera línea")
            << QStringLiteral("Árbol\r\notra\r\n")
            << QStringLiteral("Ejercicio: Árbol. Primera tecla: a con tilde mayúscula.");
    }
    void alEmpezar() {
        QFETCH(QString, texto);
        QFETCH(QString, dicho);
        // alEmpezar takes cp1252 bytes, so the text is encoded first and t[0] is then a whole
        // character: Á becomes the single byte 0xC1.
        const std::string t = cp1252::deQString(texto);
        QCOMPARE(anuncios::alEmpezar(t, static_cast<unsigned char>(t[0])), dicho);
    }
};

QTEST_APPLESS_MAIN(TestAnuncios)
#include "test_anuncios.moc"
