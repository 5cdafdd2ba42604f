// The exercise text control: cells and textoEjercicio, attributes and the text walk,
// control bytes, wrapping, painting of coloured runs, keys left to the owner, and
// what a screen reader is told.
#include "ComunVentanas.h"
#include "app/Colores.h"
#include "core/Codec.h"
#include "ventanas/lessons/ControlTexto.h"
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

Q_DECLARE_METATYPE(std::string)

namespace {

TAtributos atr(TColor color, int tama = 12, bool subrayado = false) {
    TAtributos a;
    a.color = color;
    a.tama = tama;
    a.subrayado = subrayado;
    return a;
}

// Pixels of the image inside the rectangle that are near the colour (anti-aliasing
// blends the edges of glyphs, their stems keep the colour).
int pixelesDeColor(const QImage& img, const QRect& r, TColor c) {
    const QColor q = aQColor(c);
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) < 60 && std::abs(p.green() - q.green()) < 60 &&
                std::abs(p.blue() - q.blue()) < 60)
                ++n;
        }
    return n;
}

// Records the rectangles the control's viewport paints.
struct Pintadas : QObject {
    QVector<QRect> zonas;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            zonas.append(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

// Stands for the exercise window: receives what the control leaves alone.
struct Dueno : QWidget {
    QString recibidas;
    void keyPressEvent(QKeyEvent* e) override { recibidas += e->text(); }
};

std::string texto(const QString& s) { return cp1252::deQString(s); }

} // namespace

class TestControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Paragraph breaks from '\n' (and CR LF, lone CR) and from separate calls give the
    // same cells; textoEjercicio closes every paragraph with CR LF.
    void textoYCeldas_data() {
        QTest::addColumn<QStringList>("parrafos");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("ninguno") << QStringList() << QByteArray("");
        QTest::newRow("uno") << QStringList{"asdf"} << QByteArray("asdf\r\n");
        QTest::newRow("vacío") << QStringList{""} << QByteArray("\r\n");
        QTest::newRow("dos llamadas") << QStringList{"ab", "cd"} << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("LF interior") << QStringList{"ab\ncd"} << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("CR LF interior") << QStringList{"ab\r\ncd"} << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("CR suelto") << QStringList{"ab\rcd"} << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("LF final") << QStringList{"ab\n"} << QByteArray("ab\r\n\r\n");
        QTest::newRow("introducción") << QStringList{"Mano\nizquierda", "", "Pulsa la tecla c."}
                                      << QByteArray("Mano\r\nizquierda\r\n\r\nPulsa la tecla c.\r\n");
        QTest::newRow("acentos y euro") << QStringList{"ñá€"} << QByteArray("\xF1\xE1\x80\r\n");
    }
    void textoYCeldas() {
        QFETCH(QStringList, parrafos);
        QFETCH(QByteArray, esperado);
        TControlTexto c;
        c.agregarParrafo("basura previa", atr(clRojo));
        c.limpiar();
        for (const QString& p : parrafos)
            c.agregarParrafo(texto(p), atr(clNegro));
        const std::string& t = c.textoEjercicio();
        QCOMPARE(QByteArray(t.data(), int(t.size())), esperado);
        // The cells are the text with each inner CR LF as one break cell.
        QByteArray celdas = esperado.left(std::max<qsizetype>(0, esperado.size() - 2));
        celdas.replace("\r\n", "\n");
        QCOMPARE(c.longitud(), int(celdas.size()));
        for (int i = 0; i < c.longitud(); ++i)
            QCOMPARE(c.caracter(i), static_cast<unsigned char>(celdas[i]));
        // Every position names the cell of its own byte, or nothing for CR and LF.
        for (int pos = 1; pos <= int(t.size()); ++pos) {
            const int celda = c.celdaDePosicion(pos);
            const char b = t[std::size_t(pos - 1)];
            if (b == '\r' || b == '\n')
                QCOMPARE(celda, -1);
            else
                QCOMPARE(c.caracter(celda), static_cast<unsigned char>(b));
        }
        QCOMPARE(c.cursor(), 0);
    }

    void celdaDePosicion_data() {
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("celda");
        // "ab" | "" | "cd": textoEjercicio "ab\r\n\r\ncd\r\n", cells a b \n \n c d
        QTest::newRow("primera") << 1 << 0;
        QTest::newRow("segunda") << 2 << 1;
        QTest::newRow("CR") << 3 << -1;
        QTest::newRow("LF") << 4 << -1;
        QTest::newRow("CR de la línea vacía") << 5 << -1;
        QTest::newRow("tras la línea vacía") << 7 << 4;
        QTest::newRow("última") << 8 << 5;
        QTest::newRow("CR final") << 9 << -1;
        QTest::newRow("LF final") << 10 << -1;
        QTest::newRow("más allá") << 11 << -1;
        QTest::newRow("cero") << 0 << -1;
        QTest::newRow("negativa") << -3 << -1;
    }
    void celdaDePosicion() {
        QFETCH(int, posicion);
        QFETCH(int, celda);
        TControlTexto c;
        c.agregarParrafo("ab", atr(clNegro));
        c.agregarParrafo("", atr(clRojo));
        c.agregarParrafo("cd", atr(clNegro));
        QCOMPARE(c.celdaDePosicion(posicion), celda);
    }

    // Each call's attributes go to its characters and to the break it opens; one
    // change touches one cell; out of range reads and writes do no harm.
    void atributosPorCelda() {
        TControlTexto c;
        c.agregarParrafo("ab", atr(clNegro, 12));
        c.agregarParrafo("c", atr(clRojo, 14));
        QCOMPARE(c.atributos(1), atr(clNegro, 12));
        QCOMPARE(c.atributos(2), atr(clRojo, 14)); // the break
        QCOMPARE(c.atributos(3), atr(clRojo, 14));
        c.ponerAtributos(0, atr(clAzul, 12, true));
        QCOMPARE(c.atributos(0), atr(clAzul, 12, true));
        QCOMPARE(c.atributos(1), atr(clNegro, 12));
        c.ponerAtributos(-1, atr(clAzul));
        c.ponerAtributos(4, atr(clAzul));
        QCOMPARE(c.atributos(99), TAtributos());
        QCOMPARE(c.caracter(-1), static_cast<unsigned char>(0));
        QCOMPARE(c.longitud(), 4);
    }

    // The walk of the colour commands: a rule that recognises typed characters by
    // their colour, run over every cell in order, with the caret kept.
    void recorrer_data() {
        QTest::addColumn<bool>("mostrado");
        QTest::newRow("oculto") << false;
        QTest::newRow("a la vista") << true;
    }
    void recorrer() {
        QFETCH(bool, mostrado);
        const TColor bien = 0x00AA00, mal = clRojo, fuente = clNegro, nuevo = 0x123456;
        TControlTexto c;
        c.resize(300, 200);
        if (mostrado) {
            c.show();
            QVERIFY(QTest::qWaitForWindowExposed(&c));
        }
        c.agregarParrafo("hola\nmundo", atr(fuente));
        for (int i : {0, 2, 6})
            c.ponerAtributos(i, atr(bien, 12, true));
        c.ponerAtributos(1, atr(mal, 12, true));
        c.ponerCursor(7);
        const std::string antes = c.textoEjercicio();
        QVector<TColor> vistos;
        c.recorrer([&](TAtributos& a) {
            vistos.append(a.color);
            if (a.color == bien)
                a.color = nuevo;
        });
        QCOMPARE(vistos.size(), c.longitud());
        QCOMPARE(vistos.mid(0, 3), (QVector<TColor>{bien, mal, bien}));
        const QVector<TColor> despues{nuevo,  mal,   nuevo,  fuente, fuente,
                                      fuente, nuevo, fuente, fuente, fuente};
        for (int i = 0; i < c.longitud(); ++i) {
            QCOMPARE(c.atributos(i).color, despues[i]);
            QCOMPARE(c.atributos(i).subrayado, i <= 2 || i == 6);
        }
        QCOMPARE(c.cursor(), 7);
        QCOMPARE(c.textoEjercicio(), antes);
        // A rule that changes the metrics lays the text out again: the lines grow.
        const int alto = c.rectanguloDeCelda(0).height();
        c.recorrer([](TAtributos& a) {
            a.tama = 30;
            a.negrita = true;
        });
        QVERIFY(c.rectanguloDeCelda(0).height() > alto);
        QCOMPARE(c.cursor(), 7);
        // An empty text: the walk does nothing.
        c.limpiar();
        int llamadas = 0;
        c.recorrer([&](TAtributos&) { ++llamadas; });
        QCOMPARE(llamadas, 0);
    }

    // NUL and other control bytes stay in the cells and in textoEjercicio, show as
    // visible stand-ins, and neither layout nor painting stumble on them.
    void bytesDeControl() {
        const std::string raro("a\0b\x01\t\x1F\x7F\x81z", 9);
        TControlTexto c;
        c.resize(200, 100);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.agregarParrafo(raro, atr(clNegro));
        QCOMPARE(c.longitud(), 9);
        QCOMPARE(c.textoEjercicio(), raro + "\r\n");
        QCOMPARE(c.caracter(1), static_cast<unsigned char>(0));
        QCOMPARE(c.celdaDePosicion(2), 1);
        const QString visto = c.textoVisible();
        QCOMPARE(visto.size(), 9);
        for (int i : {1, 3, 4, 5, 6, 7})
            QVERIFY2(!visto[i].isNull() && visto[i].isPrint(), qPrintable(QString::number(i)));
        c.ponerAtributos(1, atr(clRojo, 12, true));
        QVERIFY(c.rectanguloDeCelda(1).width() > 0);
        const QImage img = c.viewport()->grab().toImage();
        QVERIFY(pixelesDeColor(img, c.rectanguloDeCelda(1), clRojo) > 0);
    }

    // A long paragraph wraps into several display lines, yet the engine still reads
    // the text and one CR LF; every position maps straight to its cell.
    void parrafoLargoEnvuelto() {
        std::string largo;
        for (int i = 0; i < 300; ++i)
            largo += "asdf jklñ ";
        TControlTexto c;
        c.resize(240, 120);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.agregarParrafo(largo, atr(clNegro));
        QCOMPARE(c.textoEjercicio(), largo + "\r\n");
        for (int pos = 1; pos <= int(largo.size()); ++pos)
            QCOMPARE(c.celdaDePosicion(pos), pos - 1);
        int ini = 0, fin = 0;
        c.lineaDeCelda(0, &ini, &fin);
        QCOMPARE(ini, 0);
        QVERIFY(fin > 5 && fin < int(largo.size()));
        // The end scrolls into view and back.
        const int ultima = c.longitud() - 1;
        c.asegurarVisible(ultima);
        QVERIFY(c.verticalScrollBar()->value() > 0);
        QVERIFY(c.viewport()->rect().contains(c.rectanguloDeCelda(ultima)));
        const int abajo = c.verticalScrollBar()->value();
        c.asegurarVisible(c.celdaDePosicion(int(largo.size()) + 1)); // the final CR: -1
        QCOMPARE(c.verticalScrollBar()->value(), abajo);
        c.asegurarVisible(0);
        QCOMPARE(c.verticalScrollBar()->value(), 0);
        // A narrower control wraps at its new width.
        c.resize(160, 120);
        int fin2 = 0;
        c.lineaDeCelda(0, &ini, &fin2);
        QVERIFY(fin2 < fin);
    }

    // Colours alternating character by character each land on their own character,
    // underline included (also under a space), and the background fills the rest.
    void pintaCadaTramo() {
        TControlTexto c;
        c.resize(400, 120);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.ponerFondo(0xE0E0E0);
        QCOMPARE(c.fondo(), TColor(0xE0E0E0));
        TAtributos a = atr(clNegro, 20);
        a.negrita = true;
        c.agregarParrafo("HHHHHH H", a);
        for (int i = 0; i < 6; i += 2) {
            a.color = clRojo;
            c.ponerAtributos(i, a);
            a.color = clAzul;
            c.ponerAtributos(i + 1, a);
        }
        a.color = clRojo;
        a.subrayado = true;
        c.ponerAtributos(6, a); // the space
        QApplication::processEvents();
        const QImage img = c.viewport()->grab().toImage();
        for (int i = 0; i < 6; ++i) {
            const QRect r = c.rectanguloDeCelda(i).adjusted(1, 0, -1, 0);
            const TColor propio = i % 2 ? clAzul : clRojo, ajeno = i % 2 ? clRojo : clAzul;
            QVERIFY2(pixelesDeColor(img, r, propio) > 10, qPrintable(QString::number(i)));
            QCOMPARE(pixelesDeColor(img, r, ajeno), 0);
        }
        QVERIFY(pixelesDeColor(img, c.rectanguloDeCelda(6), clRojo) > 0);
        const QRect ultima = c.rectanguloDeCelda(7).adjusted(1, 0, -1, 0);
        QCOMPARE(pixelesDeColor(img, ultima, clRojo), 0);
        QVERIFY(pixelesDeColor(img, ultima, clNegro) > 10);
        QCOMPARE(img.pixelColor(img.width() - 3, img.height() - 3), aQColor(0xE0E0E0));
    }

    // A keystroke repaints a patch of its line: painting the patch alone must give the
    // pixels a paint of the whole view gives, neighbours' slanted ink included.
    void zonaComoVistaEntera_data() {
        QTest::addColumn<bool>("cursiva");
        QTest::addColumn<int>("celda");
        QTest::newRow("redonda, mitad de la línea") << false << 13;
        QTest::newRow("cursiva, mitad de la línea") << true << 13;
        QTest::newRow("cursiva, principio de la línea") << true << 0;
        QTest::newRow("cursiva, último carácter") << true << 19;
    }
    void zonaComoVistaEntera() {
        QFETCH(bool, cursiva);
        QFETCH(int, celda);
        TControlTexto c;
        c.resize(500, 120);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        TAtributos a = atr(clNegro, 28);
        a.cursiva = cursiva;
        c.agregarParrafo("fjWfj Wfjf jWfjW fjW", a);
        for (int i = 0; i < 20; i += 3) {
            a.color = i % 2 ? clRojo : clAzul;
            a.subrayado = true;
            c.ponerAtributos(i, a);
        }
        QApplication::processEvents();
        const QImage entera =
            c.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage parcial = entera.copy();
        const QRect zona = c.rectanguloDeCelda(celda);
        QVERIFY(!zona.isEmpty());
        {
            QPainter p(&parcial);
            p.fillRect(zona, Qt::green); // whatever the patch's paint leaves out stays green
        }
        c.viewport()->render(&parcial, zona.topLeft(), QRegion(zona));
        QCOMPARE(parcial, entera);
    }

    // Each line keeps its glyphs from its first paint: after a change of size, weight
    // or typeface the view must paint exactly as a new control made with that look.
    void estiloNuevoComoControlNuevo_data() {
        QTest::addColumn<int>("cambio");
        QTest::newRow("tamaño") << 0;
        QTest::newRow("negrita") << 1;
        QTest::newRow("familia") << 2;
    }
    void estiloNuevoComoControlNuevo() {
        QFETCH(int, cambio);
        const char* texto = "fjWfj Wfjf jWfjW fjW ñandú pingüino ÁÉÍ";
        auto aplicar = [&](TAtributos& a) {
            if (cambio == 0)
                a.tama = 18;
            else if (cambio == 1)
                a.negrita = true;
        };
        TControlTexto viejo, nuevo;
        for (TControlTexto* c : {&viejo, &nuevo}) {
            c->resize(260, 160);
            c->show();
            QVERIFY(QTest::qWaitForWindowExposed(c));
        }
        const QString otra = QFontDatabase::families().value(QFontDatabase::families().size() - 1);
        viejo.agregarParrafo(cp1252::deUtf8(texto), atr(clNegro));
        QApplication::processEvents();
        viejo.viewport()->grab(); // every line painted once
        if (cambio == 2)
            viejo.ponerFamilia(otra);
        else
            viejo.recorrer(aplicar);
        TAtributos a = atr(clNegro);
        aplicar(a);
        if (cambio == 2)
            nuevo.ponerFamilia(otra);
        nuevo.agregarParrafo(cp1252::deUtf8(texto), a);
        QApplication::processEvents();
        QCOMPARE(viejo.viewport()->grab().toImage(), nuevo.viewport()->grab().toImage());
    }

    // A colour change repaints only its line; a size change repaints everything.
    void repintaSoloLaLinea() {
        std::string largo;
        for (int i = 0; i < 100; ++i)
            largo += "asdf jklñ ";
        TControlTexto c;
        c.resize(300, 200);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.agregarParrafo(largo, atr(clNegro));
        QApplication::processEvents();
        Pintadas p;
        c.viewport()->installEventFilter(&p);
        const int celda = 40;
        const QRect linea = c.rectanguloDeCelda(celda);
        c.ponerAtributos(celda, atr(0x00AA00, 12, true));
        QApplication::processEvents();
        QCOMPARE(p.zonas.size(), 1);
        QVERIFY(p.zonas[0].height() <= linea.height() + 4);
        QVERIFY(p.zonas[0].intersects(linea));
        p.zonas.clear();
        c.ponerAtributos(celda, atr(0x00AA00, 20, true));
        QApplication::processEvents();
        QCOMPARE(p.zonas.size(), 1);
        QCOMPARE(p.zonas[0], c.viewport()->rect());
    }

    // Read-only: keys (Tab too) go on to the owning window, a click only gives the focus.
    void teclasYRaton() {
        Dueno d;
        auto* c = new TControlTexto(&d);
        c->setGeometry(8, 8, 200, 100);
        d.resize(220, 120);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        c->agregarParrafo("asdf", atr(clNegro));
        c->ponerCursor(2);
        QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(c->hasFocus());
        QCOMPARE(c->cursor(), 2);
        QTest::keyClicks(c, "xy");
        QTest::keyClick(c, Qt::Key_Tab);
        QVERIFY(c->hasFocus());
        QCOMPARE(d.recibidas, QStringLiteral("xy\t"));
        QCOMPARE(c->textoEjercicio(), std::string("asdf\r\n"));
        c->ponerCursor(99);
        QCOMPARE(c->cursor(), 4);
    }

    // A screen reader sees an editable-text role, read-only, with the text, the caret
    // and each run's colour, size and underline.
    void accesibilidad() {
        TControlTexto c;
        c.resize(300, 120);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.ponerFondo(0x00FFFF); // yellow
        c.agregarParrafo("hola mundo", atr(clNegro, 12));
        c.agregarParrafo(cp1252::deUtf8("adiós"), atr(clNegro, 12));
        c.ponerAtributos(1, atr(clRojo, 14, true));
        c.ponerAtributos(2, atr(clRojo, 14, true));
        c.ponerCursor(3);
        QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(&c);
        QVERIFY(ai);
        QCOMPARE(ai->role(), QAccessible::EditableText);
        QVERIFY(ai->state().readOnly);
        QAccessibleTextInterface* ti = ai->textInterface();
        QVERIFY(ti);
        QCOMPARE(ai->text(QAccessible::Value), QStringLiteral("hola mundo\nadiós"));
        QCOMPARE(ti->characterCount(), 16);
        QCOMPARE(ti->cursorPosition(), 3);
        QCOMPARE(ti->selectionCount(), 0);
        QCOMPARE(ti->text(11, 16), QStringLiteral("adiós"));
        int ini = -1, fin = -1;
        const QString at = ti->attributes(2, &ini, &fin);
        QCOMPARE(ini, 1);
        QCOMPARE(fin, 3);
        for (const char* parte :
             {"color:rgb(255,0,0);", "background-color:rgb(255,255,0);", "font-size:14pt;",
              "font-weight:normal;", "font-style:normal;", "text-underline-style:solid;"})
            QVERIFY2(at.contains(QLatin1String(parte)), qPrintable(at));
        const QString normal = ti->attributes(5, &ini, &fin);
        QVERIFY(normal.contains(QLatin1String("color:rgb(0,0,0);")));
        QVERIFY(!normal.contains(QLatin1String("underline")));
        QCOMPARE(ini, 3);
        QCOMPARE(ti->textAtOffset(5, QAccessible::CharBoundary, &ini, &fin), QStringLiteral("m"));
        QCOMPARE(ti->textAtOffset(6, QAccessible::WordBoundary, &ini, &fin).trimmed(),
                 QStringLiteral("mundo"));
        QCOMPARE(ti->textAtOffset(12, QAccessible::LineBoundary, &ini, &fin), QStringLiteral("adiós"));
        QCOMPARE(ti->textBeforeOffset(12, QAccessible::LineBoundary, &ini, &fin),
                 QStringLiteral("hola mundo\n"));
        QCOMPARE(ti->textAfterOffset(2, QAccessible::LineBoundary, &ini, &fin), QStringLiteral("adiós"));
        const QRect r = ti->characterRect(6);
        QVERIFY(r.width() > 0);
        QCOMPARE(ti->offsetAtPoint(r.center()), 6);
        ti->setCursorPosition(0);
        QCOMPARE(c.cursor(), 0);
        c.ponerFamilia(QStringLiteral("DejaVu Serif"));
        QVERIFY(ti->attributes(0, &ini, &fin).contains(QLatin1String("font-family:\"DejaVu Serif\";")));
    }
};

PULSARO_TEST_MAIN(TestControl)
#include "test_control.moc"
