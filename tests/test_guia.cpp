// The key guide on its two windows: marks placed, shown and hidden by key-down and
// key-up, caption flips, the space-bar thumb, the colours, the two pictures and the
// windows' places. The windows are built with no main or exercise window.
#include "ComunVentanas.h"
#include "app/Colores.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Teclado.h"
#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QtTest>
#include <memory>

using namespace teclas;

namespace {

struct Guia {
    TVentanas v;
    std::unique_ptr<TForm3> teclado;
    std::unique_ptr<TForm4> dedos;
    bool mayusculaPulsada = false;
    char ultimaLetra = 0;
    Guia() {
        teclado = std::make_unique<TForm3>(v);
        v.Form3 = teclado.get();
        dedos = std::make_unique<TForm4>(v);
        v.Form4 = dedos.get();
    }
    void abajo(quint16 vk, TShiftState s = 0) { guia::teclaAbajo(v, mayusculaPulsada, ultimaLetra, vk, s); }
    void arriba(quint16 vk) { guia::teclaArriba(v, mayusculaPulsada, vk); }
    TCelda marcaTecla() const { return teclado->Shape1->celda(); }
    TCelda marcaDedo() const { return dedos->Shape1->celda(); }
    bool teclaVisible() const { return teclado->Shape1->isVisibleTo(teclado.get()); }
    bool dedoVisible() const { return dedos->Shape1->isVisibleTo(dedos.get()); }
    QString rotulos() const {
        QString s;
        for (int n = 1; n <= numEtiquetas; ++n)
            s += teclado->Label[n]->text();
        return s;
    }
};

QString juego(bool mayusculas) {
    QString s;
    for (int n = 1; n <= numEtiquetas; ++n)
        s += QChar(cp1252::aUnicode(static_cast<unsigned char>(rotulo(n, mayusculas))));
    return s;
}

QString nombreCelda(const TCelda& c) {
    return QString("(%1,%2 %3x%4)").arg(c.izquierda).arg(c.arriba).arg(c.ancho).arg(c.alto);
}

} // namespace

Q_DECLARE_METATYPE(TDedo)
Q_DECLARE_METATYPE(teclas::TCelda)

class TestGuia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alEmpezar() {
        Guia g;
        QCOMPARE(g.teclado->windowTitle(), QStringLiteral("Teclado virtual"));
        QCOMPARE(g.dedos->windowTitle(), QStringLiteral("Posición de los dedos"));
        QCOMPARE(g.teclado->size(), QSize(411, 143));
        QCOMPARE(g.dedos->size(), QSize(370, 143));
        QVERIFY(g.teclado->windowFlags() & Qt::Tool);
        QVERIFY(!g.teclaVisible());
        QVERIFY(!g.dedoVisible());
        QVERIFY(g.marcaTecla() == marcaTeclaInicial);
        QVERIFY(g.marcaDedo() == marcaDedoInicial);
        QCOMPARE(g.teclado->Shape1->color(), clRojo);
        QCOMPARE(g.dedos->Shape1->color(), clBlanco);
        QCOMPARE(g.rotulos(), juego(false));
        for (int n = 1; n <= numEtiquetas; ++n) {
            QLabel* l = g.teclado->Label[n];
            QCOMPARE(l->pos(), QPoint(teclaDeEtiqueta(n)->etiquetaX, teclaDeEtiqueta(n)->etiquetaY));
            QVERIFY(l->font().bold());
            QCOMPARE(l->font().pixelSize(), 11);
            QVERIFY(!l->autoFillBackground());
        }
        // the mark is drawn over the captions
        QCOMPARE(g.teclado->children().last(), static_cast<QObject*>(g.teclado->Shape1));
        QVERIFY(g.dedos->Image1->valida());
    }

    void lugares() {
        Guia g;
        // With no main or exercise window above it the keyboard starts at the top left;
        // the finger window stands beside it, the pair centred on a wide screen.
        QCOMPARE(g.dedos->y(), g.teclado->y());
        int pantalla = QGuiApplication::primaryScreen()->geometry().width();
        TPar esperado = centrarPar(pantalla, g.teclado->frameGeometry().width(),
                                   g.dedos->frameGeometry().width(), {0, g.teclado->frameGeometry().width()});
        QCOMPARE(g.teclado->x(), esperado.teclado);
        QCOMPARE(g.dedos->x(), esperado.dedos);
        TVentanas sola; // a finger window with no keyboard window does not fail
        TForm4 f(sola);
        QCOMPARE(f.y(), 0);
    }

    // Each key of the table: key-down places the key mark on its cell and the finger
    // mark on its finger; key-up hides both.
    void marcas_data() {
        QTest::addColumn<int>("vk");
        for (const TTecla& t : tablaTeclas()) {
            QByteArray nombre =
                t.etiqueta
                    ? QString(QChar(cp1252::aUnicode(static_cast<unsigned char>(t.minuscula)))).toUtf8()
                    : QByteArray("código ") + QByteArray::number(t.codigo, 16);
            QTest::newRow(nombre.constData()) << int(t.codigo);
        }
    }
    void marcas() {
        QFETCH(int, vk);
        Guia g;
        g.ultimaLetra = 'a';
        const TTecla* t = buscarTecla(static_cast<unsigned char>(vk));
        g.abajo(quint16(vk));
        QVERIFY(g.teclaVisible());
        QVERIFY(g.dedoVisible());
        QCOMPARE(nombreCelda(g.marcaTecla()), nombreCelda(t->celda));
        TDedo dedo = t->espacio ? TDedo::pulgarDerecho : t->dedo;
        QCOMPARE(nombreCelda(g.marcaDedo()), nombreCelda(lugarDedo(dedo)));
        g.arriba(quint16(vk));
        QVERIFY(!g.teclaVisible());
        QVERIFY(!g.dedoVisible());
        QCOMPARE(g.rotulos(), juego(false));
    }

    // Keys the table does not know: an empty key mark, the finger mark shown where it was.
    void marcaVacia_data() {
        QTest::addColumn<int>("vk");
        QTest::newRow("muerta aguda") << int(VK_OEM_7);
        QTest::newRow("muerta grave") << int(VK_OEM_1);
        QTest::newRow("menor que") << int(VK_OEM_102);
        QTest::newRow("tabulador") << int(VK_TAB);
        QTest::newRow("escape") << int(VK_ESCAPE);
        QTest::newRow("control") << int(VK_CONTROL);
        QTest::newRow("alt") << int(VK_MENU);
        QTest::newRow("F5") << 0x74;
        QTest::newRow("teclado numérico 5") << 0x65;
        QTest::newRow("código alto con byte de letra") << 0x141; // only the low 8 bits count
    }
    void marcaVacia() {
        QFETCH(int, vk);
        Guia g;
        g.abajo(0x4B); // k
        g.arriba(0x4B);
        g.abajo(quint16(vk));
        QVERIFY(g.teclaVisible());
        QVERIFY(g.dedoVisible());
        if (vk == 0x141) {
            QVERIFY(g.marcaTecla() == buscarTecla(0x41)->celda);
            return;
        }
        QVERIFY(g.marcaTecla() == teclas::marcaVacia);
        QVERIFY(g.marcaDedo() == lugarDedo(TDedo::corazonDerecho));
        // the letter after a dead key is marked normally
        g.abajo(0x41);
        QVERIFY(g.marcaTecla() == buscarTecla(0x41)->celda);
    }

    void shiftSolo() {
        Guia g;
        g.abajo(VK_SHIFT, ssShift);
        QCOMPARE(g.rotulos(), juego(true));
        QVERIFY(g.marcaTecla() == teclas::marcaVacia);
        QVERIFY(g.teclaVisible());
        QVERIFY(g.dedoVisible());
        QVERIFY(g.marcaDedo() == marcaDedoInicial);
        g.arriba(VK_SHIFT);
        QCOMPARE(g.rotulos(), juego(false));
        QVERIFY(!g.teclaVisible());
        QVERIFY(!g.dedoVisible());
    }

    // The same flip sequences as the rules, seen on the 45 labels.
    void volteos_data() {
        QTest::addColumn<QString>("eventos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("shift con letra") << "d10+S d41+S u41 u10"
                                         << "MMMm";
        QTest::newRow("bloq mayús y luego shift") << "d14 u14 d10+S d41+S u41 u10"
                                                  << "MMmmmM";
        QTest::newRow("bloq mayús repetido") << "d14 d14 d14"
                                             << "MmM";
        QTest::newRow("soltar shift sin pulsarlo") << "u10 d41 u41"
                                                   << "MMM";
    }
    void volteos() {
        QFETCH(QString, eventos);
        QFETCH(QString, esperado);
        Guia g;
        const QStringList lista = eventos.split(' ');
        for (int i = 0; i < lista.size(); ++i) {
            const QString& e = lista[i];
            bool conShift = e.endsWith("+S");
            quint16 vk = quint16(e.mid(1, conShift ? e.size() - 3 : -1).toUInt(nullptr, 16));
            if (e[0] == 'd')
                g.abajo(vk, conShift ? TShiftState(ssShift) : TShiftState(0));
            else
                g.arriba(vk);
            QCOMPARE(g.rotulos(), juego(esperado[i] == 'M'));
            QCOMPARE(guia::rotulosMayusculas(g.v), esperado[i] == 'M');
        }
    }

    void pulgarDelEspacio_data() {
        QTest::addColumn<char>("ultimaLetra");
        QTest::addColumn<TDedo>("dedo");
        QTest::newRow("tras a") << 'a' << TDedo::pulgarDerecho;
        QTest::newRow("tras o") << 'o' << TDedo::pulgarIzquierdo;
        QTest::newRow("tras ¿") << '\xBF' << TDedo::pulgarIzquierdo;
        QTest::newRow("tras ç se queda") << '\xE7' << TDedo::anularDerecho;
        QTest::newRow("tras á se queda") << '\xE1' << TDedo::anularDerecho;
        QTest::newRow("al empezar se queda") << '\0' << TDedo::anularDerecho;
    }
    void pulgarDelEspacio() {
        QFETCH(char, ultimaLetra);
        QFETCH(TDedo, dedo);
        Guia g;
        g.abajo(0x4C); // l, the right ring finger
        g.arriba(0x4C);
        g.ultimaLetra = ultimaLetra;
        g.abajo(VK_SPACE);
        QVERIFY(g.marcaTecla() == buscarTecla(VK_SPACE)->celda);
        QVERIFY(g.marcaDedo() == lugarDedo(dedo));
        QVERIFY(g.dedoVisible());
    }

    void dosTeclasALaVez() {
        Guia g;
        g.abajo(0x41);
        g.abajo(0x4B);
        QVERIFY(g.marcaTecla() == buscarTecla(0x4B)->celda);
        QVERIFY(g.marcaDedo() == lugarDedo(TDedo::corazonDerecho));
        g.arriba(0x41);
        QVERIFY(!g.teclaVisible());
        QVERIFY(!g.dedoVisible());
    }

    // The verdict's colour fills both marks, and the key mark covers its caption.
    void colores() {
        Guia g;
        guia::colorMarcas(g.v, 0x00AA5500);
        QCOMPARE(g.teclado->Shape1->color(), TColor(0x00AA5500));
        QCOMPARE(g.dedos->Shape1->color(), TColor(0x00AA5500));
        g.abajo(0x46); // f
        const TCelda c = buscarTecla(0x46)->celda;
        QImage teclado = g.teclado->grab().toImage();
        QCOMPARE(teclado.pixelColor(c.izquierda + c.ancho / 2, c.arriba + c.alto / 2), aQColor(0x00AA5500));
        QImage dedos = g.dedos->grab().toImage();
        const TCelda d = g.marcaDedo();
        QCOMPARE(dedos.pixelColor(d.izquierda + 12, d.arriba + 8), aQColor(0x00AA5500));
        // a hidden guide window keeps following the keys
        g.teclado->hide();
        g.arriba(0x46);
        g.abajo(0x4A);
        QVERIFY(g.marcaTecla() == buscarTecla(0x4A)->celda);
    }

    // A shown mark is the shape drawn over exactly what its window shows beneath it,
    // pixel for pixel: after a colour change, after the captions flip under a place
    // already shown, and on the hands.
    void marcaSobreElDibujo_data() {
        QTest::addColumn<bool>("enDedos");
        QTest::addColumn<int>("vk");
        QTest::addColumn<bool>("voltear");
        QTest::addColumn<TColor>("color");
        QTest::newRow("tecla f") << false << 0x46 << false << TColor(0x000000FF);
        QTest::newRow("tecla f, otro color") << false << 0x46 << false << TColor(0x00AA5500);
        QTest::newRow("tecla q, rótulos volteados") << false << 0x51 << true << TColor(0x000000FF);
        QTest::newRow("dedo de la j") << true << 0x4A << false << TColor(0x0000FF00);
    }
    void marcaSobreElDibujo() {
        QFETCH(bool, enDedos);
        QFETCH(int, vk);
        QFETCH(bool, voltear);
        QFETCH(TColor, color);
        Guia g;
        QWidget* ventana = enDedos ? static_cast<QWidget*>(g.dedos.get()) : g.teclado.get();
        TMarca* marca = enDedos ? g.dedos->Shape1 : g.teclado->Shape1;
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        // the place is first shown in red, with the lower-case captions
        guia::colorMarcas(g.v, 0x000000FF);
        g.abajo(quint16(vk));
        QApplication::processEvents();
        g.arriba(quint16(vk));
        if (voltear)
            guia::voltearRotulos(g.v);
        guia::colorMarcas(g.v, color);
        const QRect lugar = marca->geometry();
        QImage esperada = ventana->grab(lugar).toImage().convertToFormat(QImage::Format_RGB32);
        {
            QPainter p(&esperada);
            TMarca::dibujar(p, marca->forma(), lugar.size(), color);
        }
        g.abajo(quint16(vk));
        QVERIFY(marca->isVisibleTo(ventana));
        // what the window itself painted on its way to the screen
        QApplication::processEvents();
        QPaintDevice* destino = ventana->backingStore()->paintDevice();
        QVERIFY(destino && destino->devType() == QInternal::Image);
        const QImage pantalla = *static_cast<QImage*>(destino);
        QCOMPARE(pantalla.copy(lugar).convertToFormat(QImage::Format_RGB32), esperada);
    }

    // The keyboard picture: white exactly on the key cells (and the blank Tab key),
    // never on the body or a frame, at device pixel ratios 1 and 2.
    void dibujoDelTeclado_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void dibujoDelTeclado() {
        QFETCH(qreal, dpr);
        QImage img = TImagenTeclado::imagen(dpr);
        QCOMPARE(img.size(), QSize(qRound(413 * dpr), qRound(145 * dpr)));
        std::vector<QRect> blancas;
        for (const TTecla& t : tablaTeclas())
            blancas.emplace_back(t.celda.izquierda, t.celda.arriba, t.celda.ancho, t.celda.alto);
        blancas.emplace_back(3, 53, 40, 22); // Tab
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                QPoint logico(int(x / dpr), int(y / dpr));
                bool enTapa = false, enCelda = false;
                for (const QRect& r : blancas) {
                    enCelda = enCelda || r.contains(logico);
                    enTapa = enTapa || r.adjusted(1, 1, -1, -1).contains(logico);
                }
                bool blanco = img.pixel(x, y) == qRgb(255, 255, 255);
                if (enTapa != blanco && (enTapa || !enCelda))
                    QFAIL(qPrintable(
                        QString("píxel (%1,%2): %3")
                            .arg(x)
                            .arg(y)
                            .arg(blanco ? "blanco fuera de las teclas" : "no blanco dentro de una tecla")));
            }
        }
        // the keys the guide does not mark are dimmed
        for (QPoint p : {QPoint(10, 90), QPoint(10, 110), QPoint(400, 110), QPoint(334, 90), QPoint(320, 70),
                         QPoint(10, 135)})
            QVERIFY2(qGray(img.pixel(int(p.x() * dpr), int(p.y() * dpr))) < 200,
                     qPrintable(QString("(%1,%2)").arg(p.x()).arg(p.y())));
    }

    // The hands picture as the window stretches it: every finger place sits on a
    // finger tip (white inside the outline), and the gaps between the tips are not hand.
    void dibujoDeLasManos() {
        Guia g;
        QImage img(369, 145, QImage::Format_RGB32);
        img.fill(QColor(0x80, 0x80, 0x80));
        {
            QPainter p(&img);
            g.dedos->Image1->dibujar(p, QRectF(0, 0, 369, 145));
        }
        for (int i = 0; i < 10; ++i) {
            TCelda c = lugarDedo(TDedo(i));
            QPoint centro(c.izquierda + 12, c.arriba + 8);
            QVERIFY2(img.pixel(centro) == qRgb(255, 255, 255), qPrintable(QString("dedo %1").arg(i)));
        }
        for (QPoint hueco : {QPoint(79, 11), QPoint(268, 8), QPoint(185, 10), QPoint(160, 100), QPoint(5, 5)})
            QVERIFY2(img.pixel(hueco) == qRgb(0x80, 0x80, 0x80),
                     qPrintable(QString("(%1,%2)").arg(hueco.x()).arg(hueco.y())));
    }

    // The next-key guide's outline: a ring in its own colour just outside the cell (the
    // key's caption and a verdict mark on it stay as they were), and around the finger
    // tip wide enough never to touch the finger mark.
    void contornoDeLaGuia_data() {
        QTest::addColumn<bool>("enDedos");
        QTest::addColumn<TCelda>("celda");
        QTest::newRow("tecla f") << false << buscarTecla(0x46)->celda;
        QTest::newRow("Mayús derecha") << false << celdaMayusculaDerecha;
        QTest::newRow("tecla muerta") << false << celdaAguda;
        QTest::newRow("barra espaciadora") << false << buscarTecla(0x20)->celda;
        QTest::newRow("índice izquierdo") << true << lugarDedo(TDedo::indiceIzquierdo);
        QTest::newRow("meñique izquierdo, en el borde") << true << lugarDedo(TDedo::meniqueIzquierdo);
    }
    void contornoDeLaGuia() {
        QFETCH(bool, enDedos);
        QFETCH(TCelda, celda);
        Guia g;
        QWidget* ventana = enDedos ? static_cast<QWidget*>(g.dedos.get()) : g.teclado.get();
        TContorno* contorno = enDedos ? g.dedos->guiaDedo : g.teclado->guiaTecla;
        TMarca* marca = enDedos ? g.dedos->Shape1 : g.teclado->Shape1;
        const QRect r(celda.izquierda, celda.arriba, celda.ancho, celda.alto);
        const QImage sin = ventana->grab().toImage();
        contorno->rodear(celda);
        contorno->show();
        const QImage con = ventana->grab().toImage();
        QCOMPARE(contorno->celda(), celda);
        // Inside the cell (or the finger mark's box) nothing changed.
        const QRect dentro = r & ventana->rect();
        QCOMPARE(con.copy(dentro), sin.copy(dentro));
        // The ring's own colour left and right of the cell, at mid height.
        const int y = r.center().y();
        const int radio = enDedos ? 16 + contorno->grosor() / 2 : 0;
        const int xs[2] = {enDedos ? r.center().x() - radio : r.left() - 2,
                           enDedos ? r.center().x() + radio + 1 : r.right() + 3};
        int hallados = 0;
        for (int x : xs) {
            if (!ventana->rect().contains(x, y))
                continue;
            const QColor c = con.pixelColor(x, y);
            QVERIFY2(qAbs(c.red() - TContorno::colorGuia.red()) < 40 &&
                         qAbs(c.green() - TContorno::colorGuia.green()) < 40 && c.blue() < 60,
                     qPrintable(QString("(%1,%2) %3").arg(x).arg(y).arg(c.name())));
            ++hallados;
        }
        QVERIFY(hallados > 0);
        // A verdict mark on the same key or finger: filled as always, ring around it.
        const QColor color = aQColor(0x0000FF00);
        guia::colorMarcas(g.v, 0x0000FF00);
        marca->colocar(celda);
        marca->show();
        const QImage ambos = ventana->grab().toImage();
        QCOMPARE(ambos.pixelColor(r.center()), color);
        for (int x : xs)
            if (ventana->rect().contains(x, y))
                QCOMPARE(ambos.pixelColor(x, y), con.pixelColor(x, y));
        contorno->hide();
        marca->hide();
        QCOMPARE(ventana->grab().toImage(), sin);
        if (enDedos)
            return;
        // The captions flip (Shift) under a shown ring: inside it the new caption.
        contorno->show();
        guia::mostrarRotulos(g.v, true);
        const QImage mayusculas = ventana->grab().toImage();
        contorno->hide();
        QCOMPARE(mayusculas.copy(dentro), ventana->grab().toImage().copy(dentro));
        guia::mostrarRotulos(g.v, false);
    }

    // A caption the mark has just left is painted from the window's kept copy: on its
    // way to the screen it is, pixel for pixel, a plain label with the same text, font
    // and colours drawn over the picture, also after the captions flip or the window
    // takes another scale (a copy kept from before would show the old text or size).
    void rotuloQueDejaLaMarca_data() {
        QTest::addColumn<int>("vk");
        QTest::addColumn<bool>("voltear");
        QTest::addColumn<double>("escala");
        QTest::newRow("f") << 0x46 << false << 1.0;
        QTest::newRow("q, rótulos volteados") << 0x51 << true << 1.0;
        QTest::newRow("ñ, a otra escala") << 0xC0 << false << 1.5;
        QTest::newRow("1, volteados a otra escala") << 0x31 << true << 2.25;
    }
    void rotuloQueDejaLaMarca() {
        QFETCH(int, vk);
        QFETCH(bool, voltear);
        QFETCH(double, escala);
        Guia g;
        g.teclado->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.teclado.get()));
        // The caption shown once as it was, so that its copy is kept.
        g.abajo(quint16(vk));
        QApplication::processEvents();
        g.arriba(quint16(vk));
        QApplication::processEvents();
        if (voltear)
            guia::voltearRotulos(g.v);
        g.teclado->ponerEscala(escala);
        QApplication::processEvents();
        g.abajo(quint16(vk));
        QApplication::processEvents();
        g.arriba(quint16(vk));
        QApplication::processEvents();
        const TTecla* t = buscarTecla(quint16(vk));
        QVERIFY(t && t->etiqueta);
        QLabel* l = g.teclado->Label[t->etiqueta];
        QPaintDevice* destino = g.teclado->backingStore()->paintDevice();
        QVERIFY(destino && destino->devType() == QInternal::Image);
        const QImage pantalla = *static_cast<QImage*>(destino);
        const qreal razon = pantalla.devicePixelRatio();
        // The same text drawn the plain way over the picture.
        QImage esperada((QSizeF(l->size()) * razon).toSize(), QImage::Format_RGB32);
        esperada.setDevicePixelRatio(razon);
        {
            QPainter p(&esperada);
            p.fillRect(QRect(QPoint(), l->size()), g.teclado->palette().brush(g.teclado->backgroundRole()));
            QWidget* dibujo = g.teclado->Image2;
            const QRegion parte = QRegion(l->geometry().translated(-dibujo->pos())) & dibujo->rect();
            dibujo->render(&p, parte.boundingRect().topLeft() + dibujo->pos() - l->pos(), parte,
                           QWidget::DrawChildren);
            QLabel llano(l->text());
            llano.setTextFormat(Qt::PlainText);
            llano.setFont(l->font());
            llano.setPalette(l->palette());
            llano.resize(l->size());
            llano.render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        const QRect enPixeles((QPointF(l->pos()) * razon).toPoint(), esperada.size());
        QCOMPARE(pantalla.copy(enPixeles).convertToFormat(QImage::Format_RGB32), esperada);
    }

    // The whole keyboard window as it reaches the screen, after what lies under the marks
    // changed (the captions flipped, another layout, another scale), against the picture
    // and each caption drawn the plain way: nothing of the window's earlier look stays,
    // with the board the guide brings (the picture and captions as one kept image) and
    // without it.
    void ventanaTrasCambiar_data() {
        QTest::addColumn<bool>("conGuia");
        QTest::addColumn<bool>("voltear");
        QTest::addColumn<bool>("latino");
        QTest::addColumn<double>("escala");
        for (bool guia : {true, false}) {
            const char* con = guia ? "con la guía: " : "sin la guía: ";
            QTest::addRow("%srótulos volteados", con) << guia << true << false << 1.0;
            QTest::addRow("%steclado latinoamericano", con) << guia << false << true << 1.0;
            QTest::addRow("%slatinoamericano, volteado, a otra escala", con) << guia << true << true << 1.5;
            QTest::addRow("%svuelta al de España", con) << guia << false << false << 2.25;
        }
    }
    void ventanaTrasCambiar() {
        QFETCH(bool, conGuia);
        QFETCH(bool, voltear);
        QFETCH(bool, latino);
        QFETCH(double, escala);
        Guia g;
        g.teclado->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.teclado.get()));
        if (conGuia) {
            // The guide shows the next key once, then goes: the board stays.
            const TGuiaTecla s = guiaDe('s', 'a');
            guia::mostrarSiguiente(g.v, &s.golpe[0]);
            QApplication::processEvents();
            guia::mostrarSiguiente(g.v, nullptr);
        }
        QCOMPARE(g.teclado->conTablero(), conGuia);
        // Shown once as it starts (and, for the last row, once with the other layout).
        g.abajo(0x46);
        QApplication::processEvents();
        g.arriba(0x46);
        QApplication::processEvents();
        if (!latino && escala != 1) {
            g.teclado->ponerTeclado(TTeclado::latinoamerica);
            QApplication::processEvents();
        }
        if (voltear)
            guia::voltearRotulos(g.v);
        g.teclado->ponerTeclado(latino ? TTeclado::latinoamerica : TTeclado::espana);
        g.teclado->ponerEscala(escala);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QPaintDevice* destino = g.teclado->backingStore()->paintDevice();
        QVERIFY(destino && destino->devType() == QInternal::Image);
        const QImage pantalla = static_cast<QImage*>(destino)->convertToFormat(QImage::Format_RGB32);
        const qreal razon = pantalla.devicePixelRatio();
        QImage esperada((QSizeF(g.teclado->size()) * razon).toSize(), QImage::Format_RGB32);
        esperada.setDevicePixelRatio(razon);
        {
            QPainter p(&esperada);
            p.fillRect(g.teclado->rect(), g.teclado->palette().brush(g.teclado->backgroundRole()));
            QWidget* dibujo = g.teclado->Image2;
            dibujo->render(&p, dibujo->pos(), QRegion(), QWidget::RenderFlags());
            for (int n = 1; n <= numEtiquetasTodas; ++n) {
                QLabel* l = g.teclado->Label[n];
                if (!l || !l->isVisibleTo(g.teclado.get()))
                    continue;
                QLabel llano(l->text());
                llano.setTextFormat(Qt::PlainText);
                llano.setFont(l->font());
                llano.setPalette(l->palette());
                llano.resize(l->size());
                llano.render(&p, l->pos(), QRegion(), QWidget::RenderFlags());
            }
        }
        QCOMPARE(pantalla.copy(QRect(QPoint(), esperada.size())), esperada);
    }

    // On a large screen the two windows are drawn larger: the key tops, the captions,
    // the marks and the outlines all on the same scaled cells, the hands stretched.
    void escalados_data() {
        QTest::addColumn<double>("escala");
        QTest::newRow("1,5") << 1.5;
        QTest::newRow("2,25") << 2.25;
        QTest::newRow("3") << 3.0;
    }
    void escalados() {
        QFETCH(double, escala);
        Guia g;
        g.teclado->ponerEscala(escala);
        g.dedos->ponerEscala(escala);
        QCOMPARE(g.teclado->size(), aPantalla({0, 0, 411, 143}, escala).size());
        QCOMPARE(g.dedos->size(), aPantalla({0, 0, 370, 143}, escala).size());
        const QImage sin = g.teclado->grab().toImage();
        for (const TTecla& t : tablaTeclas()) {
            const QRect r = aPantalla(t.celda, escala);
            // The key top is white inside its scaled cell, up to a pixel from its edge.
            QCOMPARE(sin.pixelColor(r.left() + 1, r.bottom() - 1), QColor(Qt::white));
            QCOMPARE(sin.pixelColor(r.right() - 1, r.top() + 1), QColor(Qt::white));
            if (t.etiqueta) {
                QLabel* l = g.teclado->Label[t.etiqueta];
                QVERIFY2(r.contains(l->geometry().center()), qPrintable(l->text()));
            }
        }
        g.abajo(0x46);
        QCOMPARE(g.teclado->Shape1->geometry(), aPantalla(buscarTecla(0x46)->celda, escala));
        QCOMPARE(nombreCelda(g.marcaTecla()), nombreCelda(buscarTecla(0x46)->celda));
        QCOMPARE(g.dedos->Shape1->geometry(), aPantalla(lugarDedo(TDedo::indiceIzquierdo), escala));
        g.teclado->guiaTecla->rodear(buscarTecla(0x4A)->celda);
        const int grosor = g.teclado->guiaTecla->grosor();
        QCOMPARE(g.teclado->guiaTecla->geometry(),
                 aPantalla(buscarTecla(0x4A)->celda, escala).adjusted(-grosor, -grosor, grosor, grosor));
        // Back to the design: everything where it was.
        g.teclado->ponerEscala(1);
        QCOMPARE(g.teclado->size(), QSize(411, 143));
        QCOMPARE(g.teclado->Shape1->geometry(), QRect(139, 75, 24, 22));
    }
};

PULSARO_TEST_MAIN(TestGuia)
#include "test_guia.moc"
