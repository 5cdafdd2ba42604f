// The history as a CSV file: RFC 4180 quoting, accents in UTF-8, the header row alone
// for an empty history, figures with a decimal point.
#include "Comun.h"
#include "core/Codec.h"
#include "stats/Csv.h"
#include <QtTest>

using historial::TIntento;
using historial::TOrigen;

namespace {
// Compares the bytes of the CSV export with rows written out by hand, first for single fields and
// then for whole files. The attempts come from one helper with fixed figures, so the derived
// columns can be worked out on paper, and the time zone is passed in so that the machine's own
// does not matter. Every row, this header included, ends in CR LF.
const char* const cabecera =
    "alumno,fecha,tipo,ejercicio,leccion,dificultad,aciertos,errores,segundos,"
    "pulsaciones_por_segundo,puntuacion,superada,palabras_por_minuto,precision,teclado\r\n";

// The score is 90 / 110 * 10 = 8.1818, written as 8.18. Words per minute come out as (90 + 10) / 5
// = 20 over one minute, wrong keys included, and precision as 90 of 100. Keystrokes per second are
// written as stored here, 1, and are not worked out again from the other figures.
TIntento intento(TOrigen origen, const char* archivoUtf8 = "") {
    TIntento i;
    i.fecha = 1714558953; // 2024-05-01 10:22:33 UTC
    i.origen = origen;
    i.leccion = 3;
    i.archivo = cp1252::deUtf8(archivoUtf8);
    i.dificultad = 2;
    i.aciertos = 90;
    i.errores = 10;
    i.segundos = 60;
    i.pulsaciones = 1;
    i.puntuacion = float(90.0 / 110.0 * 10.0);
    i.superada = true;
    return i;
}
} // namespace

class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void campos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("campo");
        QTest::newRow("sencillo") << "cuento.txt" << QByteArray("cuento.txt");
        QTest::newRow("vacío") << "" << QByteArray("");
        QTest::newRow("coma") << "uno,dos" << QByteArray("\"uno,dos\"");
        QTest::newRow("comillas dobladas") << "el \"libro\"" << QByteArray("\"el \"\"libro\"\"\"");
        QTest::newRow("salto de línea") << "a\nb" << QByteArray("\"a\nb\"");
        QTest::newRow("retorno") << "a\rb" << QByteArray("\"a\rb\"");
        // The first a is written as \x61 because a hex escape takes in every hex digit after it,
        // and a plain a would be read as part of \x91.
        QTest::newRow("acentos en UTF-8") << "Ñandú" << QByteArray("\xC3\x91\x61nd\xC3\xBA");
        // Only a comma, a quote, CR or LF calls for quoting.
        QTest::newRow("punto y coma sin comillas") << "a;b" << QByteArray("a;b");
        QTest::newRow("fórmula desactivada") << "=1+1" << QByteArray("'=1+1");
        QTest::newRow("arroba desactivada") << "@SUMA" << QByteArray("'@SUMA");
        // The apostrophe, which makes a spreadsheet take the field as text, goes in before the
        // quoting, so it ends up inside the quotes.
        QTest::newRow("menos desactivado, con coma") << "-1,2" << QByteArray("\"'-1,2\"");
    }
    void campos() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, campo);
        QCOMPARE(QByteArray::fromStdString(csv::campo(texto)), campo);
    }

    void archivos_data() {
        QTest::addColumn<QString>("alumno");
        QTest::addColumn<int>("intentos"); // 0 none; 1 a lesson; 2 a file and a practice
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("historial vacío: solo la cabecera") << "Ana" << 0 << QByteArray(cabecera);
        QTest::newRow("una lección")
            << "Ana" << 1
            << QByteArray(cabecera) +
                   "Ana,2024-05-01 10:22:33,leccion,Lecci\xC3\xB3n 3,3,2,90,10,60,1,8.18,si,20,90,es\r\n";
        QTest::newRow("archivo con coma y práctica, alumno con eñe")
            << "Íñigo" << 2
            << QByteArray(cabecera) +
                   "\xC3\x8D\xC3\xB1igo,2024-05-01 10:22:33,archivo,\"a\xC3\xB1o, 2.txt\",3,2,90,10,60,1,8.18,si,20,"
                   "90,es\r\n"
                   "\xC3\x8D\xC3\xB1igo,2024-05-01 10:22:33,practica,Pr\xC3\xA1\x63tica de teclas d\xC3\xA9"
                   "biles,3,2,0,0,0,0,0,no,,,latam\r\n";
    }
    void archivos() {
        QFETCH(QString, alumno);
        QFETCH(int, intentos);
        QFETCH(QByteArray, esperado);
        // The name is held in Windows-1252, one byte per letter, so the two-byte letters expected
        // for Íñigo also check the conversion to UTF-8.
        csv::TFilas filas{cp1252::deQString(alumno), {}};
        if (intentos == 1)
            filas.intentos.push_back(intento(TOrigen::leccion));
        if (intentos == 2) {
            filas.intentos.push_back(intento(TOrigen::archivo, "año, 2.txt"));
            TIntento vacio = intento(TOrigen::debiles);
            // With no keystrokes and no time there is nothing to divide by: words per minute and
            // precision are left empty, while the stored figures are written as 0.
            vacio.aciertos = vacio.errores = vacio.segundos = 0;
            vacio.pulsaciones = vacio.puntuacion = 0;
            vacio.superada = false;
            vacio.teclado = TTeclado::latinoamerica; // the teacher can tell
            filas.intentos.push_back(vacio);
        }
        QCOMPARE(QByteArray::fromStdString(csv::historial({filas}, QTimeZone::utc())), esperado);
    }

    // The date is local time in the zone given.
    void zona() {
        csv::TFilas filas{"ana", {intento(TOrigen::leccion)}};
        // An offset of 7200 seconds is two hours east of UTC, so 10:22:33 becomes 12:22:33. The
        // commas in the search make sure that the date fills its whole field.
        const std::string t = csv::historial({filas}, QTimeZone(7200));
        QVERIFY(t.find(",2024-05-01 12:22:33,") != std::string::npos);
    }
};

PULSARO_TEST_NUCLEO(TestCsv)
#include "test_csv.moc"
