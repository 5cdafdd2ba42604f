// The learner's history in the running window set: a drill typed with known mistakes
// keeps its attempt and key figures; "Progreso" shows the pair, the rate, the chart's
// figures; the practice of weak keys runs through the engine, never overwrites a
// lesson record, and the lesson-finished window leads on sensibly after it; a damaged
// history stops neither the drill nor the course.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Debiles.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/EleccionTeclas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Final.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/MapaCalor.h"
#include "ventanas/stats/Progreso.h"
#include <QAbstractItemModel>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>

namespace {
QStringList textos(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}
std::int32_t enteroDe(const std::string& clave, const char* nombre) {
    TRegistry r;
    if (!r.OpenKey(clave, false))
        return -1;
    const std::int32_t v = r.ReadInteger(nombre);
    r.CloseKey();
    return v;
}
} // namespace

class TestProgreso : public QObject {
    Q_OBJECT
    TVentanas v;
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    int alumnos = 0;

    TSesion& s() { return v.Form1->sesion; }

    // A new learner logged in at lesson `leccion`, with a name of this test alone.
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
    // Types a text; at the positions of `cambios` the given character instead.
    void teclear(const std::string& texto, const std::map<std::size_t, char>& cambios = {}) {
        for (std::size_t i = 0; i < texto.size(); ++i) {
            const auto it = cambios.find(i);
            tecla(it != cambios.end() ? it->second : texto[i]);
        }
    }
    // Lesson 1 typed from its introduction with an r for each of the first five f's.
    void leccionUnoConErrores() {
        v.Form1->LeccinClick(1);
        tecla('c');
        const std::string& drill = ejercicioDe(1);
        std::map<std::size_t, char> cambios;
        for (std::size_t i = 0; i < drill.size() && cambios.size() < 5; ++i)
            if (drill[i] == 'f')
                cambios[i] = 'r';
        teclear(drill, cambios);
        tecla(' '); // the keystroke after the last character ends the drill
    }

private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }
    void init() {
        grafico::usarRutas({QStringLiteral(PULSARO_MODULO_GRAFICO)});
        crearVentanasDePrueba(v, pl, sonidos);
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    // New items at the end of the menus and a button after the first ones.
    void menusYBoton() {
        const QList<QAction*> estadisticas =
            v.Form1->Globales1->associatedObjects().isEmpty()
                ? QList<QAction*>()
                : qobject_cast<QMenu*>(v.Form1->Globales1->associatedObjects().first())->actions();
        QVERIFY(estadisticas.size() >= 3);
        // "Objetivos y tareas…" comes last, with F3; before it "Aula…", which only
        // teachers on a lab's server see.
        QCOMPARE(estadisticas.last(), v.Form1->Objetivos1);
        QCOMPARE(v.Form1->Objetivos1->text(), QStringLiteral("&Objetivos y tareas…"));
        QCOMPARE(v.Form1->Objetivos1->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(estadisticas[estadisticas.size() - 2], v.Form1->Aula1);
        QVERIFY(!v.Form1->Aula1->isVisible());
        QCOMPARE(estadisticas[estadisticas.size() - 3], v.Form1->Progreso1);
        QCOMPARE(v.Form1->Progreso1->text(), QStringLiteral("Progreso"));
        const QList<QAction*> lecciones =
            qobject_cast<QMenu*>(v.Form1->Leccin[20]->associatedObjects().first())->actions();
        // The practice, then the timed test after it.
        QCOMPARE(lecciones[lecciones.size() - 2], v.Form1->PracticaDebiles1);
        QCOMPARE(lecciones.last()->menu(), v.Form1->PruebaVelocidad1);
        QCOMPARE(v.Form1->PracticaDebiles1->text(), QStringLiteral("Práctica de teclas débiles"));
        QVERIFY(v.Form1->SpeedButton14->x() > v.Form1->SpeedButton5->x());
        QCOMPARE(v.Form1->SpeedButton5->x(), 13 * 24); // the first row is as it was
        QCOMPARE(v.Form1->SpeedButton14->toolTip(), QStringLiteral("Muestra tu progreso"));
    }

    // The heat map on the learner's keyboard: on the Latin American one the acute accent
    // is the key right of P, and { a key of its own.
    void mapaLatinoamericano() {
        historial::TCifras c;
        c.teclas[0xE1] = {30, 10, 0, 0}; // á
        c.teclas['{'] = {15, 5, 0, 0};
        TMapaCalor m;
        m.ponerCifras(c, TTeclado::latinoamerica);
        const QString latam = m.accessibleDescription();
        QVERIFY2(latam.contains(
                     QStringLiteral("tecla de acento ´ (á, é, í, ó, ú): 25,0 % de errores en 40 veces")),
                 qPrintable(latam));
        QVERIFY2(latam.contains(QStringLiteral(": 25,0 % de errores en 20 veces")), qPrintable(latam));
        m.ponerCifras(c, TTeclado::espana); // { is Alt Gr there: no key of its own counts it
        QVERIFY2(!m.accessibleDescription().contains(QStringLiteral("en 20 veces")),
                 qPrintable(m.accessibleDescription()));
        QVERIFY(!m.grab().isNull());
    }

    // A drill with known mistakes: one attempt, the key figures, and "Progreso"
    // showing the pair, the rate on the heat map and the chart's figures as a table.
    void ejercicioConErroresYProgreso() {
        const std::string alumno = entrar();
        leccionUnoConErrores();
        QVERIFY(v.Form7->isVisible());
        const auto hechos = intentos::leer(alumno);
        QCOMPARE(hechos.size(), std::size_t(1));
        QCOMPARE(hechos[0].origen, historial::TOrigen::leccion);
        QCOMPARE(hechos[0].leccion, 1);
        QCOMPARE(hechos[0].errores, 5);
        QCOMPARE(hechos[0].aciertos, int(ejercicioDe(1).size()) - 5);
        const historial::TCifras c = intentos::leerCifras(alumno);
        QCOMPARE(c.teclas['f'].errores, std::int64_t(5));
        QCOMPARE(c.teclas['f'].aciertos, std::int64_t(72));
        QCOMPARE(c.confusiones.at({'f', 'r'}), std::int64_t(5));
        QCOMPARE(enteroDe(usuarios::claveLeccion(alumno, 1), "errores"), 5);
        v.Form7->FormPaint();
        const QString pulsacionesFinal = v.Form7->Label5->text().section(QStringLiteral(": "), 1);
        const QString puntuacionFinal = v.Form7->Label6->text().section(QStringLiteral(": "), 1);
        v.Form7->Button1Click();

        v.Form1->Progreso1->trigger();
        TFormProgreso* p = v.FormProgreso;
        QVERIFY(p && p->isVisible());
        QCOMPARE(textos(p->confusiones).value(0), QStringLiteral("Pulsas r en lugar de f: 5 veces"));
        QCOMPARE(textos(p->errores).value(0), QStringLiteral("f: 6,5 % de 77 veces"));
        QVERIFY2(
            p->mapa->accessibleDescription().startsWith(QStringLiteral("f: 6,5 % de errores en 77 veces")),
            qPrintable(p->mapa->accessibleDescription()));
        QCOMPARE(p->tabla->model()->rowCount(), 1);
        QCOMPARE(p->tabla->model()->index(0, 2).data().toString(), QStringLiteral("Lección 1"));
        // The attempt's figures as "Lección finalizada" showed them, cut the same way.
        QCOMPARE(p->tabla->model()->index(0, 3).data().toString(), pulsacionesFinal);
        QCOMPARE(p->tabla->model()->index(0, 4).data().toString(), puntuacionFinal);
        QVERIFY(p->resumen->text().startsWith(QStringLiteral("Último intento (Lección 1)")));
        // A screen reader reads the summary's own words.
        QCOMPARE(QAccessible::queryAccessibleInterface(p->resumen)->text(QAccessible::Name),
                 p->resumen->text());
        QVERIFY(p->grafico->inherits("QChartView"));
        QVERIFY2(p->grafico->accessibleDescription().startsWith(QStringLiteral("1 intento.")),
                 qPrintable(p->grafico->accessibleDescription()));
        QCOMPARE(p->filtro->count(), 2);
        QCOMPARE(p->filtro->itemText(1), QStringLiteral("Lección 1"));
        QVERIFY(pl->mensajes.isEmpty());
    }

    // Sixty attempts on the test's 800 × 600 screen: the window fits it, nothing of it
    // beyond its edge, every column of the table within the table, and the table open
    // at the last attempt.
    void cabeYAbreEnElUltimo() {
        const std::string alumno = entrar();
        for (int k = 0; k < 60; ++k) {
            s().aciertosLeccion = 100 + k, s().erroresLeccion = 3, s().segundos = 60;
            s().pulsacionesLeccion = 1, s().puntuacionLeccion = 9.5f;
            s().practicaDebiles = k % 2 == 1;
            intentos::guardarFinal(s(), 1, intentos::intentoDe(s(), 1714550400 + k * 60, std::string()), {});
        }
        v.Form1->Progreso1->trigger();
        TFormProgreso* p = v.FormProgreso;
        QVERIFY(p->isVisible());
        QCoreApplication::processEvents();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(p->frameGeometry()), qPrintable(QStringLiteral("%1x%2 en %3x%4")
                                                                   .arg(p->frameGeometry().width())
                                                                   .arg(p->frameGeometry().height())
                                                                   .arg(area.width())
                                                                   .arg(area.height())));
        QVERIFY(p->rect().contains(
            p->cerrar->geometry().translated(p->cerrar->parentWidget()->mapTo(p, QPoint()))));
        int columnas = 0;
        for (int c = 0; c < p->tabla->model()->columnCount(); ++c)
            columnas += p->tabla->columnWidth(c);
        QVERIFY2(columnas <= p->tabla->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(columnas).arg(p->tabla->viewport()->width())));
        const QString nombre = QStringLiteral("Práctica de teclas débiles");
        QVERIFY(p->tabla->fontMetrics().horizontalAdvance(nombre) < p->tabla->columnWidth(2));
        QTRY_VERIFY(p->tabla->indexAt(QPoint(4, p->tabla->viewport()->height() - 4)).row() == 59 ||
                    p->tabla->indexAt(QPoint(4, p->tabla->viewport()->height() - 2)).row() == 59);
        QCOMPARE(p->tabla->currentIndex().row(), 59);
        (void)alumno;
    }

    // With no history yet: a clear question that offers the current lesson.
    // Without the chart's module the window still opens, says what is missing and keeps
    // every figure in the table and in the words a screen reader reads.
    void sinModuloDelGrafico() {
        grafico::usarRutas({QStringLiteral("/no/existe/pulsaro-grafico.so")});
        entrar();
        leccionUnoConErrores();
        v.Form7->Button1Click();
        v.Form1->Progreso1->trigger();
        TFormProgreso* p = v.FormProgreso;
        QVERIFY(p && p->isVisible());
        auto* aviso = qobject_cast<QLabel*>(p->grafico);
        QVERIFY(aviso);
        QVERIFY(aviso->text().contains(QStringLiteral("pulsaro-grafico.so")));
        QCOMPARE(p->tabla->model()->rowCount(), 1);
        QVERIFY(p->grafico->accessibleDescription().startsWith(QStringLiteral("1 intento.")));
        QVERIFY(pl->mensajes.isEmpty());
    }

    void practicaSinHistorial_data() {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("acepta la lección") << true;
        QTest::newRow("no la acepta") << false;
    }
    void practicaSinHistorial() {
        QFETCH(bool, acepta);
        entrar(3);
        v.Form2->cargarIntroduccion(0);
        pl->respuestas.enqueue(acepta);
        v.Form1->PracticaDebiles1->trigger();
        QCOMPARE(pl->preguntas.size(), 1);
        QVERIFY(pl->preguntas[0].startsWith(QStringLiteral("Todavía no hay historial de tus pulsaciones")));
        QVERIFY(pl->preguntas[0].endsWith(QStringLiteral("¿Quieres practicar ahora la lección 3?")));
        QVERIFY(!s().practicaDebiles);
        QCOMPARE(s().leccion, 3);
        QVERIFY(v.Form2->enIntroduccion);
        const std::string& mostrado = v.Form2->Memo1->textoEjercicio();
        QCOMPARE(mostrado.rfind(introduccionDe(3).substr(0, 20), 0) == 0, acepta);
    }

    // The practice: the same engine; its attempt in the history, the lesson record
    // untouched; "Repetir" makes a new practice, "Siguiente" goes back to the course.
    void practicaConHistorial() {
        const std::string alumno = entrar();
        leccionUnoConErrores();
        v.Form7->Button1Click(); // passed: lesson 2
        QCOMPARE(s().leccion, 2);
        const std::int32_t registro = enteroDe(usuarios::claveLeccion(alumno, 2), "aciertos");
        QCOMPARE(registro, -1); // lesson 2 never finished

        v.Form1->PracticaDebiles1->trigger();
        // The keys are chosen first (the weak ones already are): "&Practicar".
        QVERIFY(v.FormEleccion && v.FormEleccion->isVisible());
        v.FormEleccion->practicar->click();
        QVERIFY(pl->preguntas.isEmpty());
        QVERIFY(s().practicaDebiles);
        QVERIFY(!v.Form2->enIntroduccion);
        std::string drill = v.Form2->Memo1->textoEjercicio();
        drill.erase(std::remove_if(drill.begin(), drill.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    drill.end());
        const auto permitidos = debiles::caracteresAlcanzados(2);
        QVERIFY(drill.size() >= 300);
        for (char b : drill)
            QVERIFY(permitidos[static_cast<unsigned char>(b)]);
        teclear(drill);
        tecla(' ');
        QVERIFY(v.Form7->isVisible());
        QCOMPARE(enteroDe(usuarios::claveLeccion(alumno, 2), "aciertos"), -1);
        QCOMPARE(enteroDe(usuarios::claveLeccion(alumno, 1), "errores"), 5);
        auto hechos = intentos::leer(alumno);
        QCOMPARE(hechos.size(), std::size_t(2));
        QCOMPARE(hechos[1].origen, historial::TOrigen::debiles);
        QCOMPARE(hechos[1].aciertos, int(drill.size()));

        v.Form7->Button2Click(); // "&Repetir lección": a new practice drill, from the same choice
        QVERIFY(v.FormEleccion->isVisible());
        v.FormEleccion->practicar->click();
        QVERIFY(s().practicaDebiles);
        QCOMPARE(v.Form2->posicion, 1);
        QVERIFY(!v.Form2->enIntroduccion);
        drill = v.Form2->Memo1->textoEjercicio();
        drill.erase(std::remove_if(drill.begin(), drill.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    drill.end());
        teclear(drill);
        tecla(' ');
        v.Form7->Button1Click(); // "&Siguiente lección >>": back to the course, same lesson
        QCOMPARE(s().leccion, 2);
        QVERIFY(v.Form2->enIntroduccion);
        QCOMPARE(enteroDe(usuarios::claveUsuario(alumno), "leccion"), 2);
        QCOMPARE(intentos::leer(alumno).size(), std::size_t(3));
        // The next lesson drill is a lesson again.
        tecla('c');
        QVERIFY(!s().practicaDebiles);
    }

    // The certificate of the course: refused while a lesson is still to pass; once the
    // last one is passed, a PDF with the learner's name and the figures of that attempt.
    void certificado() {
        const std::string alumno = entrar();
        std::vector<historial::TIntento> hechos;
        for (int n = 1; n <= numeroLecciones; ++n) {
            historial::TIntento t;
            t.fecha = 1767225600 + n * 86400; // from 1 January 2026
            t.leccion = n;
            t.aciertos = 950;
            t.errores = 50;
            t.segundos = 60;
            t.superada = n != 7; // lesson 7 failed at first
            hechos.push_back(t);
        }
        TRegistry r;
        for (const auto& t : hechos)
            r.historial().agregarIntento(alumno, t);
        v.Form1->Progreso1->trigger();
        TFormProgreso* p = v.FormProgreso;
        QVERIFY(p && p->isVisible());
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("certificado.pdf"));
        p->pedirCertificado = [&](const QString&) { return ruta; };
        pl->mensajes.clear();
        p->certificadoClick();
        QCOMPARE(pl->mensajes.value(0),
                 QStringLiteral("El certificado llega cuando hayas superado las 20 lecciones del curso."));
        QVERIFY(!QFile::exists(ruta));

        historial::TIntento siete = hechos[6];
        siete.fecha = 1767225600 + 30 * 86400; // 31 January 2026
        siete.superada = true;
        siete.aciertos = 980;
        siete.errores = 20;
        r.historial().agregarIntento(alumno, siete);
        p->mostrar();
        pl->mensajes.clear();
        p->certificadoClick();
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("Certificado guardado en «%1».").arg(ruta));
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(30000));
        const QString t = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
        QVERIFY2(t.contains(QString::fromStdString(alumno)) && t.contains(QStringLiteral("200,0")) &&
                     t.contains(QStringLiteral("98,0 %")),
                 qPrintable(t));
    }

    // A damaged history: the drill ends, the record is written, the learner is told,
    // and "Progreso" says it cannot read the history instead of failing.
    void historialDanado() {
        const std::string alumno = entrar();
        {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &db);
            QCOMPARE(sqlite3_exec(db, "DROP TABLE intento", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        leccionUnoConErrores();
        QVERIFY(v.Form7->isVisible());
        QCOMPARE(enteroDe(usuarios::claveLeccion(alumno, 1), "errores"), 5);
        QCOMPARE(pl->mensajes.size(), 1);
        QVERIFY(pl->mensajes[0].contains(QStringLiteral("historial de progreso")));
        QVERIFY(pl->mensajes[0].contains(QStringLiteral("sí se ha guardado")));
        v.Form7->Button1Click();
        QCOMPARE(s().leccion, 2);
        v.Form1->Progreso1->trigger();
        QCOMPARE(pl->mensajes.size(), 2);
        QVERIFY(pl->mensajes[1].startsWith(QStringLiteral("No se puede leer el historial de progreso")));
        QVERIFY(!v.FormProgreso || !v.FormProgreso->isVisible());
        // The course goes on.
        tecla('c');
        QVERIFY(!v.Form2->enIntroduccion);
    }

    void sinAlumno() {
        v.Form1->Progreso1->trigger();
        v.Form1->PracticaDebiles1->trigger();
        QCOMPARE(pl->mensajes,
                 QStringList(
                     {QStringLiteral("Entra con tu nombre de usuario para ver tu progreso."),
                      QStringLiteral("Entra con tu nombre de usuario para practicar tus teclas débiles.")}));
    }
};

PULSARO_TEST_MAIN(TestProgreso)
#include "test_progreso.moc"
