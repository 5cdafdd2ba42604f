// The learner's keyboard layout through the window set: a new learner starts with the
// desktop's layout, "&Ver" switches it at once and keeps it with the preferences, a
// learner from before the choice has Spain's; the keyboard's captions, dead keys, marks
// and next-key guide, and the course texts that name a key, follow it.
#include "ComunVentanas.h"
#include "PruebaConAlumnos.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Teclas.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace teclas;
Q_DECLARE_METATYPE(TTeclado)

namespace {
QByteArray reglas(const char* distribucion) {
    return QByteArray("evdev") + '\0' + "pc105" + '\0' + distribucion + '\0' + '\0' + '\0';
}
} // namespace

class TestTeclados : public TPruebaConAlumnos {
    Q_OBJECT
    std::string guardado(const std::string& nombre) {
        TRegistry r;
        if (!r.OpenKey(usuarios::claveUsuario(nombre), false))
            return "?";
        int tipo = 0;
        std::string datos;
        const bool hay = r.ReadRaw("teclado", tipo, datos);
        return hay ? datos.substr(0, datos.find('\0')) : "-";
    }
    QString rotulo(int n) {
        QLabel* l = v.Form3->Label[n];
        return l && l->isVisibleTo(v.Form3) ? l->text() : QStringLiteral("-");
    }
    void abajo(quint16 vk, TShiftState shift = 0) { v.Form2->Memo1KeyDown(v.Form2, vk, shift); }
    void arriba(quint16 vk) { v.Form2->Memo1KeyUp(v.Form2, vk, 0); }

private Q_SLOTS:
    void init() { crearVentanas(); }
    void cleanup() { destruirVentanas(); }

    // The legend of each dead key on the keyboard picture, both layouts' pictures made:
    // its two accents, which stay the same however many legends were made after it.
    void leyendasMuertas_data() {
        QTest::addColumn<TTeclado>("teclado");
        QTest::addColumn<int>("vk");
        QTest::addColumn<QString>("leyenda");
        QTest::newRow("España, a la derecha de la P")
            << TTeclado::espana << int(VK_OEM_1) << QStringLiteral("` ^");
        QTest::newRow("España, a la derecha de la Ñ")
            << TTeclado::espana << int(VK_OEM_7) << QStringLiteral("´ ¨");
        QTest::newRow("Latinoamérica, a la derecha de la P")
            << TTeclado::latinoamerica << int(VK_OEM_1) << QStringLiteral("´ ¨");
    }
    void leyendasMuertas() {
        QFETCH(TTeclado, teclado);
        QFETCH(int, vk);
        QFETCH(QString, leyenda);
        TImagenTeclado::teclasDibujadas(TTeclado::espana);
        TImagenTeclado::teclasDibujadas(TTeclado::latinoamerica);
        QStringList vistas;
        for (const TImagenTeclado::Tecla& t : TImagenTeclado::teclasDibujadas(teclado))
            if (t.vk == vk && t.tipo == TImagenTeclado::Tipo::atenuada)
                vistas << QString::fromUtf8(t.leyenda);
        QCOMPARE(vistas, QStringList{leyenda});
    }

    // A new learner starts with the desktop's layout; only latam is the Latin American one.
    void nuevoSegunElEscritorio_data() {
        QTest::addColumn<QByteArray>("escritorio");
        QTest::addColumn<TTeclado>("teclado");
        QTest::newRow("latam") << reglas("latam") << TTeclado::latinoamerica;
        QTest::newRow("es") << reglas("es") << TTeclado::espana;
        QTest::newRow("us") << reglas("us") << TTeclado::espana;
        QTest::newRow("sin X") << QByteArray() << TTeclado::espana;
    }
    void nuevoSegunElEscritorio() {
        QFETCH(QByteArray, escritorio);
        QFETCH(TTeclado, teclado);
        pl->reglas = escritorio.toStdString();
        const std::string nombre = entrarNuevo();
        const bool latam = teclado == TTeclado::latinoamerica;
        QCOMPARE(s().teclado, teclado);
        QCOMPARE(guardado(nombre), std::string(latam ? "latam" : "es"));
        QCOMPARE(v.Form1->TecladoLatinoamerica1->isChecked(), latam);
        QCOMPARE(v.Form1->TecladoEspana1->isChecked(), !latam);
        QCOMPARE(rotulo(31), latam ? QStringLiteral("|") : QStringLiteral("º"));
        QCOMPARE(rotulo(etiquetaLlave), latam ? QStringLiteral("{") : QStringLiteral("-"));
        // The desktop changing later does not change the learner's choice.
        pl->reglas = reglas(latam ? "es" : "latam").toStdString();
        entrar(nombre);
        QCOMPARE(s().teclado, teclado);
    }

    // The menu switches at once, saved with the preferences; back to Spain's, everything
    // is as it always was.
    void cambioDesdeElMenu() {
        const std::string nombre = entrarNuevo();
        QCOMPARE(s().teclado, TTeclado::espana);
        QCOMPARE(v.Form1->TecladoEspana1->text(), QStringLiteral("Teclado: España"));
        QCOMPARE(v.Form1->TecladoLatinoamerica1->text(), QStringLiteral("Teclado: Latinoamérica"));
        v.Form1->TecladoLatinoamerica1->trigger();
        QCOMPARE(s().teclado, TTeclado::latinoamerica);
        QVERIFY(v.Form1->TecladoLatinoamerica1->isChecked() && !v.Form1->TecladoEspana1->isChecked());
        QCOMPARE(guardado(nombre), std::string("latam"));
        QCOMPARE(rotulo(43), QStringLiteral("¿"));
        QCOMPARE(rotulo(45), QStringLiteral("}"));
        QCOMPARE(v.Form3->teclado(), TTeclado::latinoamerica);
        // The learner's record is theirs whatever the keyboard: the progress and the
        // lesson records written before the switch are read after it.
        s().leccion = 5;
        v.Form1->guardarProgreso();
        usuarios::guardarLeccion(s(), 4);
        v.Form1->TecladoLatinoamerica1->trigger(); // the one already chosen: stays chosen
        QVERIFY(v.Form1->TecladoLatinoamerica1->isChecked() && !v.Form1->TecladoEspana1->isChecked());
        entrar(nombre);
        QCOMPARE(s().teclado, TTeclado::latinoamerica);
        QCOMPARE(s().leccion, 5);
        {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveLeccion(nombre, 4), false));
        }
        v.Form1->TecladoEspana1->trigger();
        QCOMPARE(guardado(nombre), std::string("es"));
        for (int n = 1; n <= numEtiquetas; ++n)
            QCOMPARE(rotulo(n), cp1252::aQString(std::string(1, teclas::rotulo(n, false))));
        QCOMPARE(rotulo(etiquetaLlave), QStringLiteral("-"));
        // The picture of Spain's keyboard: the two dead keys dimmed with their accents.
        QCOMPARE(TImagenTeclado::imagen(), TImagenTeclado::imagen(1.0, 1, TTeclado::espana));
        QVERIFY(TImagenTeclado::imagen(1.0, 1, TTeclado::latinoamerica) != TImagenTeclado::imagen());
    }

    // A learner from before the choice (no "teclado" value), or with a damaged one, has
    // Spain's keyboard whatever the desktop runs.
    void alumnoDeAntes_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("datos");
        QTest::newRow("sin valor") << -1 << QByteArray();
        QTest::newRow("número") << 4 << QByteArray("\1\0\0\0", 4);
        QTest::newRow("otro nombre") << 1 << QByteArray("ru\0", 3);
    }
    void alumnoDeAntes() {
        QFETCH(int, tipo);
        QFETCH(QByteArray, datos);
        pl->reglas = reglas("latam").toStdString();
        const std::string nuevo = entrarNuevo();
        // The same learner as an older version made it: every value but "teclado".
        const std::string nombre = "antes" + std::to_string(alumnos);
        {
            TRegistry origen, r;
            QVERIFY(origen.OpenKey(usuarios::claveUsuario(nuevo), false));
            QVERIFY(r.OpenKey(usuarios::claveUsuario(nombre), true));
            for (const std::string& n : origen.GetValueNames()) {
                int t = 0;
                std::string d;
                QVERIFY(origen.ReadRaw(n, t, d));
                if (n != "teclado")
                    r.WriteRaw(n, t, d);
            }
            if (tipo >= 0)
                r.WriteRaw("teclado", tipo, datos.toStdString());
        }
        entrar(nombre);
        QCOMPARE(s().teclado, TTeclado::espana);
        QVERIFY(pl->mensajes.isEmpty());
        QVERIFY(v.Form1->TecladoEspana1->isChecked());
    }

    // The marks follow the keys of the learner's layout: the key right of Ñ is a
    // character key on the Latin American keyboard (marked) and a dead key on Spain's
    // (the empty mark); Shift flips the captions of that layout.
    void marcasYRotulos() {
        entrarNuevo();
        v.Form1->TecladoLatinoamerica1->trigger();
        abajo(VK_OEM_7);
        QCOMPARE(celda(v.Form3->Shape1->celda()), celda(celdaAguda));
        QCOMPARE(celda(v.Form4->Shape1->celda()), celda(lugarDedo(TDedo::meniqueDerecho)));
        arriba(VK_OEM_7);
        abajo(VK_OEM_1); // the accent key right of P
        QCOMPARE(celda(v.Form3->Shape1->celda()), celda(marcaVacia));
        arriba(VK_OEM_1);
        abajo(VK_SHIFT, ssShift);
        QCOMPARE(rotulo(etiquetaLlave), QStringLiteral("["));
        QCOMPARE(rotulo(31), QStringLiteral("°"));
        QCOMPARE(rotulo(34), QStringLiteral("#"));
        QCOMPARE(rotulo(1), QStringLiteral("Q"));
        arriba(VK_SHIFT);
        QCOMPARE(rotulo(etiquetaLlave), QStringLiteral("{"));
        // Switched while the shifted set is on screen (Caps Lock): it stays shifted.
        abajo(VK_CAPITAL);
        arriba(VK_CAPITAL);
        v.Form1->TecladoEspana1->trigger();
        QCOMPARE(rotulo(31), QStringLiteral("ª"));
        QCOMPARE(rotulo(etiquetaLlave), QStringLiteral("-"));
        abajo(VK_OEM_7);
        QCOMPARE(celda(v.Form3->Shape1->celda()), celda(marcaVacia));
        arriba(VK_OEM_7);
    }

    // Lesson 13 on the Latin American keyboard: its introduction names the key right of
    // P, and the guide outlines that key for an accented vowel, then the vowel; the dead
    // key from that physical key composes, and the keystroke is judged right.
    void leccion13() {
        prepararTecladoDelIdioma(*v.Form1);
        pl->reglas = reglas("latam").toStdString();
        entrarNuevo();
        v.Form1->GuiaSiguiente1->trigger();
        v.Form1->LeccinClick(13);
        QVERIFY(v.Form2->enIntroduccion);
        QVERIFY(
            cp1252::aQString(v.Form2->Memo1->textoEjercicio()).contains(QStringLiteral("derecha de la p")));
        // Switching shows the other introduction at once.
        v.Form1->TecladoEspana1->trigger();
        QVERIFY(
            cp1252::aQString(v.Form2->Memo1->textoEjercicio()).contains(QStringLiteral("derecha de la ñ")));
        v.Form1->TecladoLatinoamerica1->trigger();
        QVERIFY(
            cp1252::aQString(v.Form2->Memo1->textoEjercicio()).contains(QStringLiteral("derecha de la p")));
        teclear("c");
        QVERIFY(!v.Form2->enIntroduccion);
        teclear(cp("Cami"));
        QCOMPARE(s().aciertosLeccion, 4);
        QCOMPARE(guiaTeclado(), celda(celdaGrave)); // ´ right of P
        QKeyEvent muerta(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, 34, 0xFE51, 0);
        QApplication::sendEvent(v.Form1, &muerta);
        QCOMPARE(guiaTeclado(), celda(buscarTecla(0x4F)->celda)); // then o
        QKeyEvent vocal(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, 32, 0x6F, 0, QStringLiteral("o"));
        QApplication::sendEvent(v.Form1, &vocal);
        QCOMPARE(s().aciertosLeccion, 5);
        QCOMPARE(s().erroresLeccion, 0);
    }

    // Lesson 18 on the Latin American keyboard: # for the Shift of 3, and the drill
    // that goes with it.
    void leccion18() {
        pl->reglas = reglas("latam").toStdString();
        entrarNuevo();
        v.Form1->LeccinClick(18);
        QVERIFY(cp1252::aQString(v.Form2->Memo1->textoEjercicio()).contains(QStringLiteral("! # $")));
        teclear("c");
        QCOMPARE(v.Form2->Memo1->textoEjercicio().substr(0, ejercicioDe(18, TTeclado::latinoamerica).size()),
                 ejercicioDe(18, TTeclado::latinoamerica));
    }
};

PULSARO_TEST_MAIN(TestTeclados)
#include "test_teclados.moc"
