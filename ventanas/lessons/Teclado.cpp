#include "ventanas/lessons/Teclado.h"
#include "app/Colores.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "ventanas/lessons/Panel.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <cmath>

QRect aPantalla(const teclas::TCelda& c, double escala) {
    if (escala == 1)
        return QRect(c.izquierda, c.arriba, c.ancho, c.alto);
    const int x = int(std::lround(c.izquierda * escala)), y = int(std::lround(c.arriba * escala));
    const int d = int(std::lround((c.izquierda + c.ancho) * escala));
    const int b = int(std::lround((c.arriba + c.alto) * escala));
    return QRect(x, y, d - x, b - y);
}

// ---------------------------------------------------------------- TMarca

TMarca::TMarca(Forma forma, TColor relleno, QWidget* padre) : QWidget(padre), forma_(forma), color_(relleno) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Every pixel of the box comes from the kept copy, the picture under the curved
    // corners included, so the parent never paints beneath a shown mark.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMarca::colocar(const teclas::TCelda& c) {
    celda_ = c;
    setGeometry(aPantalla(c, escala_));
}

void TMarca::ponerEscala(double escala) {
    escala_ = escala;
    olvidar();
    setGeometry(aPantalla(celda_, escala_));
}

void TMarca::setColor(TColor c) {
    if (c == color_)
        return;
    color_ = c;
    update();
}

void TMarca::dibujar(QPainter& p, Forma forma, QSize tam, TColor relleno) {
    if (tam.width() <= 0 || tam.height() <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(aQColor(relleno));
    if (forma == Forma::circulo) {
        // A circle as wide as the box is high, centred across the box.
        qreal d = std::min(tam.width(), tam.height());
        QRectF r((tam.width() - d) / 2.0, (tam.height() - d) / 2.0, d, d);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        qreal radio = std::min(tam.width(), tam.height()) / 8.0;
        p.drawRoundedRect(QRectF(QRect(QPoint(), tam)).adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    }
}

namespace {
// What the window shows beneath a mark's box: its background, then its children below
// the mark in stacking order (the picture, the captions), the guide's outlines and the
// other marks left out (they come and go with every keystroke). The image is the box's
// size at the given pixel ratio.
QImage debajoDe(const QWidget* marca, qreal razon) {
    QImage img((QSizeF(marca->size()) * razon).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(razon);
    img.fill(Qt::black);
    QPainter p(&img);
    if (QWidget* padre = marca->parentWidget()) {
        const QRegion caja(marca->geometry());
        p.fillRect(QRect(QPoint(), marca->size()), padre->palette().brush(padre->backgroundRole()));
        for (QObject* o : padre->children()) {
            if (o == marca)
                break;
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(padre) || qobject_cast<TContorno*>(w) ||
                qobject_cast<TMarca*>(w))
                continue;
            // render() puts the top-left of the painted part at the offset.
            const QRegion parte = caja.translated(-w->pos()) & w->rect();
            if (!parte.isEmpty())
                w->render(&p, parte.boundingRect().topLeft() + w->pos() - marca->pos(), parte,
                          QWidget::DrawChildren);
        }
    }
    return img;
}
} // namespace

const QImage& TMarca::vista() {
    const qreal razon = devicePixelRatioF();
    for (const Vista& v : vistas_)
        if (v.lugar == geometry() && v.color == color_ && qFuzzyCompare(v.razon, razon))
            return v.imagen;
    // What the window shows beneath, then the shape over it exactly as it would be
    // drawn over the window.
    QImage img = debajoDe(this, razon);
    {
        QPainter p(&img);
        dibujar(p, forma_, size(), color_);
    }
    // A handful of places and colours in a drill: the oldest goes past that.
    if (vistas_.size() >= 160)
        vistas_.erase(vistas_.begin());
    vistas_.push_back({geometry(), color_, razon, img});
    return vistas_.back().imagen;
}

void TMarca::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.drawImage(0, 0, vista());
}

void TMarca::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange ||
        e->type() == QEvent::StyleChange)
        olvidar();
}

// ---------------------------------------------------------------- TContorno

const QColor TContorno::colorGuia(0xFF, 0x8C, 0x00);

TContorno::TContorno(Forma forma, QWidget* padre) : QWidget(padre), forma_(forma) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring shows its whole box as a kept copy of what lies beneath (the picture and
    // the captions, or the hands) with the ring drawn over it: one opaque rectangle to
    // paint and send to the display. A mask shaped to the ring (four rectangles for a
    // key, dozens for a finger) made every keystroke dearer: each rectangle is clipped,
    // painted and sent on its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TContorno::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        olvidar();
}

void TContorno::ponerEscala(double escala) {
    escala_ = escala;
    olvidar();
    if (celda_.ancho)
        rodear(celda_);
}

QRect TContorno::cajaDelCirculo(const teclas::TCelda& c, double escala) {
    // Around the finger tip, wider than the finger mark's box (half its diagonal is
    // 15.1), so the ring and the mark never cover each other.
    const QRect r = aPantalla(c, escala);
    const QPoint centro(r.x() + r.width() / 2, r.y() + r.height() / 2);
    const int radio = int(std::lround(16 * escala)) + grosorCirculo;
    return QRect(centro.x() - radio, centro.y() - radio, 2 * radio + 1, 2 * radio + 1);
}

void TContorno::rodear(const teclas::TCelda& c) {
    celda_ = c;
    const QRect r = aPantalla(c, escala_);
    QRect caja;
    if (forma_ == Forma::circulo) {
        caja = cajaDelCirculo(c, escala_);
    } else {
        caja = r.adjusted(-grosor(), -grosor(), grosor(), grosor());
    }
    const bool movido = caja != geometry();
    setGeometry(caja);
    // Moved while shown, an opaque widget of the same size is not painted again: the
    // screen keeps the pixels it had, the copy of what lay under the old place (after
    // the dead key, the grey ´ ¨ key drawn inside the outline round the vowel).
    if (movido && isVisible())
        update();
}

const QImage& TContorno::vista() {
    const qreal razon = devicePixelRatioF();
    for (const Vista& v : vistas_)
        if (v.lugar == geometry() && qFuzzyCompare(v.razon, razon))
            return v.imagen;
    QImage img = debajoDe(this, razon);
    {
        QPainter p(&img);
        const QColor oscuro(0x1A, 0x1A, 0x1A);
        const int g = grosor();
        if (forma_ == Forma::rectangulo) {
            // Whole pixels: the dark edge, the bright band, the dark edge; inside, the
            // key as it is.
            const QRect todo = rect();
            p.setClipRegion(QRegion(todo).subtracted(QRegion(todo.adjusted(g, g, -g, -g))));
            p.fillRect(todo, oscuro);
            p.fillRect(todo.adjusted(1, 1, -1, -1), colorGuia);
            p.fillRect(todo.adjusted(g - 1, g - 1, 1 - g, 1 - g), oscuro);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            const QRectF caja = QRectF(rect());
            const qreal m = g / 2.0;
            p.setPen(QPen(colorGuia, g - 2));
            p.drawEllipse(caja.adjusted(m, m, -m, -m));
            p.setPen(QPen(oscuro, 1));
            p.drawEllipse(caja.adjusted(0.5, 0.5, -0.5, -0.5));
            p.drawEllipse(caja.adjusted(g - 0.5, g - 0.5, 0.5 - g, 0.5 - g));
        }
    }
    // Every key of the board may come next in a drill: room for all of them.
    if (vistas_.size() >= 64)
        vistas_.erase(vistas_.begin());
    vistas_.push_back({geometry(), razon, img});
    return vistas_.back().imagen;
}

void TContorno::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, vista());
}

// ---------------------------------------------------------------- TImagenTeclado

namespace {

const QColor kCuerpo(0xC8, 0xC8, 0xC8);
const QColor kBorde(0x5A, 0x5A, 0x5A);
const QColor kAtenuada(0xA0, 0xA0, 0xA0);
const QColor kFuncion(0xE4, 0xE4, 0xE4);
const QColor kLeyenda(0x30, 0x30, 0x30);

// The legend of a dead key: the accents of its first two levels.
const char* leyendaMuerta(const teclas::TFisica* f) {
    if (!f)
        return "";
    auto acento = [](teclas::TNivel n) -> const char* {
        switch (n) {
        case teclas::mAguda: return "\xC2\xB4";
        case teclas::mGrave: return "`";
        case teclas::mCircunfleja: return "^";
        case teclas::mDieresis: return "\xC2\xA8";
        default: return "";
        }
    };
    // A handful of combinations; kept for the life of the program (the legends are
    // pointers to text that outlives the table).
    static std::vector<std::string> textos;
    std::string t = std::string(acento(f->nivel[0])) + " " + acento(f->nivel[1]);
    for (const std::string& x : textos)
        if (x == t)
            return x.c_str();
    textos.push_back(t);
    return textos.back().c_str();
}

std::vector<TImagenTeclado::Tecla> construirTeclas(TTeclado teclado) {
    using T = TImagenTeclado::Tipo;
    std::vector<TImagenTeclado::Tecla> v;
    // Every table key is a white blank top on exactly its mark cell.
    for (const teclas::TTecla& t : teclas::tablaTeclas(teclado))
        v.push_back({t.celda, T::blanca, "", t.codigo});
    // A dead key of the layout is dimmed, with its accents; the other keys at those two
    // places are in the table, white.
    auto muerta = [&](const teclas::TCelda& celda, quint16 vk) {
        if (!teclas::buscarTecla(static_cast<unsigned char>(vk), teclado))
            v.push_back({celda, T::atenuada,
                         leyendaMuerta(teclas::fisicaDe(static_cast<unsigned char>(vk), teclado)), vk});
    };
    // Escape and the function keys, in groups of four.
    v.push_back({{3, 3, 26, 21}, T::funcion, "Esc", teclas::VK_ESCAPE});
    static const char* const efes[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12"};
    static const int xs[12] = {57, 84, 111, 138, 180, 207, 234, 261, 301, 328, 355, 382};
    for (int i = 0; i < 12; ++i)
        v.push_back({{xs[i], 3, 24, 21}, T::funcion, efes[i], quint16(0x70 + i)});
    v.push_back({teclas::celdaTabulador, T::blanca, "", teclas::VK_TAB});
    muerta(teclas::celdaGrave, teclas::VK_OEM_1);
    v.push_back({{3, 75, 53, 22}, T::atenuada, "Bloq May\xC3\xBAs", teclas::VK_CAPITAL});
    muerta(teclas::celdaAguda, teclas::VK_OEM_7);
    v.push_back({teclas::celdaMayusculaIzquierda, T::atenuada, "May\xC3\xBAs", teclas::VK_SHIFT});
    v.push_back({teclas::celdaMayusculaDerecha, T::atenuada, "May\xC3\xBAs", teclas::VK_SHIFT});
    v.push_back({{3, 121, 52, 21}, T::atenuada, "Ctrl", teclas::VK_CONTROL});
    v.push_back({{58, 121, 54, 21}, T::atenuada, "Alt", teclas::VK_MENU});
    v.push_back({teclas::celdaAltGr, T::atenuada, "Alt Gr", teclas::VK_MENU});
    v.push_back({{318, 121, 34, 21}, T::atenuada, "Men\xC3\xBA", 0x5D});
    v.push_back({{355, 121, 55, 21}, T::atenuada, "Ctrl", teclas::VK_CONTROL});
    return v;
}

} // namespace

TImagenTeclado::TImagenTeclado(QWidget* padre) : QWidget(padre) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

const std::vector<TImagenTeclado::Tecla>& TImagenTeclado::teclasDibujadas(TTeclado teclado) {
    static const std::vector<Tecla> espana = construirTeclas(TTeclado::espana);
    static const std::vector<Tecla> latinoamerica = construirTeclas(TTeclado::latinoamerica);
    return teclado == TTeclado::latinoamerica ? latinoamerica : espana;
}

void TImagenTeclado::dibujar(QPainter& p, const Relleno& relleno, double escala, const QRegion& zona,
                             TTeclado teclado) {
    // Whole-pixel rectangles only, no antialiasing: the edges stay sharp at any
    // device pixel ratio and scale, and every key top covers its cell to the pixel.
    const QRect todo = aPantalla({0, 0, ancho, alto}, escala);
    const bool entero = zona.isEmpty();
    if (entero)
        p.fillRect(todo, kCuerpo);
    else
        for (const QRect& r : zona)
            p.fillRect(r.intersected(todo), kCuerpo);
    QFont f = QApplication::font();
    f.setPixelSize(std::max(8, int(std::lround(8 * escala))));
    p.setFont(f);
    p.setPen(kLeyenda);
    for (const Tecla& t : teclasDibujadas(teclado)) {
        QRect r = aPantalla(t.celda, escala);
        if (!entero && !zona.intersects(r))
            continue;
        p.fillRect(r, kBorde);
        QRect tapa = r.adjusted(1, 1, -1, -1);
        p.fillRect(tapa, t.tipo == Tipo::blanca     ? QColor(Qt::white)
                         : t.tipo == Tipo::atenuada ? kAtenuada
                                                    : kFuncion);
        if (relleno) {
            const QBrush b = relleno(t);
            if (b.style() != Qt::NoBrush)
                p.fillRect(tapa, b);
        }
        if (*t.leyenda)
            p.drawText(tapa, Qt::AlignCenter, QString::fromUtf8(t.leyenda));
    }
}

QImage TImagenTeclado::imagen(qreal dpr, double escala, TTeclado teclado) {
    const QRect r = aPantalla({0, 0, ancho, alto}, escala);
    QImage img(QSize(qRound(r.width() * dpr), qRound(r.height() * dpr)), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    dibujar(p, {}, escala, {}, teclado);
    return img;
}

void TImagenTeclado::ponerEscala(double escala) {
    escala_ = escala;
    update();
}

void TImagenTeclado::ponerTeclado(TTeclado teclado) {
    if (teclado == teclado_)
        return;
    teclado_ = teclado;
    update();
}

void TImagenTeclado::paintEvent(QPaintEvent* e) {
    // The marks move on every keystroke and each move repaints the picture under
    // them: only the keys in that patch are drawn again (the painter is clipped to it;
    // a copy of the whole picture kept for it would cost as much memory as the window).
    QPainter p(this);
    dibujar(p, {}, escala_, e->region(), teclado_);
}

// ---------------------------------------------------------------- TForm3

TForm3::TForm3(Ventanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
    setWindowTitle(QStringLiteral("Teclado virtual"));
    setFixedSize(411, 143);
    // The captions lie on the picture's white key tops: black, whatever the theme.
    QPalette paleta = palette();
    paleta.setColor(QPalette::WindowText, Qt::black);
    setPalette(paleta);
    QFont letra = QApplication::font();
    letra.setPixelSize(11);
    setFont(letra);

    // Creation order is painting order: picture, captions, then the mark over them.
    Image2 = new TImagenTeclado(this);
    Image2->setGeometry(0, 0, 412, 153);

    for (int n = 1; n <= teclas::numEtiquetas; ++n)
        nuevaEtiqueta(n);

    // The guide's outlines lie over the captions and under the key mark.
    guiaModificador = new TContorno(TContorno::Forma::rectangulo, this);
    guiaTecla = new TContorno(TContorno::Forma::rectangulo, this);

    Shape1 = new TMarca(TMarca::Forma::rectanguloRedondeado, clRojo, this);
    Shape1->colocar(teclas::marcaTeclaInicial);
    Shape1->hide();

    // Right under the exercise window, as the two stood when this window was made.
    int arriba = 0;
    if (v.Form1)
        arriba += v.principal()->frameGeometry().height();
    if (v.Form2)
        arriba += v.Form2->frameGeometry().height();
    move(0, arriba);
}

QLabel* TForm3::nuevaEtiqueta(int n) {
    const teclas::TTecla* t =
        teclas::teclaDeEtiqueta(n, n > teclas::numEtiquetas ? TTeclado::latinoamerica : TTeclado::espana);
    QLabel* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label%1").arg(n));
    l->setTextFormat(Qt::PlainText);
    QFont negrita = font();
    negrita.setBold(true);
    l->setFont(negrita);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setText(cp1252::aQString(std::string(1, t->minuscula)));
    Label[n] = l;
    colocarEtiqueta(n);
    return l;
}

void TForm3::colocarEtiqueta(int n) {
    const teclas::TTecla* t =
        teclas::teclaDeEtiqueta(n, n > teclas::numEtiquetas ? TTeclado::latinoamerica : TTeclado::espana);
    QFont negrita = Label[n]->font();
    negrita.setPixelSize(int(std::lround(11 * escala_)));
    Label[n]->setFont(negrita);
    Label[n]->move(aPantalla({t->etiquetaX, t->etiquetaY, 0, 0}, escala_).topLeft());
    Label[n]->adjustSize();
}

void TForm3::ponerTeclado(TTeclado teclado) {
    if (teclado == teclado_)
        return;
    teclado_ = teclado;
    Image2->ponerTeclado(teclado);
    const bool latam = teclado == TTeclado::latinoamerica;
    if (latam && !Label[teclas::etiquetaLlave]) {
        // Made on first use, so that Spain's keyboard has the window's children it always
        // had; stacked under the outlines and the mark, as the other captions.
        QLabel* l = nuevaEtiqueta(teclas::etiquetaLlave);
        l->stackUnder(guiaModificador);
    }
    if (QLabel* l = Label[teclas::etiquetaLlave])
        l->setVisible(latam);
    // The captions of the new layout, in the set on screen (Label1 reads "Q" for the
    // shifted set).
    const bool mayusculas = Label[1]->text() == QLatin1String("Q");
    for (int n = 1; n <= teclas::numEtiquetasDe(teclado); ++n) {
        Label[n]->setText(cp1252::aQString(std::string(1, teclas::rotulo(n, mayusculas, teclado))));
        Label[n]->adjustSize();
    }
    Shape1->olvidar();
    for (TContorno* c : {guiaTecla, guiaModificador}) {
        c->olvidar();
        c->update();
    }
}

void TForm3::colorMarca(TColor c) { Shape1->setColor(c); }

void TForm3::ponerEscala(double escala) {
    if (escala == escala_)
        return;
    escala_ = escala;
    setFixedSize(aPantalla({0, 0, 411, 143}, escala).size());
    Image2->setGeometry(aPantalla({0, 0, 412, 153}, escala));
    Image2->ponerEscala(escala);
    for (int n = 1; n <= teclas::numEtiquetasTodas; ++n)
        if (Label[n])
            colocarEtiqueta(n);
    Shape1->ponerEscala(escala);
    guiaTecla->ponerEscala(escala);
    guiaModificador->ponerEscala(escala);
}

void TForm3::keyPressEvent(QKeyEvent* e) {
    if (ventanas.Form1)
        ventanas.reenviarTecla(this, e);
    else
        QWidget::keyPressEvent(e);
}
