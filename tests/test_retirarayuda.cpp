// "Retirar la ayuda poco a poco" in the running window set: the last item of "&Ver",
// off for every learner until turned on and kept per learner; with it on, a mastered
// key gets no mark on the keyboard and no outline from the next-key guide while the
// others still do; every finished drill goes into the rule's state in the store; a
// damaged state is told and starts again.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "lessons/Catalogo.h"
#include "users/AyudasAlumno.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

class TestRetirarAyuda : public QObject {
    Q_OBJECT
    TVentanas v;
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    int alumnos = 0;

    TSesion& s() { return v.Form1->sesion; }
    std::string entrar(int leccion = 1) {
        const std::string nombre = "alumno" + std::to_string(++alumnos);
        if (!usuarios::crearUsuario(nombre, "x"))
            return {};
        s().usuario = nombre;
        s().leccion = leccion;
        s().dificultad = 1;
        return nombre;
    }
    void tecla(char c) { v.Form1->FormKeyPress(v.Form1, c); }
    bool marcada(quint16 vk) {
        v.Form2->Memo1KeyDown(v.Form1, vk, 0);
        const bool visible = v.Form3->Shape1->isVisible();
        v.Form2->Memo1KeyUp(v.Form1, vk, 0);
        return visible;
    }
    // 'a' (lesson 1's first character) mastered: a state written as the drills leave it.
    void aDominada(const std::string& alumno) {
        ayudasalumno::guardarEstado(alumno, ayudas::estadoDe({{{'a', 60, 0, 60}}}));
    }

private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }
    void init() {
        crearVentanasDePrueba(v, pl, sonidos);
        v.Form3->show();
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    void menu() {
        QMenu* ver = v.Form1->menuBar()->findChild<QMenu*>(QStringLiteral("Ver1"));
        QVERIFY(ver);
        QCOMPARE(ver->actions().value(ver->actions().indexOf(v.Form1->GuiaSiguiente1) + 1),
                 v.Form1->RetirarAyuda1);
        QVERIFY(v.Form1->RetirarAyuda1->isCheckable());
        QVERIFY(!v.Form1->RetirarAyuda1->isChecked());
        v.Form1->RetirarAyuda1->trigger(); // nobody logged in
        QCOMPARE(pl->mensajes.size(), 1);
        QVERIFY(!v.Form1->RetirarAyuda1->isChecked());
    }

    // Off (as for every learner at first) everything is marked; on, the mastered key is not.
    void marcas_data() {
        QTest::addColumn<bool>("activa");
        QTest::newRow("desactivada") << false;
        QTest::newRow("activada") << true;
    }
    void marcas() {
        QFETCH(bool, activa);
        const std::string alumno = entrar();
        aDominada(alumno);
        s().guiaSiguiente = true;
        if (activa)
            v.Form1->RetirarAyuda1->trigger();
        QCOMPARE(v.Form1->RetirarAyuda1->isChecked(), activa);
        v.Form1->LeccinClick(1);
        tecla('c');
        QCOMPARE(ejercicioDe(1)[0], 'a');
        // The guide: nothing outlined for a, the next s is.
        QCOMPARE(v.Form2->guiaSiguiente.golpes > 0, !activa);
        tecla('a');
        QVERIFY(v.Form2->guiaSiguiente.golpes > 0);
        // The keyboard: the a key unmarked, the s key marked; the picture is the same.
        QCOMPARE(marcada(0x41), !activa);
        QVERIFY(marcada(0x53));
        QVERIFY(pl->mensajes.isEmpty());
    }

    // The option is the learner's: kept in the store, read back by a new session.
    void porAlumno() {
        const std::string alumno = entrar();
        v.Form1->RetirarAyuda1->trigger();
        QVERIFY(ayudasalumno::leer(alumno).activa);
        destruirVentanasDePrueba(v, pl, sonidos);
        crearVentanasDePrueba(v, pl, sonidos);
        s().usuario = alumno;
        Q_EMIT v.Form1->menuBar()->findChild<QMenu*>(QStringLiteral("Ver1"))->aboutToShow();
        QVERIFY(v.Form1->RetirarAyuda1->isChecked());
        entrar(); // another learner: off
        Q_EMIT v.Form1->menuBar()->findChild<QMenu*>(QStringLiteral("Ver1"))->aboutToShow();
        QVERIFY(!v.Form1->RetirarAyuda1->isChecked());
        v.Form1->RetirarAyuda1->trigger();
        v.Form1->RetirarAyuda1->trigger();
        QVERIFY(!ayudasalumno::leer(s().usuario).activa);
    }

    // With the option on every finished drill goes into the state; a learner who never
    // turned it on has no such value.
    void finDeEjercicio() {
        const std::string otro = entrar();
        v.Form1->LeccinClick(1);
        tecla('c');
        for (char c : ejercicioDe(1))
            tecla(c);
        tecla(' ');
        {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario(otro), false));
            int tipo = 0;
            std::string datos;
            QVERIFY(!r.ReadRaw("ayudas teclas", tipo, datos));
            QVERIFY(!r.ReadRaw("retirar ayuda", tipo, datos));
            r.CloseKey();
        }
        const std::string alumno = entrar();
        v.Form1->RetirarAyuda1->trigger();
        v.Form1->LeccinClick(1);
        tecla('c');
        for (char c : ejercicioDe(1))
            tecla(c);
        tecla(' ');
        const ayudas::TEstado e = ayudasalumno::leer(alumno).estado;
        QCOMPARE(e.caracteres['a'].usadas, std::uint8_t(1));
        QVERIFY(e.caracteres['a'].racha > 40);
        QVERIFY(e.caracteres['a'].retirada);
    }

    // A damaged state: told once, the aids mark everything again, nothing else lost.
    void estadoDanado() {
        const std::string alumno = entrar();
        {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario(alumno), false));
            r.WriteBinaryData("ayudas teclas", "basura", 6);
            r.WriteInteger("retirar ayuda", 1);
            r.CloseKey();
        }
        v.Form1->LeccinClick(1);
        tecla('c');
        QCOMPARE(pl->mensajes.size(), 1);
        QVERIFY(pl->mensajes[0].contains(QStringLiteral("estaba dañado")));
        QVERIFY(v.Form2->ayudas.activa());
        QVERIFY(marcada(0x41));
        v.Form1->LeccinClick(1);
        tecla('c');
        QCOMPARE(pl->mensajes.size(), 1); // once
    }
};

PULSARO_TEST_MAIN(TestRetirarAyuda)
#include "test_retirarayuda.moc"
