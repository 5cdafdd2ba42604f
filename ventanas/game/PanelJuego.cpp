#include "ventanas/game/PanelJuego.h"
#include "app/Accesible.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Panel.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

namespace {

// The pictures are drawn at 32 x 32 on a transparent background; the missiles'
// labels stretch theirs to their own size.
QPixmap dibujo(const QString& recurso) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QSvgRenderer svg(recurso);
    if (svg.isValid()) {
        QPainter pintor(&p);
        svg.render(&pintor);
    }
    return p;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, int pixeles, const QColor& color) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setPixelSize(pixeles);
    l->setFont(f);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

// The designed boxes were measured with a narrow typeface; where the desktop's sans
// runs wider, the text steps down from its design size until it fits its box whole.
void ajustarAlAncho(QLabel* l, int ancho) {
    QFont f = l->font();
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > ancho)
        f.setPixelSize(f.pixelSize() - 1);
    l->setFont(f);
}

void ajustarInstrucciones(QPlainTextEdit* memo, const QStringList& lineas) {
    memo->document()->setDocumentMargin(2);
    const int marco = 2 * (memo->frameWidth() + 2) + 2;
    QFont f = memo->font();
    for (; f.pixelSize() > 8; f.setPixelSize(f.pixelSize() - 1)) {
        const QFontMetrics m(f);
        int ancho = 0;
        for (const QString& linea : lineas)
            ancho = std::max(ancho, m.horizontalAdvance(linea));
        if (ancho + marco <= memo->width() && m.lineSpacing() * int(lineas.size()) + marco <= memo->height())
            break;
    }
    memo->setFont(f);
}

constexpr int izquierdaLetra[juego::columnas] = {48, 104, 160, 224, 272};
constexpr int izquierdaMisil[juego::columnas] = {48, 104, 160, 216, 272};

} // namespace

TPanelJuego::TPanelJuego(TVentanas& v, QWidget* padre) : QWidget(padre), ventanas(v) {
    setObjectName(QStringLiteral("pjuego"));
    setGeometry(8, 8, 521, 249);
    setAutoFillBackground(true);

    // Creation order is drawing order: the play area, the missiles beneath the tanks,
    // the letters, the two titles, and the instructions above them.
    // The play area is a picture: white, whatever the theme, with the letters black on it.
    Image1 = new QWidget(this);
    Image1->setGeometry(16, 8, 313, 225);
    Image1->setAutoFillBackground(true);
    QPalette area = Image1->palette();
    area.setColor(QPalette::Window, Qt::white);
    Image1->setPalette(area);

    const QPixmap misil = dibujo(QStringLiteral(":/misil.svg"));
    const QPixmap tanque = dibujo(QStringLiteral(":/tanque.svg"));
    QLabel** misiles[juego::columnas] = {&Image3, &Image4, &Image7, &Image6, &Image5};
    for (int i = 0; i < juego::columnas; ++i) {
        auto* m = new QLabel(this);
        m->setAccessibleName(QStringLiteral("Misil %1").arg(i + 1));
        m->setPixmap(misil);
        m->setScaledContents(true);
        m->setGeometry(izquierdaMisil[i], juego::arribaMisilDisenio, juego::altoMisil, juego::altoMisil);
        m->hide();
        *misiles[i] = m;
        misiles_[i] = m;
    }
    QLabel** tanques[juego::columnas] = {&Image2, &Image11, &Image10, &Image9, &Image8};
    for (int i = 0; i < juego::columnas; ++i) {
        auto* t = new QLabel(this);
        t->setAccessibleName(QStringLiteral("Tanque %1").arg(i + 1));
        t->setPixmap(tanque);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setGeometry(40 + 56 * i, juego::lineaTanques, 33, 33);
        *tanques[i] = t;
    }
    QLabel** letras[juego::columnas] = {&letra1, &letra2, &letra3, &letra4, &letra5};
    for (int i = 0; i < juego::columnas; ++i) {
        auto* l = etiqueta(this, QStringLiteral("A"), 24, Qt::black);
        l->setGeometry(izquierdaLetra[i], juego::arribaLetra, l->sizeHint().width(), juego::altoLetra);
        l->hide();
        *letras[i] = l;
        letras_[i] = l;
    }

    // A red deep enough to read on the white play area (pure red is not).
    Label3 = etiqueta(this, QStringLiteral("Game Over"), 32, QColor(0xC0, 0, 0));
    Label3->setGeometry(88, 96, 164, 37);
    ajustarAlAncho(Label3, 164);
    Label3->hide();
    Label4 = etiqueta(this, QStringLiteral("Misiles Alfabéticos"), 32, QColor(0, 128, 0));
    Label4->setGeometry(40, 24, 262, 37);
    ajustarAlAncho(Label4, 262);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setAccessibleName(QStringLiteral("Instrucciones"));
    Memo2->setGeometry(40, 80, 265, 73);
    QFont negrita = Memo2->font();
    negrita.setPixelSize(12);
    negrita.setBold(true);
    Memo2->setFont(negrita);
    const QStringList instrucciones = {QStringLiteral("Para jugar pulsa el botón de Nuevo Juego,"),
                                       QStringLiteral("momento en el que empezarán a caer letras."),
                                       QStringLiteral("Debes evitar que se estrellen contra los "),
                                       QStringLiteral("tanques, para ello debes destruirlas "),
                                       QStringLiteral("pulsando su tecla correspondiente.")};
    Memo2->setPlainText(instrucciones.join(QLatin1Char('\n')));
    ajustarInstrucciones(Memo2, instrucciones);
    // Read-only and out of the focus chain: a key typed on the panel belongs to the game.
    Memo2->setReadOnly(true);
    Memo2->setFocusPolicy(Qt::NoFocus);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    GroupBox1 = new QGroupBox(QStringLiteral("Controles del Juego"), this);
    GroupBox1->setGeometry(336, 16, 169, 217);
    Button1 = new QPushButton(QStringLiteral("Nuevo Juego"), GroupBox1);
    Button1->setGeometry(16, 24, 137, 25);
    Button2 = new QPushButton(QStringLiteral("Volver a las lecciones"), GroupBox1);
    Button2->setGeometry(16, 56, 137, 25);
    GroupBox2 = new QGroupBox(QStringLiteral("Puntuación"), GroupBox1);
    GroupBox2->setGeometry(16, 88, 137, 65);
    // The score is read with its name ("Puntuación 3"), the speed bar with its caption.
    auto* puntos = new TCifraAccesible(QStringLiteral("0"), GroupBox2);
    accesible::unirLeyenda(QStringLiteral("Puntuación"), puntos);
    QFont grande = puntos->font();
    grande.setPixelSize(32);
    puntos->setFont(grande);
    Label2 = puntos;
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(8, 16, 113, 41);
    Label1 = new QLabel(QStringLiteral("Velocidad del juego"), GroupBox1);
    Label1->move(24, 160);
    Label1->adjustSize();
    TrackBar1 = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar1->setGeometry(8, 176, 153, 33);
    TrackBar1->setRange(0, 4);
    TrackBar1->setValue(0);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    Label1->setBuddy(TrackBar1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Button1->installEventFilter(this);
    TrackBar1->installEventFilter(this);

    hide();
}

void TPanelJuego::teclaJuego(char c) {
    if (juego.tecla(c))
        pintar();
}

void TPanelJuego::mostrarTitulo() {
    juego.tituloVisible = true;
    pintar();
}

void TPanelJuego::Button1Click() {
    juego.nuevoJuego();
    pintar();
}

void TPanelJuego::Button2Click() {
    finJuego();
    juego.instruccionesVisible = true;
    pintar();
    if (ventanas.Form1)
        ventanas.sesion().modoJuego = false;
    hide();
    if (ventanas.Form2) {
        ventanas.Form2->Memo1->show();
        ventanas.Form2->anunciarSiguiente(false); // the drill's next key, as it was
    }
    ventanas.devolverTeclado();
}

void TPanelJuego::Timer1Timer() {
    juego.tick(TrackBar1->value());
    pintar();
}

void TPanelJuego::dispararMisil(int i) {
    juego.dispararMisil(i);
    pintar();
}

void TPanelJuego::finJuego() {
    juego.finJuego();
    pintar();
}

// Button1KeyPress and TrackBar1KeyPress: a character typed on the game's controls goes
// back through the main window, so it reaches the game once and with its sound. Keys
// without text (the track bar's arrows) and focus moves stay with the control.
bool TPanelJuego::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == Button1 || o == TrackBar1) && ventanas.Form1) {
        auto* tecla = static_cast<QKeyEvent*>(e);
        if (!tecla->text().isEmpty() && tecla->key() != Qt::Key_Tab && tecla->key() != Qt::Key_Backtab) {
            ventanas.reenviarTecla(o, tecla);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Copies the game's state onto the controls, touching only what changed.
void TPanelJuego::pintar() {
    for (int i = 0; i < juego::columnas; ++i) {
        const juego::TColumna& c = juego.columna[i];
        QLabel* l = letras_[i];
        const QString texto = cp1252::aQString(c.letra);
        if (l->text() != texto) {
            l->setText(texto);
            l->resize(l->sizeHint().width(), juego::altoLetra);
        }
        if (l->y() != c.arribaLetra)
            l->move(l->x(), c.arribaLetra);
        if (l->isHidden() == c.letraVisible)
            l->setVisible(c.letraVisible);
        QLabel* m = misiles_[i];
        if (m->y() != c.arribaMisil)
            m->move(m->x(), c.arribaMisil);
        if (m->isHidden() == c.misilVisible)
            m->setVisible(c.misilVisible);
    }
    if (Label3->isHidden() == juego.gameOverVisible)
        Label3->setVisible(juego.gameOverVisible);
    if (Label4->isHidden() == juego.tituloVisible)
        Label4->setVisible(juego.tituloVisible);
    if (Memo2->isHidden() == juego.instruccionesVisible)
        Memo2->setVisible(juego.instruccionesVisible);
    const QString puntos = cp1252::aQString(juego.puntuacion);
    if (Label2->text() != puntos)
        Label2->setText(puntos);
    // A running clock keeps its rhythm when a new game starts during a game.
    if (juego.reloj && !Timer1->isActive())
        Timer1->start();
    else if (!juego.reloj && Timer1->isActive())
        Timer1->stop();
}
