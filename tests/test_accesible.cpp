// What a screen reader gets from the windows, through Qt's accessibility interfaces
// (the ones AT-SPI reads): the exercise text as the focus while the main window holds
// its keys, a name for every toolbar button, each statistics figure with its caption,
// the game's controls; and the keyboard ways into the windows (F10, the game by Tab,
// Escape on the per-lesson statistics).
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Accesible.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Final.h"
#include "ventanas/users/Inicio.h"
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {
QString nombre(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QStringLiteral("(sin interfaz)");
}
QAccessible::State estado(QObject* o) { return QAccessible::queryAccessibleInterface(o)->state(); }
} // namespace

class TestAccesible : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;
    TSesion& s() { return v.Form1->sesion; }
    void sesionDeAlumno() {
        s().leccion = 3;
        s().tama = 12;
        s().colorBien = clAzul;
        s().colorMal = clRojo;
        s().colorFuente = clNegro;
        s().colorPanel = clBlanco;
        v.Form6->hide();
    }

private Q_SLOTS:
    void init() { crearVentanasDePrueba(v, pl, sonidos); }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    // While the main window has the keyboard and the text is shown, the text is what
    // has the focus for a screen reader; in the game, and when another window has the
    // keyboard, it is not.
    void textoComoFoco() {
        sesionDeAlumno();
        v.Form1->LeccinClick(3);
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());
        TControlTexto* texto = v.Form2->Memo1;
        QCOMPARE(nombre(texto), QStringLiteral("Texto del ejercicio"));
        QVERIFY(estado(texto).focused);
        QVERIFY(estado(texto).focusable);
        QVERIFY(!estado(v.Form1).focused);
        QAccessibleInterface* principal = QAccessible::queryAccessibleInterface(v.Form1);
        QVERIFY(principal->focusChild());
        QCOMPARE(principal->focusChild()->object(), static_cast<QObject*>(texto));
        v.Form1->Misiles1Click();
        QVERIFY(!estado(texto).focused);
        QVERIFY(estado(v.Form1).focused);
        v.Form2->pjuego->Button2Click();
        QTRY_VERIFY(v.Form1->hasFocus());
        QVERIFY(estado(texto).focused);
        v.Form1->acercadeClick();
        QTRY_VERIFY(!v.Form1->hasFocus());
        QVERIFY(!estado(texto).focused);
    }

    // Every toolbar button has a name: its hint, or for the view and sound buttons the
    // hint their state gives now (the tooltip still comes only with the mouse).
    void nombresDeLaBarra() {
        sesionDeAlumno();
        const QList<QToolButton*> botones =
            v.Form1->SpeedButton1->parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(botones.size(), 17);
        for (QToolButton* b : botones)
            QVERIFY2(!nombre(b).isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(nombre(v.Form1->SpeedButton1), QStringLiteral("Inicia nueva sesión"));
        QCOMPARE(nombre(v.Form1->SpeedButton7), QStringLiteral("Oculta el teclado virtual"));
        QVERIFY(v.Form1->SpeedButton7->toolTip().isEmpty());
        v.Form1->vertecladoClick();
        QCOMPARE(nombre(v.Form1->SpeedButton7), QStringLiteral("Muestra el teclado virtual"));
        v.Form5->close(); // its own close box: the mark stays, the name follows the window
        QCOMPARE(nombre(v.Form1->SpeedButton9), QStringLiteral("Muestra las estadisticas"));
        QCOMPARE(nombre(v.Form1->SpeedButton8), QStringLiteral("Oculta la posición de los dedos"));
        v.Form1->Activar1Click();
        QCOMPARE(nombre(v.Form1->SpeedButton15), QStringLiteral("Desactiva el sonido de la pulsación"));
        v.Form1->Desactivar2Click();
        QCOMPARE(nombre(v.Form1->SpeedButton16), QStringLiteral("Activa el sonido de la pulsación"));
        QVERIFY(v.Form1->SpeedButton16->toolTip().isEmpty());
    }

    // Each figure of the statistics is read with its caption, which also labels it.
    void cifrasConSuLeyenda_data() {
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("leido");
        QTest::newRow("egaciertos") << "egaciertos"
                                    << "Aciertos : 12";
        QTest::newRow("egerrores") << "egerrores"
                                   << "Errores : 3";
        QTest::newRow("egpulsaciones") << "egpulsaciones"
                                       << "Pulsaciones/Segundo : 2";
        QTest::newRow("egpuntuacion") << "egpuntuacion"
                                      << "Puntuación : 7,5";
        QTest::newRow("eaaciertos") << "eaaciertos"
                                    << "Aciertos : 4";
        QTest::newRow("eaerrores") << "eaerrores"
                                   << "Errores : 1";
        QTest::newRow("eapulsaciones") << "eapulsaciones"
                                       << "Pulsaciones/Segundo : 0";
        QTest::newRow("eapuntuacion") << "eapuntuacion"
                                      << "Puntuación : 6,66";
        QTest::newRow("Label9") << "Label9"
                                << "Lección 3";
    }
    void cifrasConSuLeyenda() {
        QFETCH(QString, cifra);
        QFETCH(QString, leido);
        sesionDeAlumno();
        s().aciertos = 12, s().errores = 3, s().pulsaciones = 2, s().puntuacion = 7.5f;
        s().aciertosLeccion = 4, s().erroresLeccion = 1, s().dificultad = 2;
        v.Form2->cargarIntroduccion(3);
        v.Form5->actualizarEstadisticas();
        TForm5* f = v.Form5;
        QLabel* const todas[] = {f->egaciertos,    f->egerrores,    f->egpulsaciones,
                                 f->egpuntuacion,  f->eaaciertos,   f->eaerrores,
                                 f->eapulsaciones, f->eapuntuacion, f->Label9};
        const QString nombres[] = {"egaciertos",    "egerrores",    "egpulsaciones",
                                   "egpuntuacion",  "eaaciertos",   "eaerrores",
                                   "eapulsaciones", "eapuntuacion", "Label9"};
        QLabel* l = nullptr;
        for (int i = 0; i < 9; ++i)
            if (nombres[i] == cifra)
                l = todas[i];
        QVERIFY(l);
        QCOMPARE(nombre(l), leido);
        if (cifra != QLatin1String("Label9")) {
            const auto rel = QAccessible::queryAccessibleInterface(l)->relations(QAccessible::Label);
            QCOMPARE(rel.size(), 1);
            QCOMPARE(rel.first().first->text(QAccessible::Name).trimmed(),
                     leido.section(QLatin1Char(':'), 0, 0) + ':');
        }
    }

    // The lesson number of the two results windows, the verdict, the game's controls.
    void otrosNombres() {
        sesionDeAlumno();
        s().leccion = 7;
        s().puntuacionLeccion = 8;
        v.Form7->mostrar();
        v.Form7->FormPaint();
        QCOMPARE(nombre(v.Form7->Label2), QStringLiteral("Lección 7"));
        QCOMPARE(nombre(v.Form7->Label1), QStringLiteral("Resultado"));
        v.Form7->Button2Click();
        v.Form1->Relativaacadaleccin1Click();
        QCOMPARE(nombre(v.Form10->Label5), QStringLiteral("Lección 0"));
        v.Form10->SpeedButton3Click();
        v.Form1->Misiles1Click();
        TPanelJuego* j = v.Form2->pjuego;
        QCOMPARE(nombre(j->Button1), QStringLiteral("Nuevo Juego"));
        QCOMPARE(nombre(j->Button2), QStringLiteral("Volver a las lecciones"));
        QCOMPARE(nombre(j->TrackBar1), QStringLiteral("Velocidad del juego"));
        QCOMPARE(nombre(j->Label2), QStringLiteral("Puntuación 0"));
        QCOMPARE(nombre(j->Memo2), QStringLiteral("Instrucciones"));
        QCOMPARE(nombre(j->Image2), QStringLiteral("Tanque 1"));
    }

    // The game without a mouse: Tab on the main window (where it types nothing the game
    // uses) takes the keyboard to "Nuevo Juego", Shift+Tab to the speed; during a drill
    // Tab stays a key of the drill.
    void juegoConTeclado() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        char c = 'c';
        v.Form1->FormKeyPress(v.Form1, c);
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());
        QTest::keyClick(v.Form1, Qt::Key_Tab);
        QCOMPARE(v.Form2->posicion, 2); // judged (wrong) as a drill key
        QVERIFY(v.Form1->hasFocus());
        v.Form1->Misiles1Click();
        QTest::keyClick(v.Form1, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v.Form2->pjuego->Button1));
        QTest::keyClick(v.Form2->pjuego->Button1, Qt::Key_Return);
        QVERIFY(v.Form2->pjuego->Timer1->isActive()); // "Nuevo Juego" pressed
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());
        QTest::keyClick(v.Form1, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v.Form2->pjuego->TrackBar1));
        QCOMPARE(v.Form2->posicion, 2);
    }

    // What a learner who cannot see hears, in order, with the dictation off and then
    // on: the welcome whole, the drill's start, the next key after each keystroke with
    // "Error" after a wrong one, the statistics on F2 and the figures at the end.
    void anunciosDelEjercicio() {
        sesionDeAlumno();
        QStringList oidos;
        accesible::escucharAnuncios([&](const QString& t) { oidos << t; });
        v.Form1->LeccinClick(1);
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());
        QTRY_COMPARE(oidos.size(), 1);
        QVERIFY(oidos[0].startsWith(QStringLiteral("Lección 1")));
        QVERIFY(oidos[0].endsWith(QStringLiteral("Pulsa la tecla c para continuar.")));
        oidos.clear();
        for (char c : {'c', 'a', 'x', 'd'}) {
            char k = c;
            v.Form1->FormKeyPress(v.Form1, k);
            QCoreApplication::processEvents();
        }
        const QStringList esperados = {
            QStringLiteral("Ejercicio: asdfg asdfg asdfg asdfg asdfg asdfg… Primera tecla: a."),
            QStringLiteral("s"), QStringLiteral("Error. d"), QStringLiteral("f")};
        QCOMPARE(oidos, esperados);
        oidos.clear();
        QAction* leer = v.Form1->LeerEstadisticas1;
        QCOMPARE(leer->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(leer->shortcutContext(), Qt::ApplicationShortcut);
        leer->trigger();
        QCOMPARE(oidos.size(), 1);
        QCOMPARE(oidos[0],
                 QStringLiteral("Lección 1. Actuales: Aciertos : 2, Errores : 1, Pulsaciones por segundo "
                                ": %1, Puntuación : %2. Globales: Aciertos : 2, Errores : 1, "
                                "Pulsaciones por segundo : %3, Puntuación : %4.")
                     .arg(v.Form5->eapulsaciones->text(), v.Form5->eapuntuacion->text(),
                          v.Form5->egpulsaciones->text(), v.Form5->egpuntuacion->text()));
        // With the dictation on, a right key's next key is the dictation's alone.
        oidos.clear();
        s().dictarSiguiente = true;
        char k = 'f';
        v.Form1->FormKeyPress(v.Form1, k);
        QCoreApplication::processEvents();
        QVERIFY(oidos.isEmpty());
        QCOMPARE(sonidos->dictados.back(), std::string("G"));
        k = 'x';
        v.Form1->FormKeyPress(v.Form1, k);
        QCoreApplication::processEvents();
        QCOMPARE(oidos, QStringList{QStringLiteral("Error. espacio")});
        accesible::escucharAnuncios({});
    }

    // Who says the next key, with "Dictar la siguiente tecla" on or off and a screen
    // reader listening or not: where the reader is handed the next key (at the drill's
    // start and after a wrong key, which it says as well) and listens, the dictation keeps
    // quiet; after a right key the dictation alone speaks; without a reader the dictation
    // speaks as ever. `antes` is typed first (c starts lesson 1's drill, asdfg asdfg...),
    // then `tecla`, whose turn is looked at.
    void turnoConElDictado_data() {
        QTest::addColumn<bool>("lector");
        QTest::addColumn<bool>("dictar");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<QStringList>("oido");     // handed to the screen reader
        QTest::addColumn<QStringList>("dictados"); // the dictation's names
        const QString comienzo =
            QStringLiteral("Ejercicio: asdfg asdfg asdfg asdfg asdfg asdfg… Primera tecla: a.");
        QTest::newRow("tecla errónea, con lector: habla el lector")
            << true << true << QStringLiteral("ca") << QStringLiteral("x")
            << QStringList{QStringLiteral("Error. d")} << QStringList{};
        QTest::newRow("tecla errónea, sin lector: habla el dictado")
            << false << true << QStringLiteral("ca") << QStringLiteral("x")
            << QStringList{QStringLiteral("Error. d")} << QStringList{QStringLiteral("D")};
        QTest::newRow("tecla errónea, con lector y sin dictado")
            << true << false << QStringLiteral("ca") << QStringLiteral("x")
            << QStringList{QStringLiteral("Error. d")} << QStringList{};
        QTest::newRow("dos errores seguidos, con lector")
            << true << true << QStringLiteral("cax") << QStringLiteral("x")
            << QStringList{QStringLiteral("Error. f")} << QStringList{};
        QTest::newRow("tecla correcta tras un error, con lector: habla el dictado")
            << true << true << QStringLiteral("cax") << QStringLiteral("d") << QStringList{}
            << QStringList{QStringLiteral("F")};
        QTest::newRow("tecla correcta, sin dictado: habla el lector")
            << true << false << QStringLiteral("ca") << QStringLiteral("s")
            << QStringList{QStringLiteral("d")} << QStringList{};
        QTest::newRow("al empezar, con lector")
            << true << true << QString() << QStringLiteral("c") << QStringList{comienzo} << QStringList{};
        QTest::newRow("al empezar, sin lector") << false << true << QString() << QStringLiteral("c")
                                                << QStringList{comienzo} << QStringList{QStringLiteral("A")};
    }
    void turnoConElDictado() {
        QFETCH(bool, lector);
        QFETCH(bool, dictar);
        QFETCH(QString, antes);
        QFETCH(QString, tecla);
        QFETCH(QStringList, oido);
        QFETCH(QStringList, dictados);
        sesionDeAlumno();
        pl->lector = lector;
        s().dictarSiguiente = dictar;
        QStringList oidos;
        accesible::escucharAnuncios([&](const QString& t) { oidos << t; });
        v.Form1->LeccinClick(1);
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());
        const auto pulsar = [this](const QString& teclas) {
            for (QChar c : teclas) {
                char k = char(c.toLatin1());
                v.Form1->FormKeyPress(v.Form1, k);
                QCoreApplication::processEvents();
            }
        };
        pulsar(antes);
        oidos.clear();
        const std::size_t dictadosAntes = sonidos->dictados.size();
        pulsar(tecla);
        QCOMPARE(oidos, oido);
        QStringList dichos;
        for (std::size_t i = dictadosAntes; i < sonidos->dictados.size(); ++i)
            dichos << QString::fromStdString(sonidos->dictados[i]);
        QCOMPARE(dichos, dictados);
        accesible::escucharAnuncios({});
    }

    // "Lección finalizada" is read with its figures and verdict once it is active.
    void anuncioDelFinal() {
        sesionDeAlumno();
        QStringList oidos;
        accesible::escucharAnuncios([&](const QString& t) { oidos << t; });
        s().aciertosLeccion = 40;
        s().erroresLeccion = 2;
        s().pulsacionesLeccion = 3;
        s().puntuacionLeccion = 9.0909f;
        v.Form7->mostrar();
        QTRY_COMPARE(oidos.size(), 1);
        QCOMPARE(oidos[0],
                 QStringLiteral("Lección finalizada. Aciertos : 40, Errores : 2, Pulsaciones por segundo : "
                                "3, Puntuación : 9,09. ") +
                     TForm7::textoSuperada);
        accesible::escucharAnuncios({});
    }

    // F10 opens the menu bar's first menu ("&Archivo").
    void f10() {
        sesionDeAlumno();
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->isActiveWindow());
        QAction* tecla = v.Form1->findChild<QAction*>(QStringLiteral("TeclaF10"));
        QVERIFY(tecla);
        QCOMPARE(tecla->shortcut(), QKeySequence(Qt::Key_F10));
        QCOMPARE(tecla->shortcutContext(), Qt::ApplicationShortcut);
        tecla->trigger();
        QMenu* archivo = v.Form1->findChild<QMenu*>(QStringLiteral("A1"));
        QTRY_VERIFY(archivo->isVisible());
        QCOMPARE(v.Form1->menuBar()->activeAction(), archivo->menuAction());
        archivo->hide();
    }

    // Escape closes the per-lesson statistics as "Cerrar ventana" does; the window
    // opens with the keyboard on its first button.
    void estadisticasDeLaLeccionConTeclado() {
        sesionDeAlumno();
        v.Form1->Globales1Click();
        QTRY_VERIFY(v.Form10->isActiveWindow());
        QCOMPARE(v.Form10->focusWidget(), static_cast<QWidget*>(v.Form10->SpeedButton1));
        QTest::keyClick(v.Form10->SpeedButton1, Qt::Key_Space);
        QCOMPARE(v.Form10->leccionMostrada, 4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(v.Form10->isHidden());
    }
};

PULSARO_TEST_MAIN(TestAccesible)
#include "test_accesible.moc"
