// Goals and assignments: how far a learner is, from their attempts, on a given day;
// what a target says in Spanish; which targets are not ones the stores may keep; which
// were reached by the last drill.
#include "Comun.h"
#include "stats/Metas.h"
#include <QDateTime>
#include <QtTest>

using historial::TIntento;
using historial::TOrigen;
using metas::TEstado;
using metas::TMedida;
using metas::TMeta;
using metas::TTipo;

namespace {

// "kind lesson right wrong seconds pps passed time": l lesson, d weak-key practice, a
// file, p timed test; "+" passed; the time in UTC, ISO. "l 3 100 0 40 2.5 + 2027-01-10T12:00".
std::vector<TIntento> intentos(const QStringList& l) {
    // Fields are taken by position after splitting at single spaces, so each text needs all eight;
    // a missing one or a double space would shift the rest or index past the end. Attempts keep
    // the order of the list, which matters where the last one is the drill just done.
    std::vector<TIntento> r;
    for (const QString& x : l) {
        const QStringList c = x.split(' ');
        TIntento t;
        // A letter other than d, a or p falls through to a lesson, so a mistyped kind would not be
        // noticed here.
        t.origen = c[0] == "d"   ? TOrigen::debiles
                   : c[0] == "a" ? TOrigen::archivo
                   : c[0] == "p" ? TOrigen::prueba
                                 : TOrigen::leccion;
        t.leccion = c[1].toInt();
        t.aciertos = c[2].toInt();
        t.errores = c[3].toInt();
        t.segundos = c[4].toInt();
        t.pulsaciones = c[5].toFloat();
        t.superada = c[6] == "+";
        // The time needs its final Z. Without it Qt reads local time, and the day of the attempt
        // would depend on the machine running the test.
        t.fecha = QDateTime::fromString(c[7], Qt::ISODate).toSecsSinceEpoch();
        r.push_back(t);
    }
    return r;
}

// Goal of passing each lesson from desde to hasta, both included. Left out, limite parses to an
// invalid QDate, which stands for no deadline.
TMeta lecciones(int desde, int hasta, const QString& limite = {}) {
    TMeta m;
    m.tipo = TTipo::lecciones;
    m.desde = desde;
    m.hasta = hasta;
    m.limite = QDate::fromString(limite, Qt::ISODate);
    return m;
}

// Speed goal: valor in the unit of medida, with at least aciertos per cent right, where 0 asks for
// no minimum. Lesson 0 means the weak-key practice and not a lesson of the course.
TMeta cifra(int leccion, TMedida medida, double valor, double aciertos, const QString& limite = {}) {
    TMeta m;
    m.tipo = TTipo::cifra;
    m.leccion = leccion;
    m.medida = medida;
    m.cifra = valor;
    m.precision = aciertos;
    m.limite = QDate::fromString(limite, Qt::ISODate);
    return m;
}

const QTimeZone utc = QTimeZone::utc();

} // namespace

// Lets TMeta travel as a column of test data through addColumn and QFETCH. It has to come before
// their first use and outside any function or class.
Q_DECLARE_METATYPE(TMeta)

class TestMetas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void avance_data() {
        QTest::addColumn<TMeta>("meta");
        QTest::addColumn<QStringList>("hechos");
        QTest::addColumn<QString>("hoy");
        QTest::addColumn<QString>("estado");
        // For a lessons goal this counts lessons passed; for a speed goal it is 1 when reached and
        // 0 when not.
        QTest::addColumn<int>("hechas");
        QTest::addColumn<QString>("avance");
        const QString z = "2027-01-10T12:00:00Z";
        QTest::newRow("lecciones sin intentos")
            << lecciones(3, 5, "2027-01-20") << QStringList() << "2027-01-10"
            << "Pendiente" << 0 << "0 de 3 lecciones";
        // Lessons 3, 5 and 4 are passed in that order: a goal asks for the set, not for the
        // sequence.
        QTest::newRow("lecciones superadas a tiempo")
            << lecciones(3, 5, "2027-01-20")
            << QStringList{"l 3 10 0 5 2 + " + z, "l 5 10 0 5 2 + " + z, "l 4 10 0 5 2 + " + z}
            << "2027-01-11"
            << "Hecha" << 3 << "3 de 3 lecciones";
        QTest::newRow("una suspendida")
            << lecciones(3, 5)
            << QStringList{"l 3 10 0 5 2 + " + z, "l 4 10 9 5 2 - " + z, "l 5 10 0 5 2 + " + z}
            << "2027-01-11"
            << "Pendiente" << 2 << "2 de 3 lecciones";
        QTest::newRow("repetida cuenta una vez")
            << lecciones(3, 4) << QStringList{"l 3 10 0 5 2 + " + z, "l 3 10 0 5 2 + " + z} << "2027-01-11"
            << "Pendiente" << 1 << "1 de 2 lecciones";
        // Four passes, none of which counts: lesson 2 is out of range, and the other three are at
        // lesson 3 but come from a file, a timed test and the practice. A goal of one lesson says
        // "superada" or "sin superar" instead of a count.
        QTest::newRow("fuera del rango, archivo y prueba no cuentan")
            << lecciones(3, 3)
            << QStringList{"l 2 10 0 5 2 + " + z, "a 3 10 0 5 2 + " + z, "p 3 10 0 5 2 + " + z,
                           "d 3 10 0 5 2 + " + z}
            << "2027-01-11"
            << "Pendiente" << 0 << "sin superar";
        // The day of the attempt decides whether it was in time, not today's date: the goal is
        // looked at on the 12th, two days after its deadline, and is still "Hecha". The deadline
        // day counts up to its end.
        QTest::newRow("el último día aún a tiempo")
            << lecciones(1, 1, "2027-01-10") << QStringList{"l 1 10 0 5 2 + 2027-01-10T23:59:00Z"}
            << "2027-01-12"
            << "Hecha" << 1 << "superada";
        QTest::newRow("superada después de la fecha")
            << lecciones(1, 1, "2027-01-09") << QStringList{"l 1 10 0 5 2 + " + z} << "2027-01-12"
            << "Hecha con retraso" << 1 << "superada";
        // Today is one day past the deadline and lesson 2 is missing. In the next row today is the
        // deadline itself, and the goal is still pending.
        QTest::newRow("atrasada") << lecciones(1, 2, "2027-01-09") << QStringList{"l 1 10 0 5 2 + " + z}
                                  << "2027-01-10"
                                  << "Atrasada" << 1 << "1 de 2 lecciones";
        QTest::newRow("en su fecha aún pendiente")
            << lecciones(1, 2, "2027-01-10") << QStringList() << "2027-01-10"
            << "Pendiente" << 0 << "0 de 2 lecciones";
        // From 5 to 3 there are no lessons, so 0 of 0 are done. Comparing just those two counts
        // would take the goal for complete.
        QTest::newRow("rango al revés no se cumple nunca")
            << lecciones(5, 3) << QStringList{"l 4 10 0 5 2 + " + z} << "2027-01-10"
            << "Pendiente" << 0 << "0 de 0 lecciones";
        // 2.5 keystrokes a second with 95 % right is the target itself.
        QTest::newRow("velocidad justa con los aciertos justos")
            << cifra(4, TMedida::pulsaciones, 2.5, 95) << QStringList{"l 4 95 5 40 2.5 - " + z}
            << "2027-01-10"
            << "Hecha" << 1 << "mejor: 2,5 pulsaciones por segundo";
        // 94 right of 100 is below the 95 asked for, so the attempt is left out before speeds are
        // compared. That is why the text has no best speed, though this one was 5 a second.
        QTest::newRow("rápida pero con pocos aciertos")
            << cifra(4, TMedida::pulsaciones, 2.5, 95) << QStringList{"l 4 94 6 20 5 + " + z} << "2027-01-10"
            << "Pendiente" << 0 << "ningún intento con esos aciertos";
        // 2.47 is shown as 2,4, cut and not rounded: 2,5 would look like the target while the goal
        // is still pending. The speed is the attempt's own pulsaciones, since 100 keystrokes in 50
        // seconds would give 2.
        QTest::newRow("con los aciertos pero lenta")
            << cifra(4, TMedida::pulsaciones, 2.5, 95) << QStringList{"l 4 99 1 50 2.47 + " + z}
            << "2027-01-10"
            << "Pendiente" << 0 << "mejor: 2,4 pulsaciones por segundo";
        // The second attempt is practice that carries lesson number 4, and it still does not count
        // for lesson 4.
        QTest::newRow("otra lección no cuenta")
            << cifra(4, TMedida::pulsaciones, 2, 0)
            << QStringList{"l 5 100 0 20 5 + " + z, "d 4 100 0 20 5 + " + z} << "2027-01-10"
            << "Pendiente" << 0 << "ningún intento con esos aciertos";
        // 150 keystrokes in a minute: 30 words a minute.
        QTest::newRow("palabras por minuto en la práctica de teclas débiles")
            << cifra(0, TMedida::palabras, 30, 90, "2027-01-31")
            << QStringList{"l 4 150 0 60 2.5 + " + z, "d 7 140 10 60 2.5 + " + z} << "2027-01-10"
            << "Hecha" << 1 << "mejor: 30 palabras por minuto";
        // With a target of 1 word a minute and no minimum of right keys, the zero duration is what
        // rules this attempt out.
        QTest::newRow("un intento sin segundos no cuenta")
            << cifra(0, TMedida::palabras, 1, 0) << QStringList{"d 7 140 10 0 0 + " + z} << "2027-01-10"
            << "Pendiente" << 0 << "ningún intento con esos aciertos";
        // 2.5 keystrokes a second are 150 a minute, or 30 words of five, short of the 40 asked
        // for. The best speed is still shown once the goal is overdue.
        QTest::newRow("velocidad atrasada") << cifra(2, TMedida::palabras, 40, 0, "2027-01-09")
                                            << QStringList{"l 2 150 0 60 2.5 + " + z} << "2027-01-10"
                                            << "Atrasada" << 0 << "mejor: 30 palabras por minuto";
    }
    void avance() {
        QFETCH(TMeta, meta);
        QFETCH(QStringList, hechos);
        QFETCH(QString, hoy);
        QFETCH(QString, estado);
        QFETCH(int, hechas);
        QFETCH(QString, avance);
        const metas::TAvance a =
            metas::avance(meta, intentos(hechos), QDate::fromString(hoy, Qt::ISODate), utc);
        QCOMPARE(metas::textoEstado(a), estado);
        QCOMPARE(a.hechas, hechas);
        QCOMPARE(metas::textoAvance(meta, a), avance);
        // cuando stays 0 and intento negative unless the goal is done, so callers can tell from
        // either of them.
        QCOMPARE(a.cuando != 0, a.estado == TEstado::hecha);
        QCOMPARE(a.intento >= 0, a.estado == TEstado::hecha);
        // intento is an index into the attempts as they were passed in, and cuando is the time of
        // that same attempt. The check keeps a negative index away from the vector.
        if (a.intento >= 0)
            QCOMPARE(intentos(hechos)[std::size_t(a.intento)].fecha, a.cuando);
    }

    // A drill counts on the learner's own day: late at night in UTC is the next day in Madrid.
    void zona_data() {
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QString>("estado");
        // 23:30 UTC on the 10th is 00:30 on the 11th in Madrid, a day late, and 18:30 on the 10th
        // in Bogotá. The moment is the same in the three rows; just the zone changes.
        QTest::newRow("UTC") << QByteArray("UTC") << "Hecha";
        QTest::newRow("Madrid") << QByteArray("Europe/Madrid") << "Hecha con retraso";
        QTest::newRow("Bogotá") << QByteArray("America/Bogota") << "Hecha";
    }
    void zona() {
        QFETCH(QByteArray, zona);
        QFETCH(QString, estado);
        const auto a =
            metas::avance(lecciones(1, 1, "2027-01-10"), intentos({"l 1 10 0 5 2 + 2027-01-10T23:30:00Z"}),
                          QDate(2027, 1, 20), QTimeZone(zona));
        QCOMPARE(metas::textoEstado(a), estado);
    }

    void validez_data() {
        // An empty reason means that the goal is valid. The course is given 20 lessons in validez,
        // and the 20 in the messages follows from that.
        QTest::addColumn<TMeta>("meta");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("lecciones bien") << lecciones(1, 20) << "";
        QTest::newRow("lección 0") << lecciones(0, 2) << "Las lecciones van de la 1 a la 20.";
        QTest::newRow("más allá del curso") << lecciones(3, 21) << "Las lecciones van de la 1 a la 20.";
        QTest::newRow("al revés") << lecciones(5, 3)
                                  << "La primera lección no puede ir después de la última.";
        // Lesson 0 is accepted here as the practice, while a lessons goal starting at 0 is refused
        // above.
        QTest::newRow("práctica de teclas débiles") << cifra(0, TMedida::pulsaciones, 3, 90) << "";
        QTest::newRow("lección 21") << cifra(21, TMedida::pulsaciones, 3, 90)
                                    << "Las lecciones van de la 1 a la 20.";
        // Zero is outside the range and the upper end inside it. The two ceilings agree: 25
        // keystrokes a second are 1500 a minute, which is 300 words of five.
        QTest::newRow("velocidad cero")
            << cifra(1, TMedida::pulsaciones, 0, 90)
            << "La velocidad debe ser mayor que 0 y no pasar de 25 pulsaciones por segundo.";
        QTest::newRow("velocidad imposible")
            << cifra(1, TMedida::palabras, 301, 90)
            << "La velocidad debe ser mayor que 0 y no pasar de 300 palabras por minuto.";
        // Each ordered comparison with NaN is false. A check for "zero or less, or above 300"
        // would let it pass, so the range has to be tested as what is accepted.
        QTest::newRow("velocidad no numérica")
            << cifra(1, TMedida::palabras, std::nan(""), 90)
            << "La velocidad debe ser mayor que 0 y no pasar de 300 palabras por minuto.";
        QTest::newRow("aciertos de más")
            << cifra(1, TMedida::palabras, 30, 100.5) << "Los aciertos van del 0 al 100 %.";
        QTest::newRow("aciertos negativos")
            << cifra(1, TMedida::palabras, 30, -1) << "Los aciertos van del 0 al 100 %.";
    }
    void validez() {
        QFETCH(TMeta, meta);
        QFETCH(QString, motivo);
        QCOMPARE(metas::motivoNoValida(meta, 20), motivo);
    }

    void descripcion_data() {
        QTest::addColumn<TMeta>("meta");
        QTest::addColumn<QString>("texto");
        // Equal ends give the singular. Further down, decimals take a comma and whole numbers show
        // none, and a minimum of 0 leaves out the part about right keys.
        QTest::newRow("una lección") << lecciones(4, 4) << "Superar la lección 4";
        QTest::newRow("varias") << lecciones(3, 5) << "Superar las lecciones 3 a 5";
        QTest::newRow("pulsaciones") << cifra(4, TMedida::pulsaciones, 2.5, 95)
                                     << "Lección 4: 2,5 pulsaciones por segundo con un 95 % de aciertos";
        QTest::newRow("práctica en palabras")
            << cifra(0, TMedida::palabras, 30, 90.5)
            << "Práctica de teclas débiles: 30 palabras por minuto con un 90,5 % de aciertos";
        QTest::newRow("sin mínimo de aciertos")
            << cifra(2, TMedida::palabras, 25, 0) << "Lección 2: 25 palabras por minuto";
    }
    void descripcion() {
        QFETCH(TMeta, meta);
        QFETCH(QString, texto);
        QCOMPARE(metas::descripcion(meta), texto);
    }

    // Only what the last drill reached: not what was reached before, nor what is still short.
    void alcanzadas() {
        // The second drill completes lessons 1 to 2 and types lesson 2 at 3 keystrokes a second,
        // so it reaches the first and third goals. The second goal was already met by the first
        // drill, and the fourth still lacks lesson 3.
        const std::vector<TMeta> m = {lecciones(1, 2), lecciones(1, 1), cifra(2, TMedida::pulsaciones, 3, 0),
                                      lecciones(1, 3)};
        const auto hechos =
            intentos({"l 1 10 0 5 2 + 2027-01-10T10:00:00Z", "l 2 30 0 10 3 + 2027-01-10T11:00:00Z"});
        const auto r = metas::alcanzadasAhora(m, hechos, QDate(2027, 1, 10), utc);
        QCOMPARE(r.size(), std::size_t(2));
        // The goals come back in the order they were given.
        QCOMPARE(r[0], m[0]);
        QCOMPARE(r[1], m[2]);
        QVERIFY(metas::alcanzadasAhora(m, {}, QDate(2027, 1, 10), utc).empty());
        // contar looks at all the attempts, not just the last: three goals are done and one is
        // pending. With no deadlines, none can be overdue.
        const metas::TCuenta c = metas::contar(m, hechos, QDate(2027, 1, 10), utc);
        QCOMPARE(c.hechas, 3);
        QCOMPARE(c.pendientes, 1);
        QCOMPARE(c.atrasadas, 0);
    }

    void codigos_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("tipo");
        QTest::addColumn<bool>("medida");
        QTest::newRow("lecciones") << "lecciones" << true << false;
        QTest::newRow("cifra") << "cifra" << true << false;
        QTest::newRow("pps") << "pps" << false << true;
        QTest::newRow("ppm") << "ppm" << false << true;
        // Codes are matched with their case, so "PPM" is not "ppm". Types and measures are
        // separate sets: a code of one is refused by the other.
        QTest::newRow("mayúsculas") << "PPM" << false << false;
        QTest::newRow("vacío") << "" << false << false;
    }
    void codigos() {
        QFETCH(QString, codigo);
        QFETCH(bool, tipo);
        QFETCH(bool, medida);
        // Both start without a value and are read below just when the conversion is expected to
        // succeed, which the comparisons have confirmed by then. Turning the value back must give
        // the same code.
        TTipo t;
        TMedida m;
        QCOMPARE(metas::tipoDeCodigo(codigo.toStdString(), t), tipo);
        QCOMPARE(metas::medidaDeCodigo(codigo.toStdString(), m), medida);
        if (tipo)
            QCOMPARE(QString(metas::codigoTipo(t)), codigo);
        if (medida)
            QCOMPARE(QString(metas::codigoMedida(m)), codigo);
    }
};

PULSARO_TEST_NUCLEO(TestMetas)
#include "test_metas.moc"
