// The statistics rules: short figures, score, clock, folding, score colours.
#include "Comun.h"
#include "core/Codec.h"
#include "stats/Formulas.h"
#include <QCoreApplication>
#include <QtTest>

namespace {
constexpr TColor bien = 0x00AA00;
// TColor keeps red in its low byte, so this is a dark red and not a blue. The colour test only
// needs the two values to differ.
constexpr TColor mal = 0x0000CC;
} // namespace

// Each slot ending in _data fills the rows for the slot of the same name, and the names in QFETCH
// must match those in addColumn. The expected texts carry a decimal comma, so they hold only under
// the Spanish locale that init sets.
class TestFormulas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this before every test and every data row, so a test that changes the default locale
    // cannot spoil the next one.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // init does not run again after the last test, so the Spanish default is put back here too.
    void cleanupTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void cifras_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("corta");
        // Widening the float to double brings out its rounding error: 90/110*10 is
        // 8,18181818181818 in double, but the float shows 8,18181800842285. The short figure hides
        // the difference.
        QTest::newRow("float de 8,18 ensanchado") << double(float(90.0 / 110.0 * 10.0)) << "8,18181800842285"
                                                  << "8,18";
        QTest::newRow("7,5") << 7.5 << "7,5"
                             << "7,5";
        QTest::newRow("10") << 10.0 << "10"
                            << "10";
        QTest::newRow("0") << 0.0 << "0"
                           << "0";
        // The short figure is the first four characters of the general one, whatever they are, so
        // the size of a long integer is lost.
        QTest::newRow("entero largo") << 123456789012345.0 << "123456789012345"
                                      << "1234";
        // 0,0001 is the smallest power of ten still written without an exponent; 0,00005 below
        // already needs one.
        QTest::newRow("0,0001 aun fijo") << 0.0001 << "0,0001"
                                         << "0,00";
        // The cut drops the exponent: 6,103515625E-5 becomes 6,10, which reads like an ordinary
        // score.
        QTest::newRow("media halvada") << 0.00006103515625 << "6,103515625E-5"
                                       << "6,10";
        QTest::newRow("5E-5") << 0.00005 << "5E-5"
                              << "5E-5";
        QTest::newRow("exponente negativo largo") << 1.5e-12 << "1,5E-12"
                                                  << "1,5E";
        QTest::newRow("1E15") << 1e15 << "1E15"
                              << "1E15";
        // Fifteen significant digits are kept, so this rounds up to 1E15 and takes the exponent
        // form, although the value itself is below that limit.
        QTest::newRow("redondeo a 1E15") << 999999999999999.9 << "1E15"
                                         << "1E15";
        // The sign takes one of the four characters, leaving a single decimal.
        QTest::newRow("negativo") << -2.25 << "-2,25"
                                  << "-2,2";
        QTest::newRow("sin redondeo al cortar") << 9.99 << "9,99"
                                                << "9,99";
        // Rounding to two decimals would give 3,15; cutting gives 3,14.
        QTest::newRow("corte no redondea") << 3.149 << "3,149"
                                           << "3,14";
    }
    void cifras() {
        QFETCH(double, x);
        QFETCH(QString, general);
        QFETCH(QString, corta);
        QCOMPARE(cifraGeneral(x), general);
        QCOMPARE(cifraCorta(x), corta);
    }

    // The separator is the user's, not a fixed comma.
    void separadorDelLocale() {
        QLocale::setDefault(QLocale::c());
        QCOMPARE(cifraCorta(7.5), QStringLiteral("7.5"));
        QCOMPARE(cifraGeneral(0.00005), QStringLiteral("5E-5"));
    }

    void puntuacion_data() {
        QTest::addColumn<int>("aciertos");
        QTest::addColumn<int>("errores");
        QTest::addColumn<int>("dificultad");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("superada");
        QTest::newRow("90/10 facil") << 90 << 10 << 1 << "9" << true;
        // The difficulty multiplies the errors: 90 / (90 + 10*2) * 10 = 8,18. With 1 it is 90/100,
        // giving 9, and with 3 it is 90/120, giving 7,5.
        QTest::newRow("90/10 normal") << 90 << 10 << 2 << "8,18" << true;
        QTest::newRow("90/10 dificil") << 90 << 10 << 3 << "7,5" << true;
        QTest::newRow("sin errores") << 100 << 0 << 3 << "10" << true;
        // 10 / (10 + 5*2) * 10 is exactly 5, and the pass mark itself passes.
        QTest::newRow("justo 5") << 10 << 5 << 2 << "5" << true;
        // 49/99*10 is 4,949..., cut to 4,94 and short of a pass.
        QTest::newRow("poco bajo 5") << 49 << 50 << 1 << "4,94" << false;
        QTest::newRow("un acierto muchos errores") << 1 << 99 << 3 << "0,03" << false;
    }
    void puntuacion() {
        QFETCH(int, aciertos);
        QFETCH(int, errores);
        QFETCH(int, dificultad);
        QFETCH(QString, texto);
        QFETCH(bool, superada);
        TSesion s;
        s.aciertosLeccion = aciertos;
        s.erroresLeccion = errores;
        s.dificultad = dificultad;
        recalcularPuntuacion(s);
        // The score stored in the session must agree with the one puntuacionDe works out from the
        // bare counts.
        QCOMPARE(s.puntuacionLeccion, puntuacionDe(aciertos, errores, dificultad));
        QCOMPARE(cifraCorta(s.puntuacionLeccion), texto);
        QCOMPARE(leccionSuperada(s.puntuacionLeccion), superada);
    }

    // Without a correct keystroke the score is not worked out and keeps its value.
    void puntuacionSinAciertos() {
        TSesion s;
        s.dificultad = 2;
        s.erroresLeccion = 12;
        recalcularPuntuacion(s);
        QCOMPARE(s.puntuacionLeccion, 0.0f);
        // The zero above proves little, since 0 / (0 + 12*2) would also give 0. A score already in
        // place shows that the call leaves the field alone.
        s.puntuacionLeccion = 6.5f;
        recalcularPuntuacion(s);
        QCOMPARE(s.puntuacionLeccion, 6.5f);
    }

    void reloj() {
        TSesion s;
        s.aciertosLeccion = 1;
        QCOMPARE(s.pulsacionesLeccion, 0.0f); // a keystroke before the first tick
        s.aciertosLeccion = 5;
        s.erroresLeccion = 2;
        QVERIFY(tickReloj(s));
        QVERIFY(tickReloj(s));
        QVERIFY(tickReloj(s));
        QCOMPARE(s.segundos, 3);
        // The speed is a whole number here, though neither 5/3 nor 7/3 is.
        QCOMPARE(s.pulsacionesLeccion, 2.0f);
        QCOMPARE(cifraGeneral(s.pulsacionesLeccion), QStringLiteral("2"));

        s.modoJuego = true;
        // The count is raised so that a speed worked out again in game mode would show. The tick
        // must return false and leave both the seconds and the speed as they were.
        s.aciertosLeccion = 100;
        QVERIFY(!tickReloj(s));
        QCOMPARE(s.segundos, 3);
        QCOMPARE(s.pulsacionesLeccion, 2.0f);
    }

    void acumular_data() {
        QTest::addColumn<int>("leccion");
        QTest::addColumn<float>("antes");
        QTest::addColumn<float>("ejercicio");
        QTest::addColumn<float>("despues");
        QTest::newRow("media de 6 y 8") << 4 << 6.0f << 8.0f << 7.0f;
        // The starting zero counts as a previous score, so a first 8 yields (0 + 8) / 2 = 4.
        QTest::newRow("usuario nuevo") << 1 << 0.0f << 8.0f << 4.0f;
        QTest::newRow("leccion 21") << 21 << 2.0f << 3.0f << 2.5f;
        // Lesson 0 takes no average: the exercise's figures replace the earlier ones.
        QTest::newRow("leccion 0 copia") << 0 << 6.0f << 8.0f << 8.0f;
        // Halving this power of two is exact in float, and gives the very value that the figures
        // test shortens to 6,10.
        QTest::newRow("halvada en float") << 3 << 0.0001220703125f << 0.0f << 0.00006103515625f;
    }
    void acumular() {
        QFETCH(int, leccion);
        QFETCH(float, antes);
        QFETCH(float, ejercicio);
        QFETCH(float, despues);
        TSesion s;
        s.leccion = leccion;
        s.puntuacion = antes;
        s.puntuacionLeccion = ejercicio;
        // The speeds are twice the scores, so the same average must come out doubled, and a mix-up
        // of the two fields would show.
        s.pulsaciones = antes * 2;
        s.pulsacionesLeccion = ejercicio * 2;
        s.aciertos = 40;
        s.errores = 7;
        acumularLeccion(s);
        QCOMPARE(s.puntuacion, despues);
        QCOMPARE(s.pulsaciones, despues * 2);
        // Folding a lesson in touches only the averages; the running counts of hits and errors
        // stay as they were.
        QCOMPARE(s.aciertos, 40);
        QCOMPARE(s.errores, 7);
    }

    void colorDeLaPuntuacion_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bajo");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("4,99") << "4,99" << true;
        QTest::newRow("5") << "5" << false;
        QTest::newRow("9") << "9" << false;
        QTest::newRow("10") << "10" << false;
        // The verdict goes by the shortened text, not the value behind it: 0,00006103515625 is
        // shown as 6,10 and so does not count as low.
        QTest::newRow("cientifico que empieza por 6") << "6,10" << false;
        // A leading 1 is low here but not in 10, so the first character alone does not decide.
        QTest::newRow("cientifico que empieza por 1") << "1,5E" << true;
    }
    void colorDeLaPuntuacion() {
        QFETCH(QString, texto);
        QFETCH(bool, bajo);
        TSesion s;
        s.colorBien = bien;
        s.colorMal = mal;
        QCOMPARE(cifraBajoCinco(texto), bajo);
        QCOMPARE(colorPuntuacion(texto, s), bajo ? mal : bien);
    }
};

PULSARO_TEST_NUCLEO(TestFormulas)
#include "test_formulas.moc"
