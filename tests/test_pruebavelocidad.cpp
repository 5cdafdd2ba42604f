// The timed test in the running window set: offered at the end of "Lecciones", its
// clock starts at the first key, it ends when the time (or the text) runs out, its
// attempt goes to the history as a test and no lesson record is touched, the result
// shows gross and net words per minute, and "Progreso" shows the tests as their own
// series with the best of them.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Prueba.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/PanelPrueba.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/Progreso.h"
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {
std::int32_t enteroDe(const std::string& clave, const char* nombre) {
    TRegistry r;
    if (!r.OpenKey(clave, false))
        return -1;
    const std::int32_t v = r.ReadInteger(nombre);
    r.CloseKey();
    return v;
}
std::string sinSaltos(std::string t) {
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n'; }), t.end());
    return t;
}
} // namespace

class TestPruebaVelocidad : public QObject {
    Q_OBJECT
    TVentanas v;
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    int alumnos = 0;

    TSesion& s() { return v.Form1->sesion; }
    std::string entrar(int leccion) {
        const std::string nombre = "alumno" + std::to_string(++alumnos);
        if (!usuarios::crearUsuario(nombre, "x"))
            return {};
        s().usuario = nombre;
        s().leccion = leccion;
        s().dificultad = 1;
        return nombre;
    }
    void tecla(char c) { v.Form1->FormKeyPress(v.Form1, c); }
    std::string texto() { return sinSaltos(v.Form2->Memo1->textoEjercicio()); }
    void empezar(int minutos, std::uint32_t semilla = 42) {
        v.Form1->PruebaVelocidadClick(minutos);
        QVERIFY(v.FormPrueba);
        v.FormPrueba->empezar(minutos, semilla);
    }

private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }
    void init() {
        grafico::usarRutas({QStringLiteral(PULSARO_MODULO_GRAFICO)});
        crearVentanasDePrueba(v, pl, sonidos);
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    // The last entry of "Lecciones", a menu of the three lengths.
    void menu() {
        QMenu* lecciones = v.Form1->menuBar()->findChild<QMenu*>(QStringLiteral("Lecciones1"));
        QVERIFY(lecciones);
        QCOMPARE(lecciones->actions().last()->menu(), v.Form1->PruebaVelocidad1);
        QCOMPARE(v.Form1->PruebaVelocidad1->title(), QStringLiteral("Prueba de velocidad"));
        QStringList textos;
        for (QAction* a : v.Form1->PruebaVelocidad1->actions())
            textos << a->text();
        QCOMPARE(textos, (QStringList{"&1 minuto", "&2 minutos", "&5 minutos"}));
    }

    void sinAlumno() {
        v.Form1->PruebaVelocidad1->actions().first()->trigger();
        QCOMPARE(pl->mensajes, QStringList{QStringLiteral(
                                   "Entra con tu nombre de usuario para hacer una prueba de velocidad.")});
        QCOMPARE(s().pruebaMinutos, 0);
    }

    // The same seed, the same text; the text only of the characters reached.
    void mismoTexto() {
        entrar(21);
        empezar(2, 7);
        const std::string a = texto();
        empezar(2, 7);
        QCOMPARE(texto(), a);
        const auto permitidos = velocidad::caracteresPermitidos(21);
        QVERIFY(!a.empty());
        for (char b : a)
            QVERIFY(permitidos[static_cast<unsigned char>(b)]);
        QCOMPARE(s().pruebaMinutos, 2);
        QVERIFY(!v.Form2->enIntroduccion);
    }

    // Early in the course no saying is made of the keys reached: the learner is told.
    void pocasTeclas() {
        entrar(3);
        empezar(1);
        QCOMPARE(pl->mensajes.size(), 2);
        QVERIFY(
            pl->mensajes[0].startsWith(QStringLiteral("Con las teclas de las lecciones que has alcanzado")));
        QCOMPARE(s().pruebaMinutos, 0);
    }

    // A minute: the clock waits for the first key; at the end the attempt is a test
    // of 60 seconds, the lesson record stays as it was, the result and "Progreso" show it.
    void unMinuto() {
        const std::string alumno = entrar(21);
        empezar(1);
        QVERIFY(!v.FormPrueba->reloj.isActive());
        const std::string t = texto();
        QVERIFY(t.size() >= velocidad::largoPara(1));
        // 250 keystrokes, the 10th and the 20th wrong.
        for (std::size_t i = 0; i < 250; ++i)
            tecla(i == 9 || i == 19 ? '#' : t[i]);
        QVERIFY(v.FormPrueba->reloj.isActive());
        QCOMPARE(v.FormPrueba->reloj.interval(), 60000);
        v.FormPrueba->terminarTras(60000);
        QVERIFY(!v.FormPrueba->reloj.isActive());
        QVERIFY(v.FormPrueba->isVisible());
        const auto hechos = intentos::leer(alumno);
        QCOMPARE(hechos.size(), std::size_t(1));
        QCOMPARE(hechos[0].origen, historial::TOrigen::prueba);
        QCOMPARE(hechos[0].segundos, 60);
        QCOMPARE(hechos[0].aciertos, 248);
        QCOMPARE(hechos[0].errores, 2);
        QCOMPARE(enteroDe(usuarios::claveLeccion(alumno, 21), "aciertos"), -1);
        QCOMPARE(v.FormPrueba->brutas->text(), QStringLiteral("Palabras por minuto: 50,0"));
        QCOMPARE(v.FormPrueba->netas->text(),
                 QStringLiteral("Palabras por minuto netas (sin los errores): 48,0"));
        QCOMPARE(v.FormPrueba->precision->text(), QStringLiteral("Precisión: 99,2 %"));
        QVERIFY2(v.FormPrueba->peores->text().startsWith(QStringLiteral("Teclas con más errores: ")),
                 qPrintable(v.FormPrueba->peores->text()));
        QCOMPARE(v.FormPrueba->mejor->text(), QStringLiteral("¡Es tu mejor prueba hasta ahora!"));
        QVERIFY(v.FormPrueba->windowModality() == Qt::ApplicationModal);
        // Keys typed on after the end are not judged.
        const std::int32_t antes = s().aciertosLeccion;
        tecla(t[250]);
        QCOMPARE(s().aciertosLeccion, antes);

        // "Progreso": the tests as an entry of their own, with the best of them.
        v.Form1->Progreso1Click();
        TFormProgreso* p = v.FormProgreso;
        QVERIFY(p);
        const int indice = p->filtro->findText(QStringLiteral("Pruebas de velocidad"));
        QVERIFY(indice > 0);
        p->elegirFiltro(indice);
        QVERIFY2(
            p->resumen->text().contains(QStringLiteral("Tu mejor prueba: 48,0 palabras por minuto netas")),
            qPrintable(p->resumen->text()));
        p->hide();

        // "Cerrar": back to the lesson's introduction.
        v.FormPrueba->cerrar->setEnabled(true);
        v.FormPrueba->cerrar->click();
        QVERIFY(!v.FormPrueba->isVisible());
        QVERIFY(v.Form2->enIntroduccion);
        QCOMPARE(s().pruebaMinutos, 0);
    }

    // A text typed to its end before the time: the test ends there, with its seconds.
    void textoAcabado() {
        const std::string alumno = entrar(21);
        empezar(1);
        const std::string t = texto();
        for (char c : t)
            tecla(c);
        QVERIFY(!v.FormPrueba->isVisible());
        tecla(' '); // the keystroke after the last character
        QVERIFY(v.FormPrueba->isVisible());
        const auto hechos = intentos::leer(alumno);
        QCOMPARE(hechos.size(), std::size_t(1));
        QCOMPARE(hechos[0].origen, historial::TOrigen::prueba);
        QVERIFY(hechos[0].segundos >= 1 && hechos[0].segundos <= 60);
        QCOMPARE(hechos[0].aciertos, int(t.size()));
        QVERIFY(v.FormPrueba->duracion->text().contains(QStringLiteral("terminaste el texto")));
    }

    // A test left for a lesson ends unsaved: its clock's end does nothing.
    void pruebaAbandonada() {
        const std::string alumno = entrar(21);
        empezar(5);
        const std::string t = texto();
        for (std::size_t i = 0; i < 20; ++i)
            tecla(t[i]);
        v.Form1->LeccinClick(4);
        QCOMPARE(s().pruebaMinutos, 0);
        v.FormPrueba->terminar();
        QVERIFY(!v.FormPrueba->isVisible());
        QVERIFY(intentos::leer(alumno).empty());
    }

    // A test that was never typed has no clock and nothing to save.
    void sinTeclas() {
        const std::string alumno = entrar(21);
        empezar(1);
        v.FormPrueba->terminarTras(60000);
        QVERIFY(!v.FormPrueba->isVisible());
        QVERIFY(intentos::leer(alumno).empty());
    }
};

PULSARO_TEST_MAIN(TestPruebaVelocidad)
#include "test_pruebavelocidad.moc"
