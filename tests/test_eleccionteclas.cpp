// "Elegir las teclas" before a practice of weak keys, in the running window set: the
// weak keys checked and listed first, the confused pair named, any key added or taken
// away, the drill made of the choice, the same choice offered again.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "lessons/Catalogo.h"
#include "users/Intentos.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/EleccionTeclas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Final.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestEleccionTeclas : public QObject {
    Q_OBJECT
    TVentanas v;
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;

    TSesion& s() { return v.Form1->sesion; }
    void tecla(char c) { v.Form1->FormKeyPress(v.Form1, c); }
    // Lesson 1 with a d for each of the first eight f's, then on to lesson 2.
    void leccionUnoConErrores() {
        QVERIFY(usuarios::crearUsuario("alumno", "x"));
        s().usuario = "alumno";
        s().leccion = 1;
        s().dificultad = 1;
        v.Form1->LeccinClick(1);
        tecla('c');
        int cambios = 0;
        for (char c : ejercicioDe(1))
            tecla(c == 'f' && cambios++ < 8 ? 'd' : c);
        tecla(' ');
        v.Form7->Button1Click();
    }
    QListWidgetItem* item(const QString& texto) {
        const auto l = v.FormEleccion->lista->findItems(texto, Qt::MatchExactly);
        return l.isEmpty() ? nullptr : l.first();
    }
    std::string drill() {
        std::string t = v.Form2->Memo1->textoEjercicio();
        t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n'; }), t.end());
        return t;
    }

private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }
    void init() { crearVentanasDePrueba(v, pl, sonidos); }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    void eleccion() {
        leccionUnoConErrores();
        v.Form1->PracticaDebiles1->trigger();
        TFormEleccion* e = v.FormEleccion;
        QVERIFY(e && e->isVisible());
        QVERIFY(e->width() <= 800 && e->height() <= 600);
        QCOMPARE(e->lista->accessibleName(), QStringLiteral("Teclas que se practican"));
        // f, typed wrong eight times, is weak: checked and first.
        QCOMPARE(e->lista->item(0)->text(), QStringLiteral("f (débil)"));
        QCOMPARE(e->lista->item(0)->checkState(), Qt::Checked);
        QVERIFY(item(QStringLiteral("g")));
        QCOMPARE(item(QStringLiteral("g"))->checkState(), Qt::Unchecked);
        QVERIFY2(e->pares->text().contains(QStringLiteral("d en lugar de f")), qPrintable(e->pares->text()));

        // From the keyboard: the list has the focus, Space checks and unchecks its entry.
        QCOMPARE(e->lista->currentRow(), 0);
        QTest::keyClick(e->lista, Qt::Key_Space);
        QCOMPARE(e->lista->item(0)->checkState(), Qt::Unchecked);
        QTest::keyClick(e->lista, Qt::Key_Space);
        QCOMPARE(e->lista->item(0)->checkState(), Qt::Checked);

        // Nothing checked: told, and the window stays.
        for (int i = 0; i < e->lista->count(); ++i)
            e->lista->item(i)->setCheckState(Qt::Unchecked);
        e->practicar->click();
        QCOMPARE(pl->mensajes.size(), 1);
        QVERIFY(e->isVisible());

        // Only h: every word of the drill has an h.
        item(QStringLiteral("h"))->setCheckState(Qt::Checked);
        e->practicar->click();
        QVERIFY(!e->isVisible());
        QVERIFY(s().practicaDebiles);
        const std::string d = drill();
        QVERIFY(d.size() >= 300);
        std::size_t desde = 0;
        while (desde < d.size()) {
            std::size_t fin = d.find(' ', desde);
            if (fin == std::string::npos)
                fin = d.size();
            const std::string palabra = d.substr(desde, fin - desde);
            QVERIFY2(palabra.find('h') != std::string::npos, palabra.c_str());
            desde = fin + 1;
        }

        // The next practice offers the same choice.
        for (char c : d)
            tecla(c);
        tecla(' ');
        v.Form7->Button2Click();
        QVERIFY(e->isVisible());
        QCOMPARE(e->elegidas(), std::vector<unsigned char>{'h'});
        e->cancelar->click();
        QVERIFY(!e->isVisible());
    }
};

PULSARO_TEST_MAIN(TestEleccionTeclas)
#include "test_eleccionteclas.moc"
