// The statistics windows in the running window set: live figures and their colours,
// the lesson-finished verdict and its buttons, the per-lesson window over a real store.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Colores.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "users/Registro.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Final.h"
#include "ventanas/stats/Fondo.h"
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>

namespace {

// init puts this colour and mal into the session before a test runs, so the tests compare the
// labels with values they set themselves and don't depend on a default.
constexpr TColor bien = 0x008000;
constexpr TColor mal = 0x0000FF;

// Paints the window now, as the screen does when the window comes up or is uncovered.
bool pintar(QWidget* w) {
    // grab() renders the widget at once, so its paint code runs without waiting for the desktop to
    // expose the window. It would also render a hidden widget, which is why visibility is reported
    // separately and the callers wrap the result in QVERIFY.
    w->grab();
    return w->isVisible();
}

// Reads the text colour from the palette, not from painted pixels, so a label can be checked
// without being drawn.
TColor colorDe(const QWidget* w) { return deQColor(w->palette().color(QPalette::WindowText)); }

// Writes a results record under the given key with just the values named in nombres, so a test can
// build an incomplete record; figures whose names are left out of the list are ignored. The counts
// are stored as integers and the two rates as floats. A failed QVERIFY here leaves this helper
// only: the calling test is marked as failed but keeps running.
void escribirResultados(const std::string& clave, const std::vector<std::string>& nombres, int aciertos,
                        int errores, double pulsaciones, double puntuacion) {
    TRegistry r;
    QVERIFY(r.OpenKey(clave, true));
    for (const std::string& n : nombres) {
        if (n == "aciertos")
            r.WriteInteger(n, aciertos);
        if (n == "errores")
            r.WriteInteger(n, errores);
        if (n == "pulsaciones")
            r.WriteFloat(n, pulsaciones);
        if (n == "puntuacion")
            r.WriteFloat(n, puntuacion);
    }
    r.CloseKey();
}

// The names that make a complete record; registroIncompleto passes a shorter list instead.
const std::vector<std::string> cuatroValores{"puntuacion", "pulsaciones", "aciertos", "errores"};

} // namespace

// Drives the statistics windows through their own methods and buttons, or through key events, and
// checks labels, colours, focus and session figures. Every test gets its own window set from init
// and loses it in cleanup, so the session starts afresh and the expected averages can count on
// zero totals. Most tests write the session first and then ask a window to show it, because the
// windows take their figures from there.
class TestEstadisticas : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;

    // Returns a reference, so what a test assigns through it is what the windows read. The session
    // lives in Form1 and can be used only between init and cleanup.
    TSesion& s() { return v.Form1->sesion; }

private Q_SLOTS:
    void init() {
        crearVentanasDePrueba(v, pl, sonidos);
        // The session belongs to the window set, so these values can be set only once the set has
        // been created.
        s().colorBien = bien;
        s().colorMal = mal;
        s().dificultad = 1;
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    void creacion() {
        TForm5* f = v.Form5;
        QCOMPARE(f->windowTitle(), QStringLiteral("Estadísticas"));
        QCOMPARE(f->y(), v.Form2->y());
        QCOMPARE(f->height(), v.Form2->height());
        QVERIFY(!f->Timer1->isActive());
        // With an interval of 1000 ms a tick stands for one second, which is what reloj relies on
        // when it counts ticks as seconds.
        QCOMPARE(f->Timer1->interval(), 1000);
        // actualizarEstadisticas ran once: zeros everywhere.
        for (QLabel* l : {f->egaciertos, f->egerrores, f->egpuntuacion, f->egpulsaciones, f->eaaciertos,
                          f->eaerrores, f->eapulsaciones, f->eapuntuacion})
            QCOMPARE(l->text(), QStringLiteral("0"));
        for (QLabel* l : {f->Label1, f->Label2, f->Label3, f->Label4})
            QCOMPARE(colorDe(l), clNegro);
        QVERIFY(v.Form7->isHidden());
        QVERIFY(v.Form10->isHidden());
    }

    // The lesson score expected is 10 * hits / (hits + errors * difficulty). With 90 hits, 10
    // errors and difficulty 2 that is 900 / 110 = 8.18; with difficulty 3 it is 900 / 120 = 7.5.
    // The pass colour starts at exactly 5, as 10 hits and 5 errors at difficulty 2 show: 100 / 20
    // = 5.
    void cifrasEnVivo_data() {
        QTest::addColumn<int>("aciertosLeccion");
        QTest::addColumn<int>("erroresLeccion");
        QTest::addColumn<int>("dificultad");
        QTest::addColumn<float>("puntuacion");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("actualBien");
        QTest::addColumn<QString>("global");
        QTest::addColumn<bool>("globalBien");
        // No hits with some errors must give a plain 0, in the failing colour.
        QTest::newRow("errores antes del primer acierto")
            << 0 << 4 << 2 << 4.5f << "0" << false << "4,5" << false;
        QTest::newRow("sin errores") << 100 << 0 << 3 << 10.0f << "10" << true << "10" << true;
        QTest::newRow("justo 5") << 10 << 5 << 2 << 5.0f << "5" << true << "5" << true;
        QTest::newRow("normal 8,18") << 90 << 10 << 2 << 7.0f << "8,18" << true << "7" << true;
        QTest::newRow("global cientifica")
            << 90 << 10 << 3 << 0.00006103515625f << "7,5" << true << "6,10" << true;
    }
    // The running totals are set to figures unrelated to the lesson's, so a label filled from the
    // wrong block would show up. The global score is taken from the session as it stands, while
    // the lesson's is worked out from hits, errors and difficulty. Texts use a decimal comma.
    void cifrasEnVivo() {
        QFETCH(int, aciertosLeccion);
        QFETCH(int, erroresLeccion);
        QFETCH(int, dificultad);
        QFETCH(float, puntuacion);
        QFETCH(QString, actual);
        QFETCH(bool, actualBien);
        QFETCH(QString, global);
        QFETCH(bool, globalBien);
        s().aciertos = 1234;
        s().errores = 56;
        s().pulsaciones = 2.5f;
        s().puntuacion = puntuacion;
        s().aciertosLeccion = aciertosLeccion;
        s().erroresLeccion = erroresLeccion;
        s().dificultad = dificultad;
        s().pulsacionesLeccion = 3;
        TForm5* f = v.Form5;
        f->actualizarEstadisticas();
        QCOMPARE(f->egaciertos->text(), QStringLiteral("1234"));
        QCOMPARE(colorDe(f->egaciertos), bien);
        QCOMPARE(f->egerrores->text(), QStringLiteral("56"));
        QCOMPARE(colorDe(f->egerrores), mal);
        QCOMPARE(f->egpulsaciones->text(), QStringLiteral("2,5"));
        QCOMPARE(f->eaaciertos->text(), QString::number(aciertosLeccion));
        QCOMPARE(colorDe(f->eaaciertos), bien);
        QCOMPARE(f->eaerrores->text(), QString::number(erroresLeccion));
        QCOMPARE(colorDe(f->eaerrores), mal);
        QCOMPARE(f->eapulsaciones->text(), QStringLiteral("3"));
        QCOMPARE(f->eapuntuacion->text(), actual);
        QCOMPARE(colorDe(f->eapuntuacion), actualBien ? bien : mal);
        QCOMPARE(f->egpuntuacion->text(), global);
        QCOMPARE(colorDe(f->egpuntuacion), globalBien ? bien : mal);
    }

    // Emptying the lesson block changes the labels and not the session: the next refresh brings
    // the 9 hits back from there. Dashes are black, and the refresh has to restore the good and
    // bad colours too. The speed stays black, since it carries no verdict.
    void vaciarYVolver() {
        TForm5* f = v.Form5;
        s().aciertosLeccion = 9;
        s().erroresLeccion = 1;
        f->actualizarEstadisticas();
        f->vaciarLeccionActual();
        for (QLabel* l : {f->eaaciertos, f->eaerrores, f->eapuntuacion, f->eapulsaciones}) {
            QCOMPARE(l->text(), QStringLiteral("-"));
            QCOMPARE(colorDe(l), clNegro);
        }
        QCOMPARE(f->egaciertos->text(), QStringLiteral("0")); // the running block stays
        f->actualizarEstadisticas();
        QCOMPARE(f->eaaciertos->text(), QStringLiteral("9"));
        QCOMPARE(colorDe(f->eaaciertos), bien);
        QCOMPARE(colorDe(f->eaerrores), mal);
        QCOMPARE(colorDe(f->eapulsaciones), clNegro);
    }

    // Starting the clock twice and stopping it once must leave it stopped, so starts are not
    // counted. The ticks are then made by calling the handler directly, which keeps the test from
    // waiting for real seconds.
    void reloj() {
        TForm5* f = v.Form5;
        f->encenderReloj();
        QVERIFY(f->Timer1->isActive());
        f->encenderReloj();
        QVERIFY(f->Timer1->isActive());
        f->apagarReloj();
        QVERIFY(!f->Timer1->isActive());

        s().aciertosLeccion = 6;
        s().erroresLeccion = 1;
        // Three ticks make three seconds, and 6 hits over 3 seconds give the 2 expected below.
        f->Timer1Timer();
        f->Timer1Timer();
        f->Timer1Timer();
        QCOMPARE(s().segundos, 3);
        QCOMPARE(f->eapulsaciones->text(), QStringLiteral("2"));

        // During the game a tick changes nothing, and the emptied block stays empty.
        s().modoJuego = true;
        // The block is emptied by hand first, so that a tick which refreshed the labels during the
        // game would be caught by the dash turning back into 9.
        f->vaciarLeccionActual();
        f->Timer1Timer();
        QCOMPARE(s().segundos, 3);
        QCOMPARE(f->eaaciertos->text(), QStringLiteral("-"));
    }

    void ponerLeccion() {
        v.Form5->ponerLeccion(17);
        QCOMPARE(v.Form5->Label9->text(), QStringLiteral("17"));
    }

    // The backdrop is a picture with a light face of its own: a dark theme's window colour
    // does not reach it (the texts on it are black).
    void fondoConCaraPropia() {
        TForm5* f = v.Form5;
        // The sampled point lies 3 pixels in from the bottom right corner; a control moved over it
        // would make the comparison read that control instead of the backdrop.
        const QPoint abajo(f->width() - 3, f->height() - 3); // clear of the strip and the frames
        QCOMPARE(f->grab().toImage().pixelColor(abajo), caraDelFondo());
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        pal.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(pal);
        QCOMPARE(f->grab().toImage().pixelColor(abajo), caraDelFondo());
        QCOMPARE(f->Label5->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The palette belongs to the whole application and outlives this window set, so the
        // default one is put back for the tests that follow.
        QApplication::setPalette(QPalette());
    }

    // A key typed on this window counts for the exercise as if typed on the main one.
    void teclaReenviada() {
        s().leccion = 1;
        v.Form2->cargarIntroduccion(1);
        // The first key only leaves the introduction and is not counted; the second is the first
        // keystroke of the exercise.
        QTest::keyClick(v.Form5, Qt::Key_C, Qt::NoModifier);
        QVERIFY(!v.Form2->enIntroduccion);
        QTest::keyClick(v.Form5, Qt::Key_Q, Qt::NoModifier);
        // The sum is checked because it doesn't matter here whether Q was the right key, just that
        // it was counted once. The position goes from 1 to 2 in either case.
        QCOMPARE(s().aciertosLeccion + s().erroresLeccion, 1);
        QCOMPARE(v.Form2->posicion, 2);
    }

    // The score text is cut, not rounded: 4.9999 reads 4,99 and not 5. The verdict goes by the
    // number itself, so that row fails while exactly 5 passes.
    void veredicto_data() {
        QTest::addColumn<float>("puntuacion");
        QTest::addColumn<bool>("superada");
        QTest::addColumn<QString>("texto");
        QTest::newRow("justo 5") << 5.0f << true << "Puntuacion : 5";
        QTest::newRow("poco bajo 5") << 4.9999f << false << "Puntuacion : 4,99";
        QTest::newRow("10") << 10.0f << true << "Puntuacion : 10";
        QTest::newRow("0") << 0.0f << false << "Puntuacion : 0";
    }
    // Checks that the verdict text and the state of the next-lesson button agree, along with the
    // figures copied from the session.
    void veredicto() {
        QFETCH(float, puntuacion);
        QFETCH(bool, superada);
        QFETCH(QString, texto);
        s().leccion = 7;
        s().aciertosLeccion = 40;
        s().erroresLeccion = 3;
        s().pulsacionesLeccion = 2;
        s().puntuacionLeccion = puntuacion;
        TForm7* f = v.Form7;
        f->mostrar();
        QVERIFY(pintar(f));
        QCOMPARE(f->Label3->text(), QStringLiteral("Aciertos : 40"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Errores : 3"));
        QCOMPARE(f->Label5->text(), QStringLiteral("Pulsaciones/Segundo : 2"));
        QCOMPARE(f->Label6->text(), texto);
        QCOMPARE(f->Label2->text(), QStringLiteral("7"));
        QCOMPARE(f->Button1->isEnabled(), superada);
        QCOMPARE(f->Label1->toPlainText(), superada ? TForm7::textoSuperada : TForm7::textoNoSuperada);
    }

    // The exercise is folded once per showing, however often the window is painted.
    void acumulaUnaVezPorMuestra() {
        s().leccion = 3;
        s().puntuacion = 6;
        s().puntuacionLeccion = 8;
        s().pulsaciones = 2;
        s().pulsacionesLeccion = 4;
        TForm7* f = v.Form7;
        f->mostrar();
        QVERIFY(pintar(f));
        QVERIFY(pintar(f));
        f->hide();
        f->show();
        QVERIFY(pintar(f));
        QCOMPARE(s().puntuacion, 7.0f);
        QCOMPARE(s().pulsaciones, 3.0f);
        QCOMPARE(f->Label6->text(), QStringLiteral("Puntuacion : 8"));
        f->hide();
        f->mostrar();
        QVERIFY(pintar(f));
        QCOMPARE(s().puntuacion, 7.5f);
    }

    // The keyboard goes to "&Siguiente lección >>" when it is enabled, otherwise to
    // "&Repetir lección": also when an earlier failed attempt left it disabled.
    void focoTrasElVeredicto_data() {
        QTest::addColumn<QList<float>>("intentos"); // the scores of the drills, in turn
        QTest::addColumn<bool>("enSiguiente");
        QTest::newRow("superada") << QList<float>{8} << true;
        QTest::newRow("no superada") << QList<float>{3} << false;
        QTest::newRow("no superada y luego superada") << QList<float>{3, 8} << true;
        QTest::newRow("superada y luego no") << QList<float>{8, 3} << false;
        QTest::newRow("justo 5 tras un fallo") << QList<float>{4.9f, 5} << true;
    }
    // Plays the attempts one after another on the same window, because the state left by one
    // verdict is what could send the focus of the next to the wrong button.
    void focoTrasElVeredicto() {
        QFETCH(QList<float>, intentos);
        QFETCH(bool, enSiguiente);
        TForm7* f = v.Form7;
        s().leccion = 2;
        for (float p : intentos) {
            s().puntuacionLeccion = p;
            f->mostrar();
            QVERIFY(pintar(f));
            // The window stays up after the last attempt so its focus can be read. The last one is
            // recognised by its score, so a row must not repeat its final score earlier in the
            // list.
            if (p != intentos.last())
                f->hide();
        }
        QWidget* esperado = enSiguiente ? static_cast<QWidget*>(f->Button1) : f->Button2;
        QCOMPARE(f->focusWidget(), esperado);
        // The window's own focus widget is known at once, but the application's follows only when
        // the desktop activates the window, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), esperado);
        QCOMPARE(f->Button1->isEnabled(), enSiguiente);
    }

    // Keys that come within 600 ms of the window appearing (the learner still typing
    // past the drill's end) press no button, whichever key and whichever button; later
    // ones do. A key held since the drill (its auto-repeats) never does.
    void teclasTempranas_data() {
        // The rows at 599 and 600 ms fix the limit: at 600 the key already counts.
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("boton"); // 0 "&Siguiente lección >>" (passed), 1 "&Repetir lección"
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("pulsa");
        QTest::newRow("espacio al momento") << int(Qt::Key_Space) << 0 << qint64(0) << false;
        QTest::newRow("intro a los 599 ms") << int(Qt::Key_Return) << 0 << qint64(599) << false;
        QTest::newRow("intro en Repetir al momento") << int(Qt::Key_Enter) << 1 << qint64(0) << false;
        QTest::newRow("espacio a los 600 ms") << int(Qt::Key_Space) << 0 << qint64(600) << true;
        QTest::newRow("intro a los 2 s") << int(Qt::Key_Return) << 0 << qint64(2000) << true;
        QTest::newRow("intro en Repetir a los 700 ms") << int(Qt::Key_Enter) << 1 << qint64(700) << true;
    }
    // The score picks the button under test, since the focus follows the verdict: 8 passes and
    // focuses the next-lesson button, 2 fails and focuses the repeat one. Only an accepted key on
    // the former moves the lesson from 4 to 5.
    void teclasTempranas() {
        QFETCH(int, tecla);
        QFETCH(int, boton);
        QFETCH(qint64, ms);
        QFETCH(bool, pulsa);
        qint64 ahora = 1000;
        TForm7* f = v.Form7;
        // The window reads its time from this function, and the capture by reference lets the test
        // move that time by changing ahora, with no real waiting.
        f->reloj = [&ahora] { return ahora; };
        s().leccion = 4;
        s().puntuacionLeccion = boton == 0 ? 8 : 2;
        f->mostrar();
        QVERIFY(pintar(f));
        // Until the window is active the application may have no focus widget to send the key to.
        // The clock stays at 1000 meanwhile, so however long activation takes, it doesn't use up
        // any of the 600 ms.
        QTRY_VERIFY(f->isActiveWindow());
        ahora += ms;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
        QCOMPARE(f->isHidden(), pulsa);
        QCOMPARE(s().leccion, pulsa && boton == 0 ? 5 : 4);
        if (!pulsa) {
            // A key held since the drill repeats on its own: still nothing, however late.
            ahora += 5000;
            // The last argument marks the event as an auto-repeat. It comes well past the 600 ms,
            // so the delay can't be what stops it; the fresh press after it closes the window,
            // which shows that the early key didn't leave the buttons blocked.
            QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repetida);
            QVERIFY(f->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(f->isHidden());
        }
    }

    // With the desktop's repeats sent as presses alone, a key held since the drill (Enter,
    // here) is known by its key code: its presses press nothing until it has come up.
    void teclaSostenidaDesdeElEjercicio() {
        qint64 ahora = 1000;
        TForm7* f = v.Form7;
        f->reloj = [&ahora] { return ahora; };
        s().leccion = 4;
        s().puntuacionLeccion = 8;
        // Goes to the main window before the verdict appears, so the key is already down when
        // mostrar runs. The native code 36 is the same in all the events of this test and ties
        // them to one key.
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0xFF0D, 0,
                        QStringLiteral("\r"));
        QApplication::sendEvent(v.Form1, &abajo);
        f->mostrar();
        QTRY_VERIFY(f->isActiveWindow());
        // Moves past the 600 ms, so that the held key is the only reason left for the next press
        // to be ignored.
        ahora += 2000;
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0xFF0D, 0,
                           QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &repetida);
        QVERIFY(f->isVisible());
        QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, 0xFF0D, 0,
                         QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &arriba);
        // The same event as the ignored one, apart from the release that came in between; now it
        // presses the focused button and the lesson advances.
        QKeyEvent otra(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0xFF0D, 0, QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &otra);
        QVERIFY(f->isHidden());
        QCOMPARE(s().leccion, 5);
    }

    // The key mark and the finger mark of a key still held when the drill ends go with
    // the drill: the key's release will come to this window, not to the guide.
    void marcasQuitadas() {
        s().leccion = 1;
        s().puntuacionLeccion = 8;
        // Only the press is sent, with no release, so the key still counts as held when the
        // verdict comes up.
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QString());
        QApplication::sendEvent(v.Form1, &abajo);
        // isVisibleTo asks whether the mark would show if its window did, so the check doesn't
        // depend on the guide windows being on screen.
        QVERIFY(v.Form3->Shape1->isVisibleTo(v.Form3));
        QVERIFY(v.Form4->Shape1->isVisibleTo(v.Form4));
        v.Form7->mostrar();
        QVERIFY(!v.Form3->Shape1->isVisibleTo(v.Form3));
        QVERIFY(!v.Form4->Shape1->isVisibleTo(v.Form4));
    }

    // close() returns false when the window refuses the request. The learner leaves the verdict by
    // one of its buttons, which also decide what is loaded next.
    void noSeCierra() {
        s().puntuacionLeccion = 6;
        v.Form7->mostrar();
        QVERIFY(!v.Form7->close());
        QVERIFY(v.Form7->isVisible());
    }

    // After a practice file the lesson number stays at 5, as the drill just finished was not that
    // lesson. From 20 the number does go on to 21.
    void siguienteLeccion_data() {
        QTest::addColumn<bool>("fichero");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");
        QTest::newRow("leccion 5") << false << 5 << 6;
        QTest::newRow("pasada la 20") << false << 20 << 21;
        QTest::newRow("tras un fichero") << true << 5 << 5;
    }
    void siguienteLeccion() {
        QFETCH(bool, fichero);
        QFETCH(int, antes);
        QFETCH(int, despues);
        s().leccion = antes;
        s().practicaFichero = fichero;
        s().puntuacionLeccion = 8;
        v.Form7->mostrar();
        QVERIFY(pintar(v.Form7));
        v.Form7->Button1Click();
        QCOMPARE(s().leccion, despues);
        QVERIFY(v.Form7->isHidden());
        QVERIFY(v.Form2->enIntroduccion);
        // The total started at 0, so folding the 8 gives (0 + 8) / 2 = 4.
        QCOMPARE(s().puntuacion, 4.0f);
    }

    void repetirLeccion() {
        s().leccion = 4;
        s().puntuacionLeccion = 2;
        v.Form7->mostrar();
        v.Form7->Button2Click();
        QCOMPARE(s().leccion, 4);
        QVERIFY(v.Form7->isHidden());
        QVERIFY(v.Form2->enIntroduccion);
        // (0 + 2) / 2 = 1.
        QCOMPARE(s().puntuacion, 1.0f); // folded even without a paint in between
    }

    void repetirFichero() {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("practica.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("asdf\r\n");
        // Closing flushes the text to disk before the window reads the file by its path.
        f.close();
        s().leccion = 4;
        s().practicaFichero = true;
        v.Form1->dialogoabrir = ruta;
        // Set to the opposite of what is expected, so that the false found afterwards can only
        // come from loading the file.
        v.Form2->enIntroduccion = true;
        v.Form7->mostrar();
        v.Form7->Button2Click();
        QCOMPARE(s().leccion, 4);
        QVERIFY(!v.Form2->enIntroduccion);
        // Position 1 is the start of an exercise with nothing typed yet.
        QCOMPARE(v.Form2->posicion, 1);
        QVERIFY(v.Form7->isHidden());
    }

    // A practice file that has gone: the learner is told and lands on the lesson's introduction.
    void repetirFicheroPerdido() {
        s().leccion = 4;
        s().practicaFichero = true;
        v.Form1->dialogoabrir = QStringLiteral("/no/existe/practica.txt");
        // The opposite of the expected state again: the introduction has to be brought up by the
        // failed load.
        v.Form2->enIntroduccion = false;
        v.Form7->mostrar();
        v.Form7->Button2Click();
        QVERIFY(!pl->mensajes.isEmpty());
        QVERIFY(pl->mensajes.last().contains(QStringLiteral("practica.txt")));
        QVERIFY(v.Form2->enIntroduccion);
        QVERIFY(v.Form7->isHidden());
    }

    // Lesson 0 stands for the user's totals, read from the user's own key, and lesson N for its
    // leccionN subkey. The user name is put in lower case to form the key: Ana is stored under
    // ana.
    void estadisticasDeLeccion() {
        s().usuario = cp1252::deUtf8("Ana");
        escribirResultados("SOFTWARE\\Tavelko\\Pulsaro\\ana", cuatroValores, 1500, 120, 2.5, 6.25);
        // The values pass through float before being stored as doubles, so they carry float
        // precision; 90 / 110 * 10 still shows as 8,18.
        escribirResultados("SOFTWARE\\Tavelko\\Pulsaro\\ana\\leccion3", cuatroValores, 90, 10, double(3.0f),
                           double(float(90.0 / 110.0 * 10.0)));
        TForm10* f = v.Form10;
        f->mostrarLeccion(0);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowModality(), Qt::ApplicationModal);
        QCOMPARE(f->Label5->text(), QStringLiteral("0"));
        QCOMPARE(f->Label1->text(), QStringLiteral("Aciertos : 1500"));
        QCOMPARE(f->Label2->text(), QStringLiteral("Errores : 120"));
        QCOMPARE(f->Label3->text(), QStringLiteral("Pulsaciones/Segundo : 2,5"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Puntuación : 6,25"));
        // The previous button at 0 must do nothing.
        f->SpeedButton2Click();
        QCOMPARE(f->leccionMostrada, 0);

        f->mostrarLeccion(3);
        QCOMPARE(f->Label1->text(), QStringLiteral("Aciertos : 90"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Puntuación : 8,18"));

        // Lesson 4 has no record, so all four lines must say so and keep nothing of lesson 3.
        f->SpeedButton1Click();
        QCOMPARE(f->leccionMostrada, 4);
        QCOMPARE(f->Label5->text(), QStringLiteral("4"));
        QCOMPARE(f->Label1->text(), QStringLiteral("Aciertos : sin datos"));
        QCOMPARE(f->Label2->text(), QStringLiteral("Erroes : sin datos"));
        QCOMPARE(f->Label3->text(), QStringLiteral("Pulsaciones/Segundo : sin datos"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Puntuación : sin datos"));
        // Each line inside its frame (right edge at 256), the longest too; the buttons drawn as buttons.
        for (QLabel* l : {f->Label1, f->Label2, f->Label3, f->Label4})
            QVERIFY2(l->x() + l->fontMetrics().horizontalAdvance(l->text()) <= 254, qPrintable(l->text()));
        QVERIFY(!f->SpeedButton1->autoRaise());

        f->SpeedButton3Click();
        QVERIFY(f->isHidden());
        // Hiding the window leaves the lesson it was showing unchanged.
        QCOMPARE(f->leccionMostrada, 4);
    }

    // The next button stops at 20 and the previous one at 0. A window opened at 21 can't go
    // further up but can step back to 20.
    void limitesDeLosBotones_data() {
        QTest::addColumn<int>("desde");
        QTest::addColumn<bool>("siguiente");
        QTest::addColumn<int>("queda");
        QTest::newRow("19 siguiente") << 19 << true << 20;
        QTest::newRow("20 siguiente") << 20 << true << 20;
        QTest::newRow("21 siguiente") << 21 << true << 21;
        QTest::newRow("21 anterior") << 21 << false << 20;
        QTest::newRow("1 anterior") << 1 << false << 0;
        QTest::newRow("0 anterior") << 0 << false << 0;
    }
    // No results are stored for this user, so the buttons are also shown to work on lessons
    // without data.
    void limitesDeLosBotones() {
        QFETCH(int, desde);
        QFETCH(bool, siguiente);
        QFETCH(int, queda);
        s().usuario = cp1252::deUtf8("Ana");
        TForm10* f = v.Form10;
        f->mostrarLeccion(desde);
        if (siguiente)
            f->SpeedButton1Click();
        else
            f->SpeedButton2Click();
        QCOMPARE(f->leccionMostrada, queda);
        QCOMPARE(f->Label5->text(), QString::number(queda));
    }

    // A record that lacks a value: the labels read before it change, the rest keep their
    // text, and the failure goes on to the general error handler.
    void registroIncompleto() {
        s().usuario = cp1252::deUtf8("Bea");
        // The two zeros are never written, because their names are not in the list.
        escribirResultados("SOFTWARE\\Tavelko\\Pulsaro\\bea\\leccion2", {"aciertos", "errores"}, 33, 4, 0, 0);
        TForm10* f = v.Form10;
        // Showing a lesson without a record first fills the four lines with "sin datos", a known
        // text to recognise the untouched labels by.
        f->mostrarLeccion(5);
        // Hits and errors are read before the missing speed raises the exception, so their labels
        // already hold 33 and 4. The lesson number has changed by then too.
        QVERIFY_THROWS_EXCEPTION(ERegistryException, f->mostrarLeccion(2));
        QCOMPARE(f->Label5->text(), QStringLiteral("2"));
        QCOMPARE(f->Label1->text(), QStringLiteral("Aciertos : 33"));
        QCOMPARE(f->Label2->text(), QStringLiteral("Errores : 4"));
        QCOMPARE(f->Label3->text(), QStringLiteral("Pulsaciones/Segundo : sin datos"));
        QCOMPARE(f->Label4->text(), QStringLiteral("Puntuación : sin datos"));
    }

    // The store fails as the drill ends: the failure is shown, and the next keystroke
    // ends the drill again, so the result is kept once the store can be written.
    void finConAlmacenFallido() {
        auto teclear = [this](const std::string& texto) {
            for (char c : texto) {
                char k = c;
                v.Form1->FormKeyPress(v.Form1, k);
            }
        };
        s().usuario = cp1252::deUtf8("Ana");
        s().leccion = 1;
        v.Form2->cargarIntroduccion(1);
        // The c leaves the introduction, then the whole exercise is typed without a mistake. The
        // drill is not over yet: it takes one more key to end it.
        teclear("c");
        teclear(ejercicioDe(1));

        // Another hand on the store file refuses every new value for a moment.
        auto orden = [](const char* sql) {
            // Opens its own connection for each statement and closes it straight away, so no lock
            // is left on the store. SQLite wants the handle closed even when opening failed, so
            // the close is not conditional.
            sqlite3* db = nullptr;
            const QByteArray ruta = QFile::encodeName(TRegistry::rutaAlmacen());
            bool bien = sqlite3_open(ruta.constData(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return bien;
        };
        {
            TRegistry r; // the store file exists before the other hand opens it
            QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\ana", true));
            r.CloseKey();
        }
        // A trigger is kept in the database file, so it also acts on the program's own connection
        // until it is dropped. It aborts inserts into valor only, which leaves opening and
        // creating keys unaffected.
        QVERIFY(orden("CREATE TRIGGER lleno BEFORE INSERT ON valor BEGIN SELECT RAISE(ABORT, 'lleno'); END"));
        // The exception has to come out of the key handler, and the verdict must not appear for a
        // result that was not saved.
        QVERIFY_THROWS_EXCEPTION(ERegistryException, teclear("q"));
        QVERIFY(!v.Form7->isVisible());

        QVERIFY(orden("DROP TRIGGER lleno"));
        // Nothing is typed again but the ending key: the session still holds the finished drill.
        teclear("q");
        QVERIFY(v.Form7->isVisible());
        QVERIFY(!v.Form5->Timer1->isActive());
        // Neither q is in the counts, the failed one or the one that worked: they end the drill
        // and are not judged as keystrokes.
        QCOMPARE(s().aciertosLeccion, 461);
        QCOMPARE(s().erroresLeccion, 0);
        TRegistry r;
        // Opened without permission to create the key, so success here means the save itself made
        // it.
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\ana\\leccion1", false));
        QCOMPARE(r.ReadInteger("aciertos"), 461);
        r.CloseKey();
        teclear("q"); // the drill has ended: nothing moves
        QCOMPARE(s().erroresLeccion, 0);
    }
};

PULSARO_TEST_MAIN(TestEstadisticas)
#include "test_estadisticas.moc"
