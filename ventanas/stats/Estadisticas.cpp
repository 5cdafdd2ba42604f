#include "ventanas/stats/Estadisticas.h"
#include "app/Accesible.h"
#include "app/Colores.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "core/Tipos.h"
#include "stats/Formulas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Fondo.h"
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QTimer>
#include <utility>

namespace {
// A live figure: the label keeps its text and colour (screen readers and tests read
// them), but the window paints it. A label lays its text out once to size itself and
// again to paint, on every keystroke; a figure is a handful of digits and signs, so
// the window sets their glyphs side by side from the font's own table instead.
class Cifra : public TCifraAccesible {
public:
    explicit Cifra(QWidget* padre) : TCifraAccesible(padre) {}

    void pintar(QPainter& p) {
        if (letra_ != font()) {
            letra_ = font();
            bruta_ = QRawFont::fromFont(letra_);
            listo_ = false;
        }
        if (!listo_ || para_ != text())
            preparar();
        p.setPen(palette().color(QPalette::WindowText));
        p.drawGlyphRun(pos() + QPointF(0, (height() - fontMetrics().height()) / 2), glifos_);
    }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    void preparar() {
        para_ = text();
        listo_ = true;
        const QList<quint32> indices = bruta_.glyphIndexesForString(para_);
        const QList<QPointF> avances = bruta_.advancesForGlyphIndexes(indices, QRawFont::KernedAdvances);
        QList<QPointF> sitios;
        sitios.reserve(indices.size());
        QPointF x(0, bruta_.ascent());
        for (const QPointF& a : avances) {
            sitios.append(x);
            x += QPointF(a.x(), 0);
        }
        glifos_ = QGlyphRun();
        glifos_.setRawFont(bruta_);
        glifos_.setGlyphIndexes(indices);
        glifos_.setPositions(sitios);
    }

    QFont letra_;
    QRawFont bruta_;
    QString para_;
    bool listo_ = false;
    QGlyphRun glifos_;
};

void ponerColor(QLabel* l, TColor c) {
    QPalette pal = l->palette();
    if (pal.color(QPalette::WindowText) == aQColor(c))
        return;
    pal.setColor(QPalette::WindowText, aQColor(c));
    l->setPalette(pal);
}

// The label's patch is then painted again by the window, beneath the empty label.
void ponerCifra(QLabel* l, const QString& texto) {
    if (l->text() != texto)
        l->setText(texto);
}
} // namespace

TForm5::TForm5(Ventanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
    setWindowTitle(QStringLiteral("Estadísticas"));
    ponerLetra(this);
    ponerCaraFija(this);
    setAttribute(Qt::WA_OpaquePaintEvent); // the backdrop covers every pixel
    setFixedSize(243, 274);
    move(454, 185);

    auto etiqueta = [this](int x, int y, const char* texto) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label5 = etiqueta(72, 80, "Aciertos :");
    Label2 = etiqueta(72, 96, "Errores : ");
    Label3 = etiqueta(72, 112, "Pulsaciones/Segundo :");
    Label4 = etiqueta(72, 128, "Puntuación :");
    Label1 = etiqueta(72, 184, "Aciertos : ");
    Label6 = etiqueta(72, 200, "Errores :");
    Label7 = etiqueta(72, 216, "Pulsaciones/Segundo :");
    Label8 = etiqueta(72, 232, "Puntuación :");
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        ponerColor(l, clNegro);

    auto cifra = [this](int x, int y) {
        auto* l = new Cifra(this);
        l->setTextFormat(Qt::PlainText);
        l->move(x, y);
        return l;
    };
    egaciertos = cifra(123, 80);
    egerrores = cifra(123, 96);
    egpulsaciones = cifra(192, 112);
    egpuntuacion = cifra(139, 129);
    eaaciertos = cifra(128, 184);
    eaerrores = cifra(120, 200);
    eapulsaciones = cifra(192, 216);
    eapuntuacion = cifra(136, 232);

    // The desktop's sans face runs wider than the one the places were chosen for: a
    // figure that would cover its caption moves just right of it.
    const std::pair<QLabel*, QLabel*> pares[] = {
        {Label5, egaciertos}, {Label2, egerrores}, {Label3, egpulsaciones}, {Label4, egpuntuacion},
        {Label1, eaaciertos}, {Label6, eaerrores}, {Label7, eapulsaciones}, {Label8, eapuntuacion}};
    for (const auto& [leyenda, cifra] : pares) {
        // Read as one by a screen reader: "Aciertos : 12".
        accesible::unirLeyenda(leyenda, static_cast<Cifra*>(cifra));
        const int derecha = leyenda->x() + leyenda->fontMetrics().horizontalAdvance(leyenda->text()) + 3;
        if (cifra->x() < derecha)
            cifra->move(derecha, cifra->y());
        // Wide enough for any figure up to the window's edge, so a new text never
        // resizes the label.
        cifra->resize(width() - cifra->x(), cifra->fontMetrics().height());
    }

    auto* numero = new TCifraAccesible(this);
    numero->move(15, 224);
    accesible::unirLeyenda(QStringLiteral("Lección"), numero);
    Label9 = numero;
    ponerLetra(Label9, 19, true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);

    FormCreate();
    actualizarEstadisticas();
}

TSesion& TForm5::sesion() { return ventanas.sesion(); }

void TForm5::FormCreate() {
    // Beside the exercise window, as tall as it, 4 pixels in from the screen's right edge.
    int arriba = y();
    if (ventanas.Form2) {
        const QWidget* panel = ventanas.Form2;
        arriba = panel->y();
        setFixedHeight(panel->height());
    }
    move(anchoPantalla() - frameGeometry().width() - 4, arriba);
}

void TForm5::encenderReloj() {
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm5::apagarReloj() { Timer1->stop(); }

void TForm5::Timer1Timer() {
    if (tickReloj(sesion()))
        actualizarEstadisticas();
}

void TForm5::actualizarEstadisticas() {
    TSesion& s = sesion();
    ponerCifra(egaciertos, QString::number(s.aciertos));
    ponerColor(egaciertos, s.colorBien);
    ponerCifra(egerrores, QString::number(s.errores));
    ponerColor(egerrores, s.colorMal);
    ponerCifra(egpuntuacion, cifraCorta(s.puntuacion));
    ponerCifra(egpulsaciones, cifraCorta(s.pulsaciones));

    ponerCifra(eaaciertos, QString::number(s.aciertosLeccion));
    ponerColor(eaaciertos, s.colorBien);
    ponerCifra(eaerrores, QString::number(s.erroresLeccion));
    ponerColor(eaerrores, s.colorMal);
    ponerCifra(eapulsaciones, cifraGeneral(s.pulsacionesLeccion));

    // On purpose the display keeps the lesson's score: its record and its verdict take what this leaves.
    recalcularPuntuacion(s);
    ponerCifra(eapuntuacion, cifraCorta(s.puntuacionLeccion));

    ponerColor(eapuntuacion, colorPuntuacion(eapuntuacion->text(), s));
    ponerColor(egpuntuacion, colorPuntuacion(egpuntuacion->text(), s));
}

void TForm5::mostrarAlumno() {
    apagarReloj();
    TSesion& s = sesion();
    ponerCifra(egaciertos, QString::number(s.aciertos));
    ponerColor(egaciertos, s.colorBien);
    ponerCifra(egerrores, QString::number(s.errores));
    ponerColor(egerrores, s.colorMal);
    ponerCifra(egpuntuacion, cifraCorta(s.puntuacion));
    ponerCifra(egpulsaciones, cifraCorta(s.pulsaciones));
    ponerColor(egpuntuacion, colorPuntuacion(egpuntuacion->text(), s));
    vaciarLeccionActual();
}

void TForm5::vaciarLeccionActual() {
    for (QLabel* l : {eaaciertos, eaerrores, eapuntuacion, eapulsaciones}) {
        ponerCifra(l, QStringLiteral("-"));
        ponerColor(l, clNegro);
    }
}

void TForm5::ponerLeccion(int n) { ponerTexto(Label9, QString::number(n)); }

void TForm5::keyPressEvent(QKeyEvent* e) {
    if (ventanas.Form1)
        ventanas.reenviarTecla(this, e);
    else
        QWidget::keyPressEvent(e);
}

namespace {
void pintarFondoEstadisticas(QPainter& p, const QWidget* w, const QRegion& zona) {
    pintarFondo(p, w, QStringLiteral("ESTADÍSTICAS"),
                {{QStringLiteral("Globales"), QRect(64, 60, 173, 92)},
                 {QStringLiteral("Actuales"), QRect(64, 164, 173, 92)}},
                0, zona);
}
} // namespace

void TForm5::paintEvent(QPaintEvent* e) {
    // Every keystroke changes a few figures, and each one's patch would draw the frames
    // under it again: the backdrop of the figures' corner (a fifth of the window) is
    // kept as a picture and copied back. Anything else is drawn only where the paint
    // reaches.
    QLabel* const cifras[] = {egaciertos, egerrores, egpulsaciones, egpuntuacion,
                              eaaciertos, eaerrores, eapulsaciones, eapuntuacion};
    QRect zona;
    for (const QLabel* l : cifras)
        zona |= l->geometry();
    zona &= rect();
    const qreal razon = devicePixelRatioF();
    const QSize pixeles = (QSizeF(zona.size()) * razon).toSize();
    if (zona != zonaCifras_ || fondoCifras_.size() != pixeles || fondoCifras_.devicePixelRatio() != razon) {
        zonaCifras_ = zona;
        fondoCifras_ = QPixmap(pixeles);
        fondoCifras_.setDevicePixelRatio(razon);
        QPainter q(&fondoCifras_);
        q.translate(-zona.topLeft());
        pintarFondoEstadisticas(q, this, zona);
    }
    QPainter p(this);
    const QRegion resto = e->region() - zona;
    if (!resto.isEmpty()) {
        p.save();
        p.setClipRegion(resto);
        pintarFondoEstadisticas(p, this, resto);
        p.restore();
    }
    for (const QRect& r : e->region() & zona)
        p.drawPixmap(r, fondoCifras_,
                     QRectF(QPointF(r.topLeft() - zona.topLeft()) * razon, QSizeF(r.size()) * razon));
    for (QLabel* l : cifras)
        if (e->region().intersects(l->geometry()))
            static_cast<Cifra*>(l)->pintar(p);
}

void TForm5::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange ||
        e->type() == QEvent::ApplicationFontChange || e->type() == QEvent::StyleChange)
        fondoCifras_ = QPixmap(); // drawn again with the new look at the next paint
}
