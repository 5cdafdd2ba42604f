// Short daily sessions in the running window set: "Progreso" shows today's minutes
// against the daily goal and the days in a row, and keeps a new goal for the learner;
// a learner back after a week away is offered, at login, the lesson to review.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "lessons/Catalogo.h"
#include "users/Intentos.h"
#include "users/MetaAlumno.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Final.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/users/Inicio.h"
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

// Drives the windows with learners whose past is written beforehand. Each test creates its own
// learner, commits attempts to the history and only then clicks, because the windows show what is
// stored. Questions raised by the program end up in the list kept by pl, which answers them from a
// queue, so an answer has to be queued before the click that raises the question.
class TestConstanciaVentanas : public QObject {
    Q_OBJECT
    TVentanas v;
    // Both pointers are filled by crearVentanasDePrueba before each test and handed to
    // destruirVentanasDePrueba after it, so they hold only for the test that is running.
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;

    TSesion& s() { return v.Form1->sesion; }
    void tecla(char c) { v.Form1->FormKeyPress(v.Form1, c); }
    // A passed attempt of 300 seconds, the 5 minutes that metaEnProgreso expects to read in the
    // label. The date is in seconds since the epoch.
    historial::TIntento intento(int leccion, std::int64_t fecha) {
        historial::TIntento i;
        i.fecha = fecha;
        i.leccion = leccion;
        i.superada = true;
        i.segundos = 300;
        i.aciertos = 400;
        return i;
    }

private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }
    void init() {
        grafico::usarRutas({QStringLiteral(PULSARO_MODULO_GRAFICO)});
        crearVentanasDePrueba(v, pl, sonidos);
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    void metaEnProgreso() {
        QVERIFY(usuarios::crearUsuario("ana", "x"));
        s().usuario = "ana";
        s().leccion = 1;
        s().dificultad = 1;
        {
            TRegistry r;
            TRegistry::Transaccion t(r);
            r.historial().agregarIntento("ana", intento(1, QDateTime::currentSecsSinceEpoch()));
            t.confirmar();
        }
        v.Form1->Progreso1Click();
        TFormProgreso* p = v.FormProgreso;
        QCOMPARE(p->meta->value(), 15);
        QCOMPARE(p->constancia->text(),
                 QStringLiteral("Hoy llevas 5 de 15 minutos. Días seguidos cumpliendo la meta: 0."));
        // Changing the value is enough to store the goal and refresh the label. The same 5 minutes
        // now reach the goal, so the days in a row go from 0 to 1.
        p->meta->setValue(5);
        QCOMPARE(metaalumno::leer("ana"), 5);
        QCOMPARE(
            p->constancia->text(),
            QStringLiteral("Hoy llevas 5 de 5 minutos: meta cumplida. Días seguidos cumpliendo la meta: 1."));
    }

    void repasoAlEntrar_data() {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("acepta") << true;
        QTest::newRow("sigue donde estaba") << false;
    }
    void repasoAlEntrar() {
        QFETCH(bool, acepta);
        // One learner per row, so that the second row does not depend on the account or history
        // left by the first.
        const std::string alumno = acepta ? "luis" : "raul";
        QVERIFY(usuarios::crearUsuario(alumno, "x"));
        const std::int64_t hace10 = QDateTime::currentSecsSinceEpoch() - 10 * 86400;
        {
            historial::TCifras c;
            for (unsigned char b : ejercicioDe(1))
                c.teclas[b] = {100, 1, 0, 0};
            // Runs after the loop for lesson 1, so a key that both lessons share ends with 20 as
            // its second figure, not 1. Lesson 2 is the one the question must name.
            for (unsigned char b : ejercicioDe(2))
                c.teclas[b] = {100, 20, 0, 0};
            TRegistry r;
            TRegistry::Transaccion t(r);
            r.historial().agregarIntento(alumno, intento(1, hace10 - 86400));
            r.historial().agregarIntento(alumno, intento(2, hace10));
            r.historial().sumarCifras(alumno, c);
            t.confirmar();
        }
        {
            // Progress is stored through a separate session, so the lesson 3 expected after a
            // refusal has to come from the login reading it back.
            TSesion otra;
            otra.usuario = alumno;
            otra.leccion = 3;
            usuarios::guardarProgreso(otra);
        }
        pl->respuestas.enqueue(acepta);
        v.Form6->Edit1->setText(QString::fromStdString(alumno));
        v.Form6->Edit2->setText(QStringLiteral("x"));
        v.Form6->Button1Click();
        QCOMPARE(pl->preguntas.size(), 1);
        QVERIFY2(pl->preguntas[0].startsWith(QStringLiteral("Hace 10 días que no practicas")),
                 qPrintable(pl->preguntas[0]));
        QVERIFY(pl->preguntas[0].contains(QStringLiteral("la lección 2")));
        QCOMPARE(s().leccion, acepta ? 2 : 3);
        QVERIFY(v.Form2->enIntroduccion);
    }

    // Back the same week: nothing asked.
    void sinAusencia() {
        QVERIFY(usuarios::crearUsuario("eva", "x"));
        {
            TRegistry r;
            TRegistry::Transaccion t(r);
            r.historial().agregarIntento("eva", intento(1, QDateTime::currentSecsSinceEpoch() - 86400));
            t.confirmar();
        }
        v.Form6->Edit1->setText(QStringLiteral("eva"));
        v.Form6->Edit2->setText(QStringLiteral("x"));
        v.Form6->Button1Click();
        QVERIFY(pl->preguntas.isEmpty());
        // Shows that the login went through; a rejected one would also leave the list of questions
        // empty.
        QCOMPARE(s().usuario, std::string("eva"));
    }
};

PULSARO_TEST_MAIN(TestConstanciaVentanas)
#include "test_constanciaventanas.moc"
