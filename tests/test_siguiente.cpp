// The next-key guide and the talking drill as a learner uses them through the window
// set: off until turned on, kept with the learner's preferences, the outlines on the
// next key and finger (Shift, dead key then letter), the verdict marks untouched, the
// names said when a drill starts and after each keystroke.
#include "ComunVentanas.h"
#include "PruebaConAlumnos.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Final.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace teclas;

class TestSiguiente : public TPruebaConAlumnos {
    Q_OBJECT
    // A practice text with the given UTF-8 characters, loaded as the drill.
    QTemporaryDir dir;
    void practicar(const char* utf8) {
        const QString ruta = dir.filePath(QStringLiteral("p%1.txt").arg(++alumnos));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(utf8);
        f.close();
        pl->archivos.enqueue(ruta);
        v.Form1->CargarFichero1Click();
    }
    QString guiaDedos() {
        QString r = visible(v.Form4->guiaDedo) ? celda(v.Form4->guiaDedo->celda()) : QStringLiteral("-");
        if (visible(v.Form4->guiaModificador))
            r += " + " + celda(v.Form4->guiaModificador->celda());
        return r;
    }
    std::int32_t valor(const std::string& nombre, const char* opcion) {
        TRegistry r;
        if (!r.OpenKey(usuarios::claveUsuario(nombre), false))
            return -1;
        int tipo = 0;
        std::string datos;
        const bool hay = r.ReadRaw(opcion, tipo, datos);
        r.CloseKey();
        return hay ? std::int32_t(almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4))
                   : -1;
    }

private Q_SLOTS:
    void init() { crearVentanas(); }
    void cleanup() { destruirVentanas(); }

    // Two new items at the end of their menus, unchecked; a new learner has both off.
    void menusYValoresIniciales() {
        auto ultimo = [](QAction* a) {
            const QList<QAction*> items =
                a->associatedObjects().isEmpty()
                    ? QList<QAction*>{}
                    : qobject_cast<QMenu*>(a->associatedObjects().first())->actions();
            return items.isEmpty() ? nullptr : items.last();
        };
        QCOMPARE(v.Form1->GuiaSiguiente1->text(), QStringLiteral("Guía de la siguiente tecla"));
        QCOMPARE(v.Form1->DictarSiguiente1->text(), QStringLiteral("Dictar la siguiente tecla"));
        // "&Ver" ends with the guide, "Retirar la ayuda poco a poco", then the two layouts.
        QCOMPARE(ultimo(v.Form1->verdedos), v.Form1->TecladoLatinoamerica1);
        {
            const QList<QAction*> ver =
                qobject_cast<QMenu*>(v.Form1->verdedos->associatedObjects().first())->actions();
            QVERIFY(ver.indexOf(v.Form1->GuiaSiguiente1) > ver.indexOf(v.Form1->verdedos));
            QCOMPARE(ver.indexOf(v.Form1->RetirarAyuda1), ver.indexOf(v.Form1->GuiaSiguiente1) + 1);
            QCOMPARE(ver.indexOf(v.Form1->TecladoEspana1), ver.indexOf(v.Form1->GuiaSiguiente1) + 3);
        }
        QCOMPARE(ultimo(v.Form1->Desactivar2), v.Form1->DictarSiguiente1);
        QVERIFY(v.Form1->GuiaSiguiente1->isCheckable());
        QVERIFY(!v.Form1->GuiaSiguiente1->isChecked());
        QVERIFY(!v.Form1->DictarSiguiente1->isChecked());
        entrarNuevo();
        QVERIFY(!s().guiaSiguiente && !s().dictarSiguiente);
        teclear("c");
        QCOMPARE(guiaTeclado(), QStringLiteral("-"));
        QCOMPARE(guiaDedos(), QStringLiteral("-"));
        QVERIFY(sonidos->dictados.empty());
    }

    // Each option is saved with the preferences, read back at the next login, and a
    // learner from before the options (no values) or with a damaged one has them off.
    void guardadoPorAlumno_data() {
        QTest::addColumn<bool>("guia");
        QTest::addColumn<bool>("dictar");
        QTest::newRow("guía") << true << false;
        QTest::newRow("dictado") << false << true;
        QTest::newRow("las dos") << true << true;
    }
    void guardadoPorAlumno() {
        QFETCH(bool, guia);
        QFETCH(bool, dictar);
        const std::string uno = entrarNuevo();
        QCOMPARE(valor(uno, "guia siguiente"), 0);
        QCOMPARE(valor(uno, "dictar siguiente"), 0);
        if (guia)
            v.Form1->GuiaSiguiente1->trigger();
        if (dictar)
            v.Form1->DictarSiguiente1->trigger();
        QCOMPARE(v.Form1->GuiaSiguiente1->isChecked(), guia);
        QCOMPARE(v.Form1->DictarSiguiente1->isChecked(), dictar);
        QCOMPARE(valor(uno, "guia siguiente"), guia ? 1 : 0);
        QCOMPARE(valor(uno, "dictar siguiente"), dictar ? 1 : 0);
        // The seven first values are all still there, with their meaning.
        QCOMPARE(valor(uno, "sonido"), 1);
        QCOMPARE(valor(uno, "dificultad"), 2);

        // Another learner: off, and its own key is not given the first one's options.
        const std::string dos = entrarNuevo();
        QVERIFY(!s().guiaSiguiente && !s().dictarSiguiente);
        QVERIFY(!v.Form1->GuiaSiguiente1->isChecked() && !v.Form1->DictarSiguiente1->isChecked());
        QCOMPARE(valor(dos, "guia siguiente"), 0);
        entrar(uno);
        QCOMPARE(s().usuario, uno);
        QCOMPARE(s().guiaSiguiente, guia);
        QCOMPARE(s().dictarSiguiente, dictar);
        QCOMPARE(v.Form1->GuiaSiguiente1->isChecked(), guia);
        QCOMPARE(v.Form1->DictarSiguiente1->isChecked(), dictar);

        // The values taken away, or made a string: off, the login goes through.
        {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario(uno), false));
            r.WriteRaw("guia siguiente", almacen::tipoCadena, std::string("1\0", 2));
            r.WriteRaw("dictar siguiente", almacen::tipoBinario, std::string("\1", 1));
            r.CloseKey();
        }
        entrar(uno);
        QVERIFY(pl->errores.isEmpty());
        QCOMPARE(s().usuario, uno);
        QVERIFY(!s().guiaSiguiente && !s().dictarSiguiente);
        QVERIFY(!v.Form1->GuiaSiguiente1->isChecked());
    }

    // The outlines stand on the key and finger of the character the next keystroke is
    // judged against; a capital adds the other hand's Shift.
    void guiaEnUnEjercicio() {
        entrarNuevo();
        v.Form1->GuiaSiguiente1->trigger();
        QCOMPARE(guiaTeclado(), QStringLiteral("-")); // the welcome text awaits c, not a drill
        teclear("c");                                 // lesson 1: "asdfg ..."
        const TTecla* a = buscarTecla(0x41);
        QCOMPARE(guiaTeclado(), celda(a->celda));
        QCOMPARE(guiaDedos(), celda(lugarDedo(TDedo::meniqueIzquierdo)));
        teclear("a");
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x53)->celda));
        teclear("x"); // wrong: the guide goes on with the cursor
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x44)->celda));
        teclear("dfg");
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x20)->celda));
        // after g (left hand) the right thumb
        QCOMPARE(guiaDedos(), celda(lugarDedo(TDedo::pulgarDerecho)));

        practicar("Ñu");
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0xC0)->celda) + " + " + celda(celdaMayusculaIzquierda));
        QCOMPARE(guiaDedos(),
                 celda(lugarDedo(TDedo::meniqueDerecho)) + " + " + celda(lugarDedo(TDedo::meniqueIzquierdo)));
        // Turned off: the outlines go at once, and come back when turned on.
        v.Form1->GuiaSiguiente1->trigger();
        QCOMPARE(guiaTeclado(), QStringLiteral("-"));
        QCOMPARE(guiaDedos(), QStringLiteral("-"));
        v.Form1->GuiaSiguiente1->trigger();
        QVERIFY(guiaTeclado() != QStringLiteral("-"));
    }

    // While a key is held its verdict mark shows as always, on the key pressed,
    // and the outline stays on the next key; the release hides the mark only.
    void marcasDelVeredictoSiguen() {
        entrarNuevo();
        v.Form1->GuiaSiguiente1->trigger();
        teclear("c");
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QStringLiteral("a"));
        QApplication::sendEvent(v.Form1, &abajo);
        QVERIFY(visible(v.Form3->Shape1));
        QCOMPARE(celda(v.Form3->Shape1->celda()), celda(buscarTecla(0x41)->celda));
        QCOMPARE(v.Form3->Shape1->color(), s().colorBien);
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x53)->celda));
        QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QStringLiteral("a"));
        QApplication::sendEvent(v.Form1, &arriba);
        QVERIFY(!visible(v.Form3->Shape1));
        QVERIFY(!visible(v.Form4->Shape1));
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x53)->celda));
    }

    // An accented vowel: the dead key first, then (once it is down) the vowel.
    void teclaMuertaYVocal_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("despues");
        const QString aguda = celda(celdaAguda);
        QTest::newRow("á") << QStringLiteral("á") << aguda << celda(buscarTecla(0x41)->celda);
        QTest::newRow("É") << QStringLiteral("É") << aguda
                           << celda(buscarTecla(0x45)->celda) + " + " + celda(celdaMayusculaDerecha);
    }
    void teclaMuertaYVocal() {
        QFETCH(QString, texto);
        QFETCH(QString, primero);
        QFETCH(QString, despues);
        prepararTecladoDelIdioma(*v.Form1);

        entrarNuevo();
        v.Form1->GuiaSiguiente1->trigger();
        practicar((texto + "x").toUtf8().constData());
        QCOMPARE(guiaTeclado(), primero);
        QKeyEvent muerta(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, 48, 0xFE51, 0);
        QApplication::sendEvent(v.Form1, &muerta);
        QCOMPARE(guiaTeclado(), despues);
        // The keyboard goes elsewhere between the two keys: the dead key is dropped, and
        // so the guide shows it again.
        QFocusEvent fuera(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(v.Form1, &fuera);
        QCOMPARE(guiaTeclado(), primero);
        QApplication::sendEvent(v.Form1, &muerta);
        const bool mayuscula = texto == QStringLiteral("É");
        QKeyEvent vocal(QEvent::KeyPress, mayuscula ? Qt::Key_E : Qt::Key_A,
                        mayuscula ? Qt::ShiftModifier : Qt::NoModifier, mayuscula ? 26 : 38,
                        mayuscula ? 0x45 : 0x61, 0, mayuscula ? QStringLiteral("E") : QStringLiteral("a"));
        QApplication::sendEvent(v.Form1, &vocal);
        QCOMPARE(s().aciertosLeccion, 1);
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x58)->celda));
    }

    // No outline where no key is awaited: an introduction, the game, the end of a drill.
    void sinGuiaFueraDelEjercicio() {
        entrarNuevo();
        v.Form1->GuiaSiguiente1->trigger();
        practicar("ab");
        QVERIFY(guiaTeclado() != QStringLiteral("-"));
        v.Form1->Misiles1Click();
        QCOMPARE(guiaTeclado(), QStringLiteral("-"));
        v.Form2->pjuego->Button2Click();
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x41)->celda));
        teclear("ab ");                               // a file's text ends with a space
        QCOMPARE(guiaTeclado(), QStringLiteral("-")); // the next keystroke ends the drill
        teclear(" ");
        QVERIFY(v.Form7->isVisible());
        QCOMPARE(guiaTeclado(), QStringLiteral("-"));
        QCOMPARE(guiaDedos(), QStringLiteral("-"));
        v.Form7->Button2Click(); // the same file again
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x41)->celda));
        v.Form1->LeccinClick(3);
        QCOMPARE(guiaTeclado(), QStringLiteral("-"));
    }

    // The talking drill says the first character when a drill starts and the next one
    // after every keystroke; nothing in an introduction, the game or after the end.
    void dictado() {
        entrarNuevo();
        v.Form1->DictarSiguiente1->trigger();
        QVERIFY(sonidos->dictados.empty()); // the welcome text awaits c
        sonidos->reproducidos.clear();
        teclear("c");
        QCOMPARE(sonidos->dictados, std::vector<std::string>{"A"});
        teclear("ax");
        QCOMPARE(sonidos->dictados, (std::vector<std::string>{"A", "S", "D"}));
        // The key sounds stay as they were: the letter mode of a new learner.
        QCOMPARE(sonidos->reproducidos, (std::vector<std::string>{"C", "A", "X"}));
        sonidos->dictados.clear();
        practicar("1 B¿é"); // a file's text ends with a space
        teclear(cp("1 B¿é"));
        QCOMPARE(sonidos->dictados, (std::vector<std::string>{"UNO", "ESPACIO", "MAYUSCULA B",
                                                              "ABRE_INTERROGACION", "E_TILDE", "ESPACIO"}));
        sonidos->dictados.clear();
        teclear(" "); // the last character: nothing more is awaited
        QVERIFY(sonidos->dictados.empty());
        teclear(" ");
        QVERIFY(v.Form7->isVisible());
        QVERIFY(sonidos->dictados.empty());
        // Turned on in the middle of a drill, it says the key awaited at once.
        v.Form7->Button2Click();
        v.Form1->DictarSiguiente1->trigger(); // off
        sonidos->dictados.clear();
        teclear("1");
        QVERIFY(sonidos->dictados.empty());
        v.Form1->DictarSiguiente1->trigger(); // on
        QCOMPARE(sonidos->dictados, std::vector<std::string>{"ESPACIO"});
        v.Form1->Misiles1Click();
        teclear("a");
        QCOMPARE(sonidos->dictados.size(), size_t(1));
    }

    // With the key sounds off, a learner who has the dictation on still gets the
    // player loaded: the dictation speaks with the letter sounds.
    void dictadoSinSonidoDeTeclas() {
        const std::string nombre = entrarNuevo();
        v.Form1->Desactivar2->trigger();
        v.Form1->DictarSiguiente1->trigger();
        sonidos->preparados.clear();
        entrar(nombre);
        QCOMPARE(s().sonido, 0);
        QVERIFY(std::find(sonidos->preparados.begin(), sonidos->preparados.end(), 1) !=
                sonidos->preparados.end());
        teclear("c");
        QCOMPARE(sonidos->dictados.back(), std::string("A"));
        QVERIFY(sonidos->reproducidos.empty() || sonidos->reproducidos.back() != "A");
    }
};

PULSARO_TEST_MAIN(TestSiguiente)
#include "test_siguiente.moc"
