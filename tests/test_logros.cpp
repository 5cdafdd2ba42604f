// When the course counts as complete for a certificate: every lesson passed once, in
// any order; failed attempts, files and the weak-key practice do not count.
#include "Comun.h"
#include "stats/Logros.h"
#include <QtTest>

using historial::TIntento;
using historial::TOrigen;

namespace {
// "3+" lesson 3 passed, "3-" failed, "a3" a file at lesson 3, "d3" the practice.
std::vector<TIntento> intentos(const QStringList& l) {
    std::vector<TIntento> r;
    for (const QString& x : l) {
        TIntento t;
        t.origen = x.startsWith('a')   ? TOrigen::archivo
                   : x.startsWith('d') ? TOrigen::debiles
                                       : TOrigen::leccion;
        QString n = x;
        if (n.startsWith('a') || n.startsWith('d'))
            n.remove(0, 1);
        t.superada = n.endsWith('+') || t.origen != TOrigen::leccion;
        n.remove('+');
        n.remove('-');
        t.leccion = n.toInt();
        r.push_back(t);
    }
    return r;
}
} // namespace

class TestLogros : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completa_data() {
        QTest::addColumn<QStringList>("hechos");
        QTest::addColumn<int>("lecciones");
        QTest::addColumn<int>("indice"); // -1: not complete
        QTest::newRow("nada") << QStringList() << 3 << -1;
        QTest::newRow("en orden") << QStringList{"1+", "2+", "3+"} << 3 << 2;
        QTest::newRow("desordenadas y repetidas")
            << QStringList{"3+", "1+", "3+", "2-", "2+", "1+"} << 3 << 4;
        QTest::newRow("una suspendida") << QStringList{"1+", "2-", "3+"} << 3 << -1;
        QTest::newRow("archivo y práctica no cuentan") << QStringList{"1+", "a2", "d2", "3+"} << 3 << -1;
        QTest::newRow("lecciones fuera del curso") << QStringList{"0+", "1+", "4+", "2+"} << 2 << 3;
        QTest::newRow("sin lecciones") << QStringList{"1+"} << 0 << -1;
    }
    void completa() {
        QFETCH(QStringList, hechos);
        QFETCH(int, lecciones);
        QFETCH(int, indice);
        const auto r = logros::intentoQueCompleta(intentos(hechos), lecciones);
        QCOMPARE(r ? int(*r) : -1, indice);
    }
};

PULSARO_TEST_NUCLEO(TestLogros)
#include "test_logros.moc"
