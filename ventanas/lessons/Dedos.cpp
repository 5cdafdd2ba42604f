#include "ventanas/lessons/Dedos.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Teclado.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>

namespace {
// The part of the picture that a finger mark or a guide ring can cover, at a scale:
// every one of them sits on a finger tip, in the picture's top half.
QRect zonaDeLasMarcas(double escala) {
    QRect zona = aPantalla(teclas::marcaDedoInicial, escala);
    for (int d = 0; d < 10; ++d) {
        const teclas::TCelda c = teclas::lugarDedo(static_cast<TDedo>(d));
        zona |= aPantalla(c, escala);
        zona |= TContorno::cajaDelCirculo(c, escala);
    }
    return zona;
}
} // namespace

TImagenManos::TImagenManos(QWidget* padre)
    : QWidget(padre), svg_(new QSvgRenderer(QStringLiteral(":/manos.svg"), this)) {
    // The picture is drawn for this box's proportions, not its own.
    svg_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ponerEscala(1);
}

bool TImagenManos::valida() const { return svg_->isValid(); }

void TImagenManos::dibujar(QPainter& p, const QRectF& caja) {
    if (svg_->isValid())
        svg_->render(&p, caja);
}

void TImagenManos::ponerEscala(double escala) {
    altoMarcas_ = zonaDeLasMarcas(escala).bottom() + 1;
    banda_ = QPixmap();
    update();
}

void TImagenManos::paintEvent(QPaintEvent* e) {
    // Each keystroke moves a mark and repaints the picture under it: the band the marks
    // move in is kept drawn, and copied back. The rest of the picture is drawn from its
    // paths when it is uncovered, which is rare; keeping it too would cost as much
    // memory as the window itself.
    const QRect banda(0, 0, width(), std::min(height(), altoMarcas_));
    const qreal dpr = devicePixelRatioF();
    const QSize tam = banda.size() * dpr;
    if (banda_.size() != tam || !qFuzzyCompare(banda_.devicePixelRatio(), dpr)) {
        banda_ = QPixmap(tam);
        banda_.setDevicePixelRatio(dpr);
        banda_.fill(Qt::transparent);
        QPainter q(&banda_);
        q.setRenderHint(QPainter::Antialiasing);
        dibujar(q, QRectF(rect()));
    }
    QPainter p(this);
    const QRegion resto = e->region() - banda;
    if (!resto.isEmpty()) {
        p.save();
        p.setClipRegion(resto);
        p.setRenderHint(QPainter::Antialiasing);
        dibujar(p, QRectF(rect()));
        p.restore();
    }
    for (const QRect& r : e->region() & banda)
        p.drawPixmap(r, banda_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
}

TForm4::TForm4(TVentanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
    setWindowTitle(QStringLiteral("Posici\u00f3n de los dedos"));
    setFixedSize(370, 143);
    QFont letra = QApplication::font();
    letra.setPixelSize(11);
    setFont(letra);

    Image1 = new TImagenManos(this);
    Image1->setGeometry(0, 0, 369, 145);

    guiaModificador = new TContorno(TContorno::Forma::circulo, this);
    guiaDedo = new TContorno(TContorno::Forma::circulo, this);

    Shape1 = new TMarca(TMarca::Forma::circulo, clBlanco, this);
    Shape1->colocar(teclas::marcaDedoInicial);
    Shape1->hide();

    FormCreate();
}

void TForm4::FormCreate() {
    // Beside the keyboard window first; on a wide screen the pair is then centred.
    QWidget* teclado = ventanas.Form3;
    int izquierda = teclado ? teclado->frameGeometry().width() : 0;
    int arriba = teclado ? teclado->y() : 0;
    move(izquierda, arriba);

    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    int anchoTeclado = teclado ? teclado->frameGeometry().width() : 0;
    teclas::TPar par = teclas::centrarPar(pantalla->geometry().width(), anchoTeclado, frameGeometry().width(),
                                          {teclado ? teclado->x() : 0, izquierda});
    move(par.dedos, arriba);
    if (teclado)
        teclado->move(par.teclado, teclado->y());
}

void TForm4::colorMarca(TColor c) { Shape1->setColor(c); }

void TForm4::ponerEscala(double escala) {
    if (escala == escala_)
        return;
    escala_ = escala;
    setFixedSize(aPantalla({0, 0, 370, 143}, escala).size());
    Image1->setGeometry(aPantalla({0, 0, 369, 145}, escala));
    Image1->ponerEscala(escala);
    Shape1->ponerEscala(escala);
    guiaDedo->ponerEscala(escala);
    guiaModificador->ponerEscala(escala);
}

void TForm4::keyPressEvent(QKeyEvent* e) {
    if (ventanas.Form1)
        ventanas.reenviarTecla(this, e);
    else
        QWidget::keyPressEvent(e);
}
