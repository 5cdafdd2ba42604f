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

namespace {
// A key's caption. The verdict mark leaves a key on every keystroke, and the window
// then paints that patch again: a caption laid out and drawn anew each time cost more
// than the rest of the patch. It keeps each text it has shown, already drawn over the
// picture beneath, and shows it as one opaque copy, the same pixels the window would
// paint. Under the board (below) it is no longer painted itself: the board lays these
// copies over the picture when it makes its image.
class TRotulo : public QLabel {
public:
    explicit TRotulo(QWidget* padre) : QLabel(padre) { setAttribute(Qt::WA_OpaquePaintEvent); }
    // What lies beneath has changed (another layout or scale): the kept copies go.
    void olvidar() { vistas_.clear(); }

    const QImage& vista() {
        const qreal razon = devicePixelRatioF();
        for (const Vista& v : vistas_)
            if (v.lugar == geometry() && v.texto == text() && qFuzzyCompare(v.razon, razon))
                return v.imagen;
        QImage img = imagenDebajo(this, razon);
        {
            // A plain label of the same text, font and colours draws it (the caption
            // itself cannot be drawn from inside its own paint).
            QLabel modelo(text());
            modelo.setTextFormat(textFormat());
            modelo.setAlignment(alignment());
            modelo.setFont(font());
            modelo.setPalette(palette());
            modelo.resize(size());
            QPainter p(&img);
            modelo.render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        // The two caption sets (and a layout's change): a few are enough.
        if (vistas_.size() >= 4)
            vistas_.erase(vistas_.begin());
        vistas_.push_back({geometry(), text(), razon, img});
        return vistas_.back().imagen;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, vista());
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (cambiaElDibujo(e))
            olvidar();
    }

private:
    struct Vista {
        QRect lugar;
        QString texto;
        qreal razon;
        QImage imagen;
    };
    std::vector<Vista> vistas_;
};

void olvidarRotulos(QLabel* const* etiquetas, int cuantas) {
    for (int n = 1; n <= cuantas; ++n)
        if (auto* r = dynamic_cast<TRotulo*>(etiquetas[n]))
            r->olvidar();
}
} // namespace

// ---------------------------------------------------------------- TTablero

// What stays still under the marks and the outlines: the picture and the captions,
// kept as one image and shown by one opaque child laid over them. With the next-key
// guide, each keystroke moves an outline (two with Shift or AltGr) and the window paints
// the patches it left: with the board it copies them from the image, instead of drawing
// the keys beneath once more and walking its fifty caption children (each one clipped,
// painted and counted in the window's opaque area). The image costs the window's size
// in memory (a quarter of a megabyte at the designed scale), so the board is made when
// the guide first shows an outline. The image is made again when the window says what it
// shows has changed (the captions flipped, another layout or scale: rotulosCambiados), and
// on another size, pixel ratio or palette.
class TTablero : public QWidget {
public:
    explicit TTablero(TForm3* ventana) : QWidget(ventana), ventana_(ventana) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void olvidar() { imagen_ = QImage(); }

protected:
    void paintEvent(QPaintEvent* e) override {
        const QImage& img = imagen();
        QPainter p(this);
        const qreal r = img.devicePixelRatio();
        for (const QRect& c : e->region())
            p.drawImage(c, img, QRectF(QPointF(c.topLeft()) * r, QSizeF(c.size()) * r));
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (cambiaElDibujo(e))
            olvidar();
    }

private:
    const QImage& imagen() {
        const qreal razon = devicePixelRatioF();
        const QSize tam = (QSizeF(size()) * razon).toSize();
        if (!imagen_.isNull() && imagen_.size() == tam && qFuzzyCompare(imagen_.devicePixelRatio(), razon))
            return imagen_;
        // What the window painted before the board: its background, the picture, then
        // each caption's copy (the same pixels the caption paints).
        QImage img(tam, QImage::Format_RGB32);
        img.setDevicePixelRatio(razon);
        {
            QPainter p(&img);
            p.fillRect(rect(), ventana_->palette().brush(ventana_->backgroundRole()));
            QWidget* dibujo = ventana_->Image2;
            dibujo->render(&p, dibujo->pos() - pos(), QRegion(), QWidget::RenderFlags());
            for (int n = 1; n <= teclas::numEtiquetasTodas; ++n) {
                auto* r = dynamic_cast<TRotulo*>(ventana_->Label[n]);
                if (r && r->isVisibleTo(ventana_))
                    p.drawImage(r->pos() - pos(), r->vista());
            }
        }
        imagen_ = std::move(img);
        return imagen_;
    }

    TForm3* ventana_;
    QImage imagen_;
};

// ---------------------------------------------------------------- TForm3

TForm3::TForm3(TVentanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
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

    // The guide's outlines lie over the captions (and the board, once made) and under
    // the key mark.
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
    QLabel* l = new TRotulo(this);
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
    olvidarRotulos(Label, teclas::numEtiquetasTodas);
    const bool latam = teclado == TTeclado::latinoamerica;
    if (latam && !Label[teclas::etiquetaLlave]) {
        // Made on first use, so that Spain's keyboard has the window's children it always
        // had; stacked under the board, the outlines and the mark, as the other captions.
        QLabel* l = nuevaEtiqueta(teclas::etiquetaLlave);
        l->stackUnder(tablero_ ? static_cast<QWidget*>(tablero_) : guiaModificador);
        if (tablero_)
            l->setAttribute(Qt::WA_OpaquePaintEvent, false);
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
    rotulosCambiados();
}

void TForm3::rotulosCambiados() {
    if (tablero_) {
        tablero_->olvidar();
        tablero_->update();
    }
}

void TForm3::usarTablero() {
    if (tablero_)
        return;
    tablero_ = new TTablero(this);
    tablero_->setGeometry(rect());
    tablero_->stackUnder(guiaModificador);
    // Under the board the captions are never painted on screen: not opaque, they stay out
    // of the region Qt gathers from the window's opaque children whenever one moves.
    for (QLabel* l : Label)
        if (l)
            l->setAttribute(Qt::WA_OpaquePaintEvent, false);
    tablero_->show();
}

void TForm3::colorMarca(TColor c) { Shape1->setColor(c); }

void TForm3::ponerEscala(double escala) {
    if (escala == escala_)
        return;
    escala_ = escala;
    setFixedSize(aPantalla({0, 0, 411, 143}, escala).size());
    if (tablero_)
        tablero_->setGeometry(QRect(QPoint(), aPantalla({0, 0, 411, 143}, escala).size()));
    Image2->setGeometry(aPantalla({0, 0, 412, 153}, escala));
    Image2->ponerEscala(escala);
    olvidarRotulos(Label, teclas::numEtiquetasTodas);
    for (int n = 1; n <= teclas::numEtiquetasTodas; ++n)
        if (Label[n])
            colocarEtiqueta(n);
    Shape1->ponerEscala(escala);
    guiaTecla->ponerEscala(escala);
    guiaModificador->ponerEscala(escala);
    rotulosCambiados();
}

void TForm3::keyPressEvent(QKeyEvent* e) {
    if (ventanas.Form1)
        ventanas.reenviarTecla(this, e);
    else
        QWidget::keyPressEvent(e);
}
