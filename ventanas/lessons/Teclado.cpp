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
// A key's caption. The guide's outline and the verdict mark leave a key on every
// keystroke, and the window then paints that patch again: a caption laid out and drawn
// anew each time cost more than the rest of the patch. It keeps each text it has shown,
// already drawn over the picture beneath, and shows it as one opaque copy, the same
// pixels the window would paint.
class TRotulo : public QLabel {
public:
    explicit TRotulo(QWidget* padre) : QLabel(padre) { setAttribute(Qt::WA_OpaquePaintEvent); }
    // What lies beneath has changed (another layout or scale): the kept copies go.
    void olvidar() { vistas_.clear(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, vista());
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange ||
            e->type() == QEvent::StyleChange)
            olvidar();
    }

private:
    struct Vista {
        QRect lugar;
        QString texto;
        qreal razon;
        QImage imagen;
    };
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

    std::vector<Vista> vistas_;
};

void olvidarRotulos(QLabel* const* etiquetas, int cuantas) {
    for (int n = 1; n <= cuantas; ++n)
        if (auto* r = dynamic_cast<TRotulo*>(etiquetas[n]))
            r->olvidar();
}
} // namespace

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
    olvidarRotulos(Label, teclas::numEtiquetasTodas);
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
