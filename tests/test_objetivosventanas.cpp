// "Objetivos y tareas" as a learner of the machine's store uses it: reached by its menu
// item and F3, a goal added through the dialog's rule, the lesson-finished window's
// added line when a drill reaches it (read by the screen reader too, and only once),
// the goal then done with its certificate, and removed. Also the dialog itself.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Accesible.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Catalogo.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Tareas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/DialogoMeta.h"
#include "ventanas/stats/Final.h"
#include "ventanas/stats/Objetivos.h"
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using metas::TMeta;

Q_DECLARE_METATYPE(TMeta)

namespace {
TMeta lecciones(int desde, int hasta) {
    TMeta m;
    m.desde = desde;
    m.hasta = hasta;
    return m;
}
} // namespace

class TestObjetivosVentanas : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;
    QTemporaryDir tmp;

    TSesion& s() { return v.Form1->sesion; }
    void teclear(const std::string& texto) {
        for (char c : texto) {
            char k = c;
            v.Form1->FormKeyPress(v.Form1, k);
        }
    }
    // Lesson n typed through, right or with one error at its start.
    void hacerLeccion(int n, bool conError = false) {
        v.Form1->LeccinClick(n);
        teclear("c");
        if (conError)
            teclear("#");
        teclear(ejercicioDe(n));
        teclear("q");
        QVERIFY(v.Form7->isVisible());
    }
    TFormObjetivos* ventana() { return v.FormObjetivos; }
    QString celda(int fila, int columna) { return ventana()->tabla->item(fila, columna)->text(); }

private Q_SLOTS:
    void init() {
        crearVentanasDePrueba(v, pl, sonidos);
        static int n = 0;
        const std::string nombre = "Olga" + std::to_string(++n); // a learner of their own per test
        QVERIFY(usuarios::crearUsuario(nombre, "x"));
        sesionDePrueba(s(), 1);
        s().sonido = 0;
        s().usuario = nombre;
    }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    // The whole road: item and key, an empty list said, a goal added, reached by a
    // drill (the added line, heard once), done, its certificate, removed.
    void objetivoPropio() {
        QAction* item = v.Form1->Objetivos1;
        QCOMPARE(item->shortcutContext(), Qt::ApplicationShortcut);
        QStringList oidos;
        accesible::escucharAnuncios([&](const QString& t) { oidos << t; });
        item->trigger();
        QVERIFY(ventana() && ventana()->isVisible());
        QCOMPARE(ventana()->tabla->rowCount(), 0);
        QTRY_VERIFY(oidos.contains(
            QStringLiteral("Objetivos y tareas: ninguno todavía. Puedes añadir un objetivo tuyo.")));
        QCOMPARE(ventana()->tabla->accessibleName(), QStringLiteral("Tus objetivos y tareas"));

        ventana()->pedirMeta = [] { return std::optional<TMeta>(lecciones(1, 2)); };
        ventana()->anadir->click();
        QCOMPARE(ventana()->tabla->rowCount(), 1);
        QCOMPARE(celda(0, 0), QStringLiteral("Tú"));
        QCOMPARE(celda(0, 1), QStringLiteral("Superar las lecciones 1 a 2"));
        QCOMPARE(celda(0, 2), QStringLiteral("sin fecha"));
        QCOMPARE(celda(0, 3), QStringLiteral("Pendiente"));
        QCOMPARE(celda(0, 4), QStringLiteral("0 de 2 lecciones"));
        QCOMPARE(ventana()->tabla->item(0, 0)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral(
                     "Tu objetivo: Superar las lecciones 1 a 2, sin fecha. Pendiente, 0 de 2 lecciones"));
        // What a screen reader gets through the accessibility interface: the table's name,
        // the first cell read as the whole row, each button by its caption.
        QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(ventana()->tabla);
        QVERIFY(tabla && tabla->tableInterface());
        QCOMPARE(tabla->text(QAccessible::Name), QStringLiteral("Tus objetivos y tareas"));
        QAccessibleInterface* primera = tabla->tableInterface()->cellAt(0, 0);
        QVERIFY(primera);
        QCOMPARE(primera->text(QAccessible::Name),
                 QStringLiteral(
                     "Tu objetivo: Superar las lecciones 1 a 2, sin fecha. Pendiente, 0 de 2 lecciones"));
        QCOMPARE(QAccessible::queryAccessibleInterface(ventana()->anadir)->text(QAccessible::Name),
                 QStringLiteral("Añadir objetivo..."));
        ventana()->hide();

        // Lesson 1 reaches nothing yet; lesson 2 reaches the goal: the added line, and
        // the reader's text ends with it. The captions stay what they were.
        hacerLeccion(1);
        QVERIFY(!v.Form7->LabelMetas->isVisible());
        QVERIFY(!v.Form7->textoParaLector().contains(QStringLiteral("cumplido")));
        v.Form7->Button1Click();
        hacerLeccion(2);
        QVERIFY(v.Form7->LabelMetas->isVisible());
        QCOMPARE(v.Form7->LabelMetas->accessibleName(),
                 QStringLiteral("Cumplido: tu objetivo «Superar las lecciones 1 a 2»"));
        // Too long for the line: it says what was reached, whole, beside the strip.
        QCOMPARE(v.Form7->LabelMetas->text(), QStringLiteral("¡Objetivo cumplido!"));
        QVERIFY(v.Form7->LabelMetas->x() >= 68);
        QVERIFY(v.Form7->LabelMetas->fontMetrics().horizontalAdvance(v.Form7->LabelMetas->text()) <=
                v.Form7->LabelMetas->width());
        QVERIFY(v.Form7->textoParaLector().endsWith(
            TForm7::textoSuperada +
            QStringLiteral(" Has cumplido tu objetivo «Superar las lecciones 1 a 2».")));
        QCOMPARE(v.Form7->windowTitle(), QStringLiteral("Lección finalizada"));
        QTRY_VERIFY(std::any_of(oidos.begin(), oidos.end(), [](const QString& t) {
            return t.startsWith(QStringLiteral("Lección finalizada")) &&
                   t.contains(QStringLiteral("Has cumplido"));
        }));
        // Reached once: the same lesson again adds no line.
        v.Form7->Button2Click();
        hacerLeccion(2);
        QVERIFY(!v.Form7->LabelMetas->isVisible());
        v.Form7->hide();

        item->trigger();
        QCOMPARE(celda(0, 3), QStringLiteral("Hecha"));
        QCOMPARE(celda(0, 4), QStringLiteral("2 de 2 lecciones"));
        QTRY_VERIFY(oidos.contains(
            QStringLiteral("Objetivos y tareas: 1 en total: 1 hecho, 0 pendientes, 0 atrasados.")));
        accesible::escucharAnuncios({});

        const QString pdf = tmp.filePath(QStringLiteral("certificado.pdf"));
        ventana()->pedirCertificado = [&](const QString& propuesta) {
            return propuesta.startsWith(QStringLiteral("certificado-")) ? pdf : QString();
        };
        ventana()->certificado->click();
        QCOMPARE(pl->mensajes.last(), QStringLiteral("Certificado guardado en «%1».").arg(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {pdf, QStringLiteral("-")});
            QVERIFY(p.waitForFinished());
            const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
            QVERIFY2(texto.contains(QString::fromStdString(s().usuario)) &&
                         texto.contains(QStringLiteral("Superar las lecciones 1 a 2")),
                     qPrintable(texto));
        }

        // Removed once the learner says yes; a no keeps it.
        ventana()->quitar->click();
        QCOMPARE(ventana()->tabla->rowCount(), 1);
        pl->respuestas.enqueue(true);
        ventana()->quitar->click();
        QCOMPARE(ventana()->tabla->rowCount(), 0);
        QVERIFY(almacen::predeterminado().tareas()->objetivos(s().usuario).empty());
    }

    // A goal that is not done has no certificate yet; a goal the rule refuses is not kept.
    void sinHacerYNoValido() {
        v.Form1->Objetivos1->trigger();
        ventana()->pedirMeta = [] { return std::optional<TMeta>(lecciones(4, 3)); };
        ventana()->anadir->click();
        QCOMPARE(pl->mensajes.last(), QStringLiteral("La primera lección no puede ir después de la última."));
        QCOMPARE(ventana()->tabla->rowCount(), 0);
        ventana()->pedirMeta = [] { return std::optional<TMeta>(lecciones(3, 4)); };
        ventana()->anadir->click();
        ventana()->pedirCertificado = [](const QString&) -> QString {
            QTest::qFail("no se pide dónde", __FILE__, __LINE__);
            return {};
        };
        ventana()->certificado->click();
        QCOMPARE(pl->mensajes.last(), QStringLiteral("El certificado llega cuando esté hecha."));
        ventana()->pedirMeta = [] { return std::nullopt; }; // cancelled
        ventana()->anadir->click();
        QCOMPARE(ventana()->tabla->rowCount(), 1);
    }

    // Nobody logged in: nothing to read, and said.
    void sinUsuario() {
        s().usuario.clear();
        v.Form1->Objetivos1Click();
        QVERIFY(!ventana()->isVisible());
        QCOMPARE(pl->mensajes.last(),
                 QStringLiteral("Entra con tu nombre de usuario para ver tus objetivos y tareas."));
    }

    // The dialog gives the target its fields say, and keeps open on one the rule refuses.
    void dialogo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("lecciones") << 0 << "Superar las lecciones 3 a 5";
        QTest::newRow("velocidad en una lección")
            << 1 << "Lección 7: 2,5 palabras por minuto con un 95 % de aciertos";
        QTest::newRow("práctica de teclas débiles")
            << 2 << "Práctica de teclas débiles: 2,5 palabras por minuto con un 95 % de aciertos";
    }
    void dialogo() {
        QFETCH(int, tipo);
        QFETCH(QString, descripcion);
        TDialogoMeta d(nullptr, QStringLiteral("Nuevo objetivo"));
        QVERIFY(!d.para->isVisibleTo(&d));
        d.tipo->setCurrentIndex(tipo);
        d.desde->setValue(3);
        d.hasta->setValue(5);
        d.leccion->setValue(7);
        d.cifra->setValue(2.5);
        d.medida->setCurrentIndex(1);
        d.aciertos->setValue(95);
        QCOMPARE(d.desde->isEnabled(), tipo == 0);
        QCOMPARE(d.leccion->isEnabled(), tipo == 1);
        QCOMPARE(metas::descripcion(d.meta()), descripcion);
        QVERIFY(!d.meta().limite.isValid());
        d.conFecha->setChecked(true);
        d.fecha->setDate(QDate(2027, 3, 1));
        QCOMPARE(d.meta().limite, QDate(2027, 3, 1));
        // Back and forth: what poner() is given, meta() gives.
        TDialogoMeta otro(nullptr, QStringLiteral("Cambiar"),
                          {QStringLiteral("Clase 1ºA"), QStringLiteral("ana")});
        otro.poner(d.meta(), 1);
        QCOMPARE(otro.meta(), d.meta());
        QCOMPARE(otro.destino(), 1);
    }
    void dialogoRechaza() {
        TDialogoMeta d(nullptr, QStringLiteral("Nuevo objetivo"));
        d.desde->setValue(5);
        d.hasta->setValue(3);
        d.show();
        d.accept();
        QVERIFY(d.isVisible());
        QCOMPARE(d.aviso->text(), QStringLiteral("La primera lección no puede ir después de la última."));
        d.hasta->setValue(6);
        d.accept();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

PULSARO_TEST_MAIN(TestObjetivosVentanas)
#include "test_objetivosventanas.moc"
