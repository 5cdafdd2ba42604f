// Where the five windows that stand together go on each kind of screen, with the frames
// a window manager draws: the classic arrangement wherever it fits, and in every case
// no two windows overlapping and none outside the available area.
#include "Comun.h"
#include "core/Colocacion.h"
#include <QCoreApplication>
#include <QtTest>

using namespace colocacion;
// Qt Test keeps column values in QVariant, so a type used in addColumn and QFETCH has to be
// declared as a metatype first.
Q_DECLARE_METATYPE(colocacion::TRect)
Q_DECLARE_METATYPE(colocacion::TMarcos)

namespace {
// Openbox's frames as measured on Debian: the sizeable windows have a thicker bottom edge.
constexpr TMarcos sinMarco{0, 0, 0, 0};
// The second number is the title bar and the last the bottom edge, so a client area 298 high takes
// 20 + 298 + 5 = 323 pixels on the screen.
constexpr TMarcos openboxSizeable{1, 20, 1, 5};
constexpr TMarcos openboxFija{1, 20, 1, 1};
constexpr TMarcos grueso{4, 30, 4, 4};

QString texto(const TRect& r) { return QString("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.ancho).arg(r.alto); }

// The screen always starts at 0,0 while the available area may not, which is how a panel is
// simulated. Two windows get the sizeable frame and three the fixed one.
TPantalla pantalla(int ancho, int alto, TRect area, TMarcos sizeable, TMarcos fija) {
    return {{0, 0, ancho, alto}, area, sizeable, sizeable, fija, fija, fija};
}
} // namespace

// Each row describes a screen, its available area and its frames; the layout computed from them is
// checked first against rules that hold for every screen, then, where the classic arrangement is
// expected, against its exact positions. Two further tests pin the frameless layout to literal
// coordinates and the clamping of a single window to an area.
class TestColocacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colocar_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<TRect>("area");
        QTest::addColumn<TMarcos>("sizeable");
        QTest::addColumn<TMarcos>("fija");
        QTest::addColumn<bool>("clasica");
        QTest::addColumn<double>("escala");
        auto fila = [](const char* n, int w, int h, TRect a, TMarcos s, TMarcos f, bool d, double e) {
            QTest::newRow(n) << w << h << a << s << f << d << e;
        };
        fila("1280x800 sin marcos", 1280, 800, {0, 0, 1280, 800}, sinMarco, sinMarco, true, 1);
        fila("1024x768 openbox", 1024, 768, {0, 0, 1024, 768}, openboxSizeable, openboxFija, true, 1);
        fila("1366x768 openbox", 1366, 768, {0, 0, 1366, 768}, openboxSizeable, openboxFija, true, 1);
        fila("1366x768 con panel arriba", 1366, 768, {0, 32, 1366, 736}, openboxSizeable, openboxFija, true,
             1);
        // At 2.25 the keyboard and hands, 411 and 370 wide at scale 1, take about 1757 of the 1920
        // pixels; at 2.5 they would need 1952.
        fila("1920x1080 openbox", 1920, 1080, {0, 0, 1920, 1080}, openboxSizeable, openboxFija, true, 2.25);
        fila("3840x2160 openbox", 3840, 2160, {0, 0, 3840, 2160}, openboxSizeable, openboxFija, true, 3);
        fila("1920x1080 sin marcos", 1920, 1080, {0, 0, 1920, 1080}, sinMarco, sinMarco, true, 2.25);
        // Too low for the classic arrangement: the exercise window's frame ends at 150 + 323 =
        // 473, and the keyboard's 20 + 143 + 1 = 164 more would reach 637.
        fila("1024x600", 1024, 600, {0, 0, 1024, 600}, openboxSizeable, openboxFija, false, 1);
        fila("800x600", 800, 600, {0, 0, 800, 600}, openboxSizeable, openboxFija, false, 1);
        // Side by side at full size the pair needs 781 pixels, more than 640; at 0.75 it needs
        // about 586.
        fila("640x480", 640, 480, {0, 0, 640, 480}, openboxSizeable, openboxFija, false, 0.75);
        // Here it is the width that fails. The classic arrangement leaves 256 pixels beside the
        // exercise window's client area; less the 4 at the edge and a statistics window of 243, 9
        // remain for the side edges of both frames. These take 16, Openbox's only 4.
        fila("1280x1024 marcos gruesos", 1280, 1024, {0, 0, 1280, 1024}, grueso, grueso, false, 1);
        fila("1366x768 panel a la izquierda", 1366, 768, {48, 0, 1318, 768}, openboxSizeable, openboxFija,
             true, 1);
    }
    void colocar() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(TRect, area);
        QFETCH(TMarcos, sizeable);
        QFETCH(TMarcos, fija);
        QFETCH(bool, clasica);
        QFETCH(double, escala);
        const TPantalla p = pantalla(ancho, alto, area, sizeable, fija);
        // The namespace is spelled out because inside this class the plain name finds the test
        // slot, not the function under test.
        const TColocacion c = colocacion::colocar(p);
        QCOMPARE(c.clasica, clasica);
        QVERIFY2(qAbs(c.escala - escala) < 0.01, qPrintable(QString::number(c.escala)));
        // The layout gives client rectangles; conMarco widens each by its own frame, and it is
        // these outer rectangles that must neither overlap nor leave the area. The order here
        // fixes the indices used below: 0 strip, 1 exercise, 2 keyboard, 3 hands, 4 statistics.
        const TRect fuera[5] = {conMarco(c.principal, p.principal), conMarco(c.ejercicio, p.ejercicio),
                                conMarco(c.teclado, p.teclado), conMarco(c.dedos, p.dedos),
                                conMarco(c.estadisticas, p.estadisticas)};
        const char* nombres[5] = {"principal", "ejercicio", "teclado", "dedos", "estadísticas"};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(fuera[i].x >= area.x && fuera[i].y >= area.y &&
                         fuera[i].x + fuera[i].ancho <= area.x + area.ancho &&
                         fuera[i].y + fuera[i].alto <= area.y + area.alto,
                     qPrintable(QString("%1 %2 fuera del área").arg(nombres[i], texto(fuera[i]))));
            for (int k = i + 1; k < 5; ++k) {
                // The comparisons are strict, so windows that share an edge do not count as
                // overlapping. The keyboard row depends on this, as it starts exactly where the
                // exercise window's frame ends.
                const bool juntas =
                    fuera[i].x < fuera[k].x + fuera[k].ancho && fuera[k].x < fuera[i].x + fuera[i].ancho &&
                    fuera[i].y < fuera[k].y + fuera[k].alto && fuera[k].y < fuera[i].y + fuera[i].alto;
                QVERIFY2(!juntas,
                         qPrintable(QString("%1 %2 y %3 %4 se solapan")
                                        .arg(nombres[i], texto(fuera[i]), nombres[k], texto(fuera[k]))));
            }
        }
        // The strip across the whole area; the statistics window as tall as the exercise
        // window, from the same top; the keyboard and the hands side by side on one row.
        QCOMPARE(fuera[0].x, area.x);
        QCOMPARE(fuera[0].ancho, area.ancho);
        QCOMPARE(c.principal.alto, altoTira);
        QCOMPARE(fuera[4].y, fuera[1].y);
        QCOMPARE(fuera[4].alto, fuera[1].alto);
        QCOMPARE(fuera[2].y, fuera[3].y);
        QCOMPARE(fuera[2].y, fuera[1].y + fuera[1].alto);
        // The expected scale is used, not the computed one, so the width must come out of rounding
        // that exact value: 411 at 2.25 is 924.75, hence 925.
        QCOMPARE(c.teclado.ancho, int(std::lround(anchoTeclado * escala)));
        if (clasica) {
            // The classic arrangement: the exercise window's frame at 150, 256 narrower than the area,
            // the statistics window 4 pixels from the edge, the pair centred.
            QCOMPARE(fuera[1].y, area.y + 150);
            QCOMPARE(fuera[1].x, area.x);
            // Positions are compared on the frame but this size on the client area, so the
            // exercise window's outer width is 256 less than the area plus its two side edges.
            QCOMPARE(c.ejercicio.ancho, area.ancho - 256);
            QCOMPARE(c.ejercicio.alto, 298);
            QCOMPARE(fuera[4].x + fuera[4].ancho, area.x + area.ancho - 4);
            // The pair is centred by outer widths, and the offsets returned count from the area's
            // left edge; without adding area.x the row with a panel on the left would fail.
            const TPar par = centrarPar(area.ancho, fuera[2].ancho, fuera[3].ancho, {0, fuera[2].ancho});
            QCOMPARE(fuera[2].x, area.x + par.teclado);
            QCOMPARE(fuera[3].x, area.x + par.dedos);
        }
    }

    // Without frames, on the screen the other tests use, the places are exactly those
    // the windows took at creation.
    void sinMarcosComoAlCrear() {
        const TColocacion c = colocacion::colocar(pantalla(1280, 800, {0, 0, 1280, 800}, sinMarco, sinMarco));
        QCOMPARE(texto(c.principal), QStringLiteral("0,0 1280x80"));
        QCOMPARE(texto(c.ejercicio), QStringLiteral("0,150 1024x298"));
        // From the right edge: 1280 - 4 - 243 = 1033.
        QCOMPARE(texto(c.estadisticas), QStringLiteral("1033,150 243x298"));
        // 1280 - 370 - 411 = 499, halved 249: keyboard at 247, hands at 1280 - 249 - 370 + 2
        QCOMPARE(texto(c.teclado), QStringLiteral("247,448 411x143"));
        QCOMPARE(texto(c.dedos), QStringLiteral("663,448 370x143"));
    }

    void dentroDelArea_data() {
        QTest::addColumn<TRect>("ventana");
        QTest::addColumn<TRect>("esperada");
        const TRect area{0, 0, 640, 480};
        Q_UNUSED(area);
        QTest::newRow("ya dentro") << TRect{10, 10, 100, 100} << TRect{10, 10, 100, 100};
        // The bottom edge is 170 + 310 = 480, exactly the area's limit, so the window stays where
        // it is.
        QTest::newRow("sale por abajo") << TRect{324, 170, 267, 310} << TRect{324, 170, 267, 310};
        QTest::newRow("sale por la derecha y abajo")
            << TRect{600, 400, 100, 100} << TRect{540, 380, 100, 100};
        QTest::newRow("antes del origen") << TRect{-20, -5, 100, 100} << TRect{0, 0, 100, 100};
        // A window that cannot fit keeps its size and goes to the origin. Aligning its right edge
        // would give x = 640 - 800 = -160 and hide its top left corner.
        QTest::newRow("mayor que el área") << TRect{50, 50, 800, 600} << TRect{0, 0, 800, 600};
    }
    void dentroDelArea() {
        QFETCH(TRect, ventana);
        QFETCH(TRect, esperada);
        // Comparing as text makes a failure print both rectangles.
        QCOMPARE(texto(colocacion::dentroDelArea(ventana, {0, 0, 640, 480})), texto(esperada));
    }
};

PULSARO_TEST_NUCLEO(TestColocacion)
#include "test_colocacion.moc"
