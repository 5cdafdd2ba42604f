// The paint pacer: a paint after a quiet moment goes at once, with every window that
// asks in the same turn; one asked sooner than a frame after it waits for the frame's
// end; nothing asked is ever lost.
#include "ComunVentanas.h"
#include "app/Ritmo.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {

class Contador : public QWidget {
public:
    int pintadas = 0;
    QRegion ultima;

protected:
    void paintEvent(QPaintEvent* e) override {
        ++pintadas;
        ultima = e->region();
    }
};

struct Escena {
    TRitmoPintado ritmo;
    std::unique_ptr<Contador> a = std::make_unique<Contador>(), b = std::make_unique<Contador>();
    explicit Escena(int intervalo) {
        for (Contador* w : {a.get(), b.get()}) {
            w->resize(100, 40);
            w->show();
            ritmo.vigilar(w);
        }
        QVERIFY(QTest::qWaitForWindowExposed(a.get()) && QTest::qWaitForWindowExposed(b.get()));
        QTest::qWait(50); // the first paints are behind us
        a->pintadas = b->pintadas = 0;
        ritmo.ponerIntervalo(intervalo);
    }
};

} // namespace

class PruebaRitmo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sinIntervaloCadaPeticionSePintaEnSeguida() {
        Escena e(0);
        for (int i = 1; i <= 3; ++i) {
            e.a->update();
            QApplication::processEvents();
            QCOMPARE(e.a->pintadas, i);
        }
    }

    // The first request after a quiet moment, and the other windows of the same
    // turn, are painted at once; a request inside the frame waits for its end and
    // comes with everything asked meanwhile, once.
    void unaPinturaPorCuadro() {
        Escena e(200);
        e.a->update();
        e.b->update();
        QApplication::processEvents();
        QCOMPARE(e.a->pintadas, 1);
        QCOMPARE(e.b->pintadas, 1);

        QElapsedTimer reloj;
        reloj.start();
        e.a->update(QRect(0, 0, 10, 10));
        QApplication::processEvents();
        e.a->update(QRect(50, 0, 10, 10));
        e.b->update();
        QApplication::processEvents();
        if (reloj.elapsed() < 150) { // a slow machine may already be past the frame
            QCOMPARE(e.a->pintadas, 1);
            QCOMPARE(e.b->pintadas, 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(e.a->pintadas, 2, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(e.b->pintadas, 2, 2000);
        QCOMPARE(e.a->ultima, QRegion(0, 0, 10, 10) + QRegion(50, 0, 10, 10));
        QTest::qWait(300);
        QCOMPARE(e.a->pintadas, 2);
        QCOMPARE(e.b->pintadas, 2);
    }

    void quitarElIntervaloPintaLoPendiente() {
        Escena e(10000);
        e.a->update();
        QApplication::processEvents();
        e.a->update();
        QApplication::processEvents();
        QCOMPARE(e.a->pintadas, 1);
        e.ritmo.ponerIntervalo(0);
        QApplication::processEvents();
        QCOMPARE(e.a->pintadas, 2);
    }

    void unaVentanaQueDesapareceMientrasEspera() {
        Escena e(100);
        e.a->update();
        QApplication::processEvents();
        e.b->update();
        e.a->update();
        QApplication::processEvents();
        e.b.reset();
        QTRY_COMPARE_WITH_TIMEOUT(e.a->pintadas, 2, 2000);
    }

    void intervaloDeLaPantalla() {
        const int ms = TRitmoPintado::intervaloDePantalla();
        QVERIFY2(ms >= 2 && ms <= 33, qPrintable(QString::number(ms)));
    }
};

PULSARO_TEST_MAIN(PruebaRitmo)
#include "test_ritmo.moc"
