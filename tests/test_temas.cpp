// Every text stays readable under a light and a dark desktop theme (Qt's Fusion style
// with its own palette and with a dark one): each label's colour against what lies
// beneath it, taken from the window's pixels with the label's text away, has a contrast
// ratio of at least 4.5:1. Figures drawn in the learner's own colours (right, wrong)
// are the learner's choice and are left out. With PULSARO_CAPTURAS_TEMA set to a
// folder, the windows are also saved there as pictures, one per theme.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Acerca.h"
#include "app/Colores.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Contraste.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Aula.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Final.h"
#include "ventanas/stats/MapaCalor.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/users/Inicio.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <map>

namespace {

QPalette paletaOscura() {
    QPalette p;
    const QColor cara(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), gris(0x7F, 0x7F, 0x7F);
    p.setColor(QPalette::Window, cara);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, cara);
    p.setColor(QPalette::PlaceholderText, gris);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, cara);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    p.setColor(QPalette::Mid, QColor(0x2C, 0x2C, 0x2C));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, gris);
    return p;
}

// The colour that covers most of the pixels of a rectangle of the picture.
QColor colorMasComun(const QImage& img, const QRect& r) {
    std::map<QRgb, int> cuenta;
    const QRect dentro = r & img.rect();
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            ++cuenta[img.pixel(x, y)];
    QRgb mejor = 0;
    int veces = -1;
    for (const auto& [c, n] : cuenta)
        if (n > veces)
            mejor = c, veces = n;
    return QColor::fromRgb(mejor);
}

} // namespace

class TestTemas : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;
    QPalette clara;
    QString temaPuesto;

    TSesion& s() { return v.Form1->sesion; }
    // The windows whose labels are looked at, each in a state that shows its texts.
    QList<QWidget*> ventanas() {
        return {v.Form1, v.Form2, v.Form3,  v.Form4,        v.Form5,   v.Form6,
                v.Form7, v.Form8, v.Form10, v.FormProgreso, v.FormAula};
    }
    QList<QLabel*> etiquetas(QWidget* w) {
        QList<QLabel*> r;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->window() == w && !l->text().isEmpty() && l->isVisibleTo(w))
                r << l;
        return r;
    }
    void ponerTema(const QString& tema) {
        if (tema == temaPuesto)
            return;
        QApplication::setPalette(tema == QLatin1String("oscuro") ? paletaOscura() : clara);
        QApplication::processEvents();
        temaPuesto = tema;
    }

private Q_SLOTS:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        clara = QApplication::style()->standardPalette();
        QApplication::setPalette(clara);
        temaPuesto = QStringLiteral("claro");
        crearVentanasDePrueba(v, pl, sonidos);
        sesionDePrueba(s(), 4);
        s().aciertos = 120, s().errores = 9, s().pulsaciones = 2, s().puntuacion = 7.5f;
        s().aciertosLeccion = 40, s().erroresLeccion = 3, s().puntuacionLeccion = 8;
        v.Form2->cargarIntroduccion(4);
        v.Form5->actualizarEstadisticas();
        v.Form7->FormPaint();
        v.Form10->mostrarLeccion(0);
        v.Form10->hide();
        v.Form1->Progreso1Click();
        // A teacher's class window, as it reads once a class has been read.
        v.FormAula = new TFormAula(v);
        v.FormAula->estado->setText(QStringLiteral("3 alumnos en «Aula 2», leídos a las 10:00."));
        // The game over, its title and one letter on the play area.
        v.Form1->Misiles1Click();
        TPanelJuego* juego = v.Form2->pjuego;
        juego->letra1->setText(QStringLiteral("K"));
        juego->letra1->show();
        juego->Label3->show();
        juego->Label4->show();
        juego->Memo2->hide();
        for (QWidget* w : ventanas())
            w->show(); // laid out as on the screen (grab() paints hidden windows too)
        QApplication::processEvents();
        v.Form2->Memo1->hide(); // the game, shown over the text
    }
    void cleanupTestCase() { destruirVentanasDePrueba(v, pl, sonidos); }

    void contraste_data() {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<int>("ventana");
        QTest::addColumn<int>("etiqueta");
        for (const QString& tema : {QStringLiteral("claro"), QStringLiteral("oscuro")}) {
            const QList<QWidget*> todas = ventanas();
            for (int i = 0; i < todas.size(); ++i) {
                const QList<QLabel*> ls = etiquetas(todas[i]);
                for (int k = 0; k < ls.size(); ++k) {
                    const QString nombre = QStringLiteral("%1 «%2» %3 (%4)")
                                               .arg(todas[i]->windowTitle(), ls[k]->text().left(24), tema)
                                               .arg(k);
                    QTest::newRow(nombre.toUtf8().constData()) << tema << i << k;
                }
            }
        }
    }
    void contraste() {
        QFETCH(QString, tema);
        QFETCH(int, ventana);
        QFETCH(int, etiqueta);
        ponerTema(tema);
        QWidget* w = ventanas().at(ventana);
        QLabel* l = etiquetas(w).at(etiqueta);
        const QColor tinta = l->palette().color(l->foregroundRole());
        // The learner's own colours for right and wrong are left as the learner set them.
        if (tinta == aQColor(s().colorBien) || tinta == aQColor(s().colorMal))
            QSKIP("en los colores del alumno");
        const QString texto = l->text();
        l->setText(QString());
        const QImage debajo = w->grab().toImage();
        l->setText(texto);
        const QRect r(l->mapTo(w, QPoint(0, 0)), l->size());
        const QColor fondo = colorMasComun(debajo, r.adjusted(0, 0, 0, 0));
        const double c = contraste::razon(deQColor(tinta), deQColor(fondo));
        QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("«%1» %2 sobre %3: %4:1")
                                          .arg(texto, tinta.name(), fondo.name())
                                          .arg(c, 0, 'f', 2)));
    }

    // Text the windows paint themselves, not in a label: the heat map's legend, on the
    // window's ground, in either theme ("0 %" at its start; the ink is its most
    // contrasting pixel there).
    void leyendaDelMapa_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("claro") << QStringLiteral("claro");
        QTest::newRow("oscuro") << QStringLiteral("oscuro");
    }
    void leyendaDelMapa() {
        QFETCH(QString, tema);
        ponerTema(tema);
        TMapaCalor* mapa = v.FormProgreso->mapa;
        const QImage img = mapa->grab().toImage();
        QFont pequena = QApplication::font();
        pequena.setPixelSize(10);
        const QFontMetrics fm(pequena);
        const QRect texto(2, TImagenTeclado::alto + 4, fm.horizontalAdvance(QStringLiteral("0 %")),
                          fm.height());
        const QColor fondo = colorMasComun(img, texto);
        double mejor = 0;
        for (int y = texto.top(); y <= texto.bottom(); ++y)
            for (int x = texto.left(); x <= texto.right(); ++x)
                mejor = std::max(mejor, contraste::razon(deQColor(img.pixelColor(x, y)), deQColor(fondo)));
        QVERIFY2(
            mejor >= 4.5,
            qPrintable(QStringLiteral("leyenda sobre %1: %2:1").arg(fondo.name()).arg(mejor, 0, 'f', 2)));
    }

    // The pictures of the windows in both themes, for a person to look at.
    void capturas() {
        const QString carpeta = qEnvironmentVariable("PULSARO_CAPTURAS_TEMA");
        if (carpeta.isEmpty())
            QSKIP("PULSARO_CAPTURAS_TEMA sin poner");
        QDir().mkpath(carpeta);
        for (const QString& tema : {QStringLiteral("claro"), QStringLiteral("oscuro")}) {
            ponerTema(tema);
            const QStringList nombres = {"principal",    "juego",    "teclado", "dedos",
                                         "estadisticas", "inicio",   "final",   "acerca",
                                         "estadleccion", "progreso", "aula"};
            const QList<QWidget*> todas = ventanas();
            for (int i = 0; i < todas.size(); ++i)
                QVERIFY(todas[i]->grab().save(QDir(carpeta).filePath(nombres[i] + '-' + tema + ".png")));
        }
    }
};

PULSARO_TEST_MAIN(TestTemas)
#include "test_temas.moc"
