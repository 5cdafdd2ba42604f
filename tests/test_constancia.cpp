// Short daily sessions: minutes per local day against the goal, the days in a row, and
// the lesson to review after a week away.
#include "Comun.h"
#include "lessons/Catalogo.h"
#include "stats/Constancia.h"
#include <QtTest>

using historial::TIntento;
using historial::TOrigen;

namespace {
// Time is in seconds since the epoch, and every test passes a fixed present instead of reading the
// clock, so results do not depend on when or in which time zone they run.
constexpr std::int64_t dia = 86400;
// Noon UTC of day 20000 (a Monday in 2024), and an attempt `d` days before it.
constexpr std::int64_t hoy = 20000 * dia + 12 * 3600;
// The hour is UTC and counts from the noon of the fixed present: hace(1, 15, 23) is 23:00
// yesterday, 13 hours ago.
TIntento hace(int d, int minutos, int hora = 12) {
    TIntento i;
    i.fecha = hoy - std::int64_t(d) * dia + std::int64_t(hora - 12) * 3600;
    i.segundos = minutos * 60;
    return i;
}
// A passed lesson attempt; the review tests change its flag to get a failed one.
TIntento superada(int leccion, std::int64_t fecha) {
    TIntento i;
    i.origen = TOrigen::leccion;
    i.leccion = leccion;
    i.superada = true;
    i.fecha = fecha;
    i.segundos = 60;
    return i;
}
} // namespace

Q_DECLARE_METATYPE(std::vector<TIntento>)

class TestConstancia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before all the others, so the lesson catalogue is built by the time a
    // review is asked for.
    void initTestCase() { construirCatalogo(); }

    void dias_data() {
        QTest::addColumn<std::vector<TIntento>>("intentos");
        QTest::addColumn<int>("desfase"); // hours east of UTC
        QTest::addColumn<int>("minutosHoy");
        QTest::addColumn<int>("seguidos");
        QTest::addColumn<bool>("cumplida");
        QTest::newRow("sin intentos") << std::vector<TIntento>{} << 0 << 0 << 0 << false;
        // Sessions of one day add up: 10 + 6 = 16 reaches the goal of 15, though neither does
        // alone.
        QTest::newRow("hoy cumplida en dos ratos")
            << std::vector<TIntento>{hace(0, 10), hace(0, 6)} << 0 << 16 << 1 << true;
        QTest::newRow("tres días seguidos")
            << std::vector<TIntento>{hace(2, 15), hace(1, 20), hace(0, 15)} << 0 << 15 << 3 << true;
        // An unfinished today neither counts nor breaks the run, since there is still time to
        // reach the goal: 15 and 20 minutes on the two days before give 2.
        QTest::newRow("hoy aún no: la racha sigue hasta ayer")
            << std::vector<TIntento>{hace(2, 15), hace(1, 20), hace(0, 5)} << 0 << 5 << 2 << false;
        // Fourteen minutes fall one short, so the 30 of the day before are cut off and only
        // yesterday and today count.
        QTest::newRow("un día sin llegar corta la racha")
            << std::vector<TIntento>{hace(3, 30), hace(2, 14), hace(1, 20), hace(0, 15)} << 0 << 15 << 2
            << true;
        QTest::newRow("un día sin practicar corta la racha")
            << std::vector<TIntento>{hace(2, 30), hace(0, 15)} << 0 << 15 << 1 << true;
        // 23:30 UTC is already the next day at UTC+2.
        QTest::newRow("el día es el local")
            << std::vector<TIntento>{hace(1, 15, 23) /* 23:00 UTC yesterday */} << 2 << 15 << 1 << true;
    }
    void dias() {
        QFETCH(std::vector<TIntento>, intentos);
        QFETCH(int, desfase);
        QFETCH(int, minutosHoy);
        QFETCH(int, seguidos);
        QFETCH(bool, cumplida);
        // The goal is 15 minutes and the offset goes in as seconds. With 2 hours, 23:00 UTC
        // yesterday becomes 01:00 today, so its minutes count for today.
        const constancia::TDias d = constancia::dias(intentos, 15, hoy, std::int64_t(desfase) * 3600);
        QCOMPARE(d.minutosHoy, minutosHoy);
        QCOMPARE(d.seguidos, seguidos);
        QCOMPARE(d.cumplidaHoy, cumplida);
    }

    void repaso_data() {
        QTest::addColumn<int>("diasFuera");
        QTest::addColumn<int>("esperada"); // 0: none
        // Six and seven days stand on either side of the limit, measured from the latest attempt,
        // lesson 3's.
        QTest::newRow("seis días fuera: nada") << 6 << 0;
        QTest::newRow("una semana fuera: la de las teclas que más falla") << 7 << 2;
    }
    void repaso() {
        QFETCH(int, diasFuera);
        QFETCH(int, esperada);
        const std::int64_t antes = hoy - std::int64_t(diasFuera) * dia;
        // Lessons 1 to 3 passed; lesson 2's keys (ñ l k j h) typed wrong most.
        std::vector<TIntento> v{superada(1, antes - 3 * dia), superada(2, antes - 2 * dia),
                                superada(3, antes)};
        historial::TCifras c;
        for (unsigned char b : {'a', 's', 'd', 'f', 'g'})
            c.teclas[b] = {100, 2, 0, 0};
        // ñ is given by its CP-1252 byte because the table is indexed by byte. Against the same
        // 100, these keys have 9 where lesson 1's have 2, which makes lesson 2 the one to choose.
        for (int b : {0xF1, int('l'), int('k'), int('j'), int('h')})
            c.teclas[std::size_t(b)] = {100, 9, 0, 0};
        const auto n = constancia::leccionParaRepasar(v, c, hoy);
        // An empty answer is read as 0, which the rows use for no lesson.
        QCOMPARE(n.value_or(0), esperada);
    }
    // Thirty days away is well past the limit, so each refusal here comes from what is lacking:
    // attempts, a passed lesson, or key figures.
    void repasoSinDatos() {
        const std::int64_t antes = hoy - 30 * dia;
        QVERIFY(!constancia::leccionParaRepasar({}, {}, hoy));
        TIntento noSuperada = superada(1, antes);
        noSuperada.superada = false;
        QVERIFY(!constancia::leccionParaRepasar({noSuperada}, {}, hoy));
        // Passed, but its keys have no figures.
        QVERIFY(!constancia::leccionParaRepasar({superada(1, antes)}, {}, hoy));
    }
};

QTEST_GUILESS_MAIN(TestConstancia)
#include "test_constancia.moc"
