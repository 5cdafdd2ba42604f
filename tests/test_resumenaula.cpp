// The class as a teacher reads it: learners in Spanish alphabetical order, and the
// spreadsheet file in its two forms (comma and point; semicolon and decimal comma).
#include "Comun.h"
#include "core/Codec.h"
#include "users/ResumenAula.h"
#include "users/almacen/Almacen.h"
#include <QCoreApplication>
#include <QtTest>

namespace {
// Builds the rows the store would deliver for a class, three per learner: the current lesson (3),
// a general score (8.4587) and a score under leccion1 (7.5). Names go in as Windows-1252, the
// encoding resumenaula works with, and learners keep the order given, so any sorting seen later
// comes from resumenaula.
std::vector<almacen::TFilaAula> filas(const QStringList& nombres) {
    std::vector<almacen::TFilaAula> f;
    for (const QString& n : nombres) {
        const std::string a = cp1252::deQString(n);
        f.push_back({a, "", "leccion", almacen::tipoEntero, almacen::bytesEntero(3), 1767312000});
        f.push_back({a, "", "puntuacion", almacen::tipoBinario, almacen::bytesReal(8.4587), 1767312000});
        f.push_back({a, "leccion1", "puntuacion", almacen::tipoBinario, almacen::bytesReal(7.5), 1767312000});
    }
    return f;
}
} // namespace

class TestResumenAula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordenEspanol_data() {
        QTest::addColumn<QStringList>("llegan");
        QTest::addColumn<QStringList>("orden");
        // In Windows-1252 á is 0xE1, above z at 0x7A, so a comparison by bytes would put álvaro
        // last. Here á counts as a, and the third letter decides: b before v.
        QTest::newRow("la tilde no manda al final")
            << QStringList{QStringLiteral("zoe"), QStringLiteral("álvaro"), QStringLiteral("alba")}
            << QStringList{QStringLiteral("alba"), QStringLiteral("álvaro"), QStringLiteral("zoe")};
        // ñ is a letter of its own between n and o. Treated as an accented n, ñeco would come
        // before nuria, because e precedes u; by bytes it would come after oscar.
        QTest::newRow("ñ después de n")
            << QStringList{QStringLiteral("ñeco"), QStringLiteral("oscar"), QStringLiteral("nuria")}
            << QStringList{QStringLiteral("nuria"), QStringLiteral("ñeco"), QStringLiteral("oscar")};
        // Compared character by character, "alumno 10" would precede "alumno 2", because 1 is
        // below 2.
        QTest::newRow("números como números")
            << QStringList{QStringLiteral("alumno 10"), QStringLiteral("alumno 2"),
                           QStringLiteral("alumno 1")}
            << QStringList{QStringLiteral("alumno 1"), QStringLiteral("alumno 2"),
                           QStringLiteral("alumno 10")};
    }
    void ordenEspanol() {
        QFETCH(QStringList, llegan);
        QFETCH(QStringList, orden);
        QStringList visto;
        // The names are collected as they come, without sorting, so the comparison tests the order
        // that resumir gives.
        for (const resumenaula::TAlumno& a : resumenaula::resumir(filas(llegan)))
            visto << cp1252::aQString(a.nombre);
        QCOMPARE(visto, orden);
    }
    // A teacher's class leaves out the teacher's own rows, whatever case the name was
    // typed in at login; another learner of a name like it stays.
    void sinElProfesor_data() {
        QTest::addColumn<QString>("profesor");
        QTest::addColumn<QStringList>("orden");
        // The whole name has to match: luisa goes, while "luisa m", which begins the same way,
        // stays.
        QTest::newRow("como se guarda")
            << QStringLiteral("luisa")
            << QStringList{QStringLiteral("ana"), QStringLiteral("ángela"), QStringLiteral("luisa m")};
        // The stored name is ángela, so the match has to fold the case of accented letters too,
        // not just A to Z.
        QTest::newRow("en mayúsculas y con tilde")
            << QStringLiteral("ÁNGELA")
            << QStringList{QStringLiteral("ana"), QStringLiteral("luisa"), QStringLiteral("luisa m")};
        // A name that matches no row removes nobody, and all four learners remain.
        QTest::newRow("nadie de la clase") << QStringLiteral("otro")
                                           << QStringList{QStringLiteral("ana"), QStringLiteral("ángela"),
                                                          QStringLiteral("luisa"), QStringLiteral("luisa m")};
    }
    void sinElProfesor() {
        QFETCH(QString, profesor);
        QFETCH(QStringList, orden);
        QStringList visto;
        const auto llegan = filas({QStringLiteral("luisa"), QStringLiteral("ana"), QStringLiteral("ángela"),
                                   QStringLiteral("luisa m")});
        for (const resumenaula::TAlumno& a : resumenaula::resumirClase(llegan, cp1252::deQString(profesor)))
            visto << cp1252::aQString(a.nombre);
        QCOMPARE(visto, orden);
    }
    void csv_data() {
        QTest::addColumn<bool>("hojaEspanola");
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("fila");
        // The name contains a comma, the separator of this form, so it must be quoted. The score
        // 8.4587 is rounded to 8.46, and the empty field before it is the keystroke rate, which
        // filas() does not supply.
        QTest::newRow("coma y punto")
            << false << QStringLiteral("alumno,lección,pulsaciones por segundo,puntuación")
            << QStringLiteral("\"ana, la de 3º\",3,,8.46,");
        // With semicolons the comma in the name is ordinary text and needs no quotes, and neither
        // does the decimal comma in 8,46.
        QTest::newRow("punto y coma y coma decimal")
            << true << QStringLiteral("alumno;lección;pulsaciones por segundo;puntuación")
            << QStringLiteral("ana, la de 3º;3;;8,46;");
    }
    void csv() {
        QFETCH(bool, hojaEspanola);
        QFETCH(QString, cabecera);
        QFETCH(QString, fila);
        // Names enter as Windows-1252 but the text is read here as UTF-8, so the º in the name
        // also checks the conversion. UTC keeps the machine's time zone out of the result.
        const QString t = QString::fromStdString(resumenaula::csv(
            resumenaula::resumir(filas({QStringLiteral("ana, la de 3º")})), QTimeZone::utc(), hojaEspanola));
        const QStringList lineas = t.split(QStringLiteral("\r\n"));
        // Only the start of each line is compared; the columns that follow are not fixed by these
        // two checks.
        QVERIFY2(lineas[0].startsWith(cabecera), qPrintable(lineas[0]));
        QVERIFY2(lineas[1].startsWith(fila), qPrintable(lineas[1]));
        // The lesson score 7.5 must be filled out to two decimals. The separators on both sides
        // make sure that it is a complete field and not part of another number.
        QVERIFY2(lineas[1].contains(hojaEspanola ? QStringLiteral(";7,50;") : QStringLiteral(",7.50,")),
                 qPrintable(lineas[1]));
    }
};

PULSARO_TEST_NUCLEO(TestResumenAula)
#include "test_resumenaula.moc"
