// The class's table: which assignments are each learner's (their classes', their own,
// never another's), how many of them are done, due and late, and the trend of words
// per minute as the class report writes it.
#include "Comun.h"
#include "users/TareasAula.h"
#include <QDateTime>
#include <QtTest>

using historial::TIntento;
using metas::TMeta;

namespace {

// Builds an assignment of lessons desde to hasta. A class number with an empty learner is meant
// for the whole class; class 0 with a name is for that learner alone. A null date means no
// deadline.
TMeta leccionesDe(std::int64_t clase, const std::string& alumno, int desde, int hasta,
                  const QDate& limite = {}) {
    TMeta m;
    m.clase = clase;
    m.alumno = alumno;
    m.desde = desde;
    m.hasta = hasta;
    m.limite = limite;
    return m;
}

// Lesson n passed with these keystrokes in a minute, on 10 January 2027.
TIntento pasada(int n, int pulsaciones = 150) {
    TIntento i;
    // Noon UTC, matching the zone passed to resumir, keeps the attempt on 10 January wherever the
    // test runs.
    i.fecha = QDateTime(QDate(2027, 1, 10), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
    i.leccion = n;
    i.aciertos = pulsaciones;
    i.segundos = 60;
    i.superada = true;
    return i;
}

// Pairs of learner and class. Ana is in two classes, while Carla and Dani are in none.
const std::vector<std::pair<std::string, std::int64_t>> matriculas = {{"ana", 1}, {"ana", 3}, {"bea", 2}};
// The rows of deAlumno_data refer to these by position, 0 to 4, so reordering them or inserting
// one breaks those rows.
const std::vector<TMeta> tareas = {leccionesDe(1, "", 1, 1), leccionesDe(2, "", 1, 2, QDate(2027, 1, 5)),
                                   leccionesDe(0, "ana", 2, 2, QDate(2027, 1, 5)), leccionesDe(3, "", 4, 4),
                                   leccionesDe(0, "carla", 1, 1)};

} // namespace

class TestTareasAula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deAlumno_data() {
        QTest::addColumn<QString>("alumno");
        QTest::addColumn<QList<int>>("indices");
        // Classes 1 and 3 bring Ana assignments 0 and 3, and number 2 is her own. The result keeps
        // the order of the table.
        QTest::newRow("en dos clases y con una suya") << "ana" << QList<int>{0, 2, 3};
        QTest::newRow("en una clase") << "bea" << QList<int>{1};
        QTest::newRow("sin clase, con una suya") << "carla" << QList<int>{4};
        QTest::newRow("sin nada") << "dani" << QList<int>{};
    }
    void deAlumno() {
        QFETCH(QString, alumno);
        QFETCH(QList<int>, indices);
        const auto r = tareasaula::deAlumno(tareas, matriculas, alumno.toStdString());
        // Checked first because a mismatch leaves the test here, which keeps the indexing below
        // within range.
        QCOMPARE(int(r.size()), int(indices.size()));
        for (int k = 0; k < indices.size(); ++k)
            QCOMPARE(r[std::size_t(k)], tareas[std::size_t(indices[k])]);
    }

    void resumir_data() {
        QTest::addColumn<QString>("alumno");
        QTest::addColumn<int>("hechas");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<int>("atrasadas");
        QTest::addColumn<QString>("tendencia");
        // Lesson 1 is done, and so is lesson 2: passed on the 10th against a deadline of the 5th,
        // it no longer counts as late. Lesson 4 is pending with no deadline.
        QTest::newRow("ana: dos hechas, una sin hacer") << "ana" << 2 << 1 << 0 << "+10,0";
        // A late assignment is also counted as pending.
        QTest::newRow("bea: atrasada, sin intentos") << "bea" << 0 << 1 << 1 << "";
        QTest::newRow("dani: nada") << "dani" << 0 << 0 << 0 << "";
    }
    void resumir() {
        QFETCH(QString, alumno);
        QFETCH(int, hechas);
        QFETCH(int, pendientes);
        QFETCH(int, atrasadas);
        QFETCH(QString, tendencia);
        // Ana passes lessons 1 and 2 (the second late), from 30 words a minute to 40.
        std::map<std::string, std::vector<TIntento>> intentos;
        // Five attempts at 150 keystrokes, then five at 200. At five keystrokes a word that is 30
        // and then 40, hence the trend of +10,0.
        for (int k = 0; k < 10; ++k)
            intentos["ana"].push_back(pasada(k < 5 ? 1 : 2, k < 5 ? 150 : 200));
        // Today is passed in as a fixed date, so the late counts do not change with the clock.
        const auto r = tareasaula::resumir({"ana", "bea", "dani"}, tareas, matriculas, intentos,
                                           QDate(2027, 1, 12), QTimeZone::utc());
        // at() throws for a missing key, so learners without attempts must have an entry too.
        const tareasaula::TResumen& x = r.at(alumno.toStdString());
        QCOMPARE(x.cuenta.hechas, hechas);
        QCOMPARE(x.cuenta.pendientes, pendientes);
        QCOMPARE(x.cuenta.atrasadas, atrasadas);
        QCOMPARE(tareasaula::textoTendencia(x.tendencia), tendencia);
    }

    void textoTendencia_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // One decimal, a comma and an explicit plus: 1.26 rounds to +1,3. Zero carries no sign,
        // and differs from the empty text of a learner with no trend.
        QTest::newRow("sube") << 1.26 << "+1,3";
        QTest::newRow("baja") << -0.44 << "-0,4";
        QTest::newRow("igual") << 0.0 << "0,0";
    }
    void textoTendencia() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(tareasaula::textoTendencia(valor), texto);
    }
};

PULSARO_TEST_NUCLEO(TestTareasAula)
#include "test_tareasaula.moc"
