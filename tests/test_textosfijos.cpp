// The fixed texts of the windows stay whole on the desktop's own sans type, which is
// wider than the type their places were drawn for: no line cut off at the bottom
// or the side of its area.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Acerca.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Sonidos.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Final.h"
#include "ventanas/users/Inicio.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QtTest>

class TestTextosFijos : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;

    QPlainTextEdit* area(const QString& nombre) {
        if (nombre == QLatin1String("acerca"))
            return v.Form8->Memo1;
        if (nombre == QLatin1String("inicio"))
            return v.Form6->Memo1;
        return v.Form2->pjuego->Memo2;
    }

private Q_SLOTS:
    void init() { crearVentanasDePrueba(v, pl, sonidos); }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    void cabeEnteroEnSuArea_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("Acerca de...") << QStringLiteral("acerca");
        QTest::newRow("Inicio de Sesión") << QStringLiteral("inicio");
        QTest::newRow("instrucciones del juego") << QStringLiteral("juego");
    }
    void cabeEnteroEnSuArea() {
        QFETCH(QString, nombre);
        QPlainTextEdit* e = area(nombre);
        e->window()->show();
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e->window()));
        QVERIFY(!e->toPlainText().isEmpty());
        // The last line's bottom inside the area: nothing hidden under what follows it.
        QTextCursor fin(e->document());
        fin.movePosition(QTextCursor::End);
        QVERIFY2(e->cursorRect(fin).bottom() <= e->viewport()->height(),
                 qPrintable(QStringLiteral("la última línea acaba en %1, el área mide %2")
                                .arg(e->cursorRect(fin).bottom())
                                .arg(e->viewport()->height())));
        // No line wider than the area (an area that does not wrap would cut it).
        QCOMPARE(e->horizontalScrollBar()->maximum(), 0);
    }

    // A caption needs the style's margins on both sides besides its own width.
    void botonMuestraSuTextoEntero_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("Siguiente lección") << QStringLiteral("final1");
        QTest::newRow("Repetir lección") << QStringLiteral("final2");
        QTest::newRow("Volver a las lecciones") << QStringLiteral("juego2");
    }
    void botonMuestraSuTextoEntero() {
        QFETCH(QString, nombre);
        QPushButton* b = nombre == QLatin1String("final1")   ? v.Form7->Button1
                         : nombre == QLatin1String("final2") ? v.Form7->Button2
                                                             : v.Form2->pjuego->Button2;
        const QString texto = QString(b->text()).remove(QLatin1Char('&'));
        const int margen = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        const int necesita = b->fontMetrics().horizontalAdvance(texto) + margen;
        QVERIFY2(necesita <= b->width(),
                 qPrintable(QStringLiteral("«%1» necesita %2 píxeles, el botón mide %3")
                                .arg(texto)
                                .arg(necesita)
                                .arg(b->width())));
    }
};

PULSARO_TEST_MAIN(TestTextosFijos)
#include "test_textosfijos.moc"
