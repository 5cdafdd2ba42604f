#include "ventanas/stats/Estadleccion.h"
#include "app/Accesible.h"
#include "app/Colocador.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "lessons/Catalogo.h"
#include "stats/Formulas.h"
#include "users/Usuarios.h"
#include "ventanas/stats/Fondo.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
// A figure's line stays inside its frame (whose right edge is at x = 256): in the
// desktop's sans "Pulsaciones/Segundo : sin datos" runs over it, so a line too long
// takes the semi-condensed and then the condensed cut of the same face.
void dentroDelMarco(QLabel* l) {
    constexpr int derecha = 252;
    for (int estrecha : {int(QFont::Unstretched), int(QFont::SemiCondensed), int(QFont::Condensed)}) {
        QFont f = l->font();
        f.setStretch(estrecha);
        l->setFont(f);
        l->adjustSize();
        if (l->x() + l->width() <= derecha)
            return;
    }
}
} // namespace

TForm10::TForm10(TVentanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
    setWindowTitle(QStringLiteral("Estadísticas de la lección"));
    setWindowModality(Qt::ApplicationModal);
    ponerLetra(this);
    ponerCaraFija(this);
    setFixedSize(265, 289);
    move(324, 170);

    Label1 = etiquetaEn(this, 80, 88, QStringLiteral("Aciertos : "));
    Label2 = etiquetaEn(this, 80, 104, QStringLiteral("Errores : "));
    Label3 = etiquetaEn(this, 80, 120, QStringLiteral("Pulsaciones/Segundo : "));
    Label4 = etiquetaEn(this, 80, 136, QStringLiteral("Puntuación : "));
    auto* numero = new TCifraAccesible(this);
    numero->move(20, 240);
    accesible::unirLeyenda(QStringLiteral("Lección"), numero);
    Label5 = numero;
    ponerLetra(Label5, 19, true);

    auto boton = [this](int y, const QString& texto) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        // A button's face and edge, as a button: flat, under a desktop that draws no
        // hover, the three read as labels.
        b->setAutoRaise(false);
        b->setGeometry(96, y, 121, 17);
        // Its text and its face in colours of the picture, not the theme's.
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
        p.setColor(QPalette::ButtonText, Qt::black);
        b->setPalette(p);
        return b;
    };
    SpeedButton1 = boton(200, QStringLiteral("Siguiente lección -->"));
    SpeedButton2 = boton(224, QStringLiteral("<-- Lección anterior"));
    SpeedButton3 = boton(248, QStringLiteral("Cerrar ventana"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm10::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm10::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm10::SpeedButton3Click);
}

TSesion& TForm10::sesion() { return ventanas.sesion(); }

void TForm10::mostrarLeccion(int n) {
    // A hidden window comes up on top when shown, with the keyboard on its first button;
    // a visible one is brought forward.
    if (isVisible()) {
        raise();
    } else {
        show();
        TColocador::meterEnElArea(this); // its designed place may lie beyond a small screen
        SpeedButton1->setFocus(Qt::OtherFocusReason);
    }
    activateWindow();
    leccionMostrada = n;
    ponerTexto(Label5, QString::number(n));
    leerResultados();
}

void TForm10::leerResultados() {
    const std::string& usuario = sesion().usuario;
    const auto cifras = leccionMostrada > 0 ? usuarios::leerLeccion(usuario, leccionMostrada)
                                            : usuarios::leerGlobales(usuario);
    if (!cifras) {
        ponerTexto(Label1, QStringLiteral("Aciertos : sin datos"));
        ponerTexto(Label2, QStringLiteral("Erroes : sin datos")); // "Erroes", so spelt on purpose
        ponerTexto(Label3, QStringLiteral("Pulsaciones/Segundo : sin datos"));
        ponerTexto(Label4, QStringLiteral("Puntuación : sin datos"));
        for (QLabel* l : {Label1, Label2, Label3, Label4})
            dentroDelMarco(l);
        return;
    }
    if (cifras->aciertos)
        ponerTexto(Label1, QStringLiteral("Aciertos : ") + QString::number(*cifras->aciertos));
    if (cifras->errores)
        ponerTexto(Label2, QStringLiteral("Errores : ") + QString::number(*cifras->errores));
    if (cifras->pulsaciones)
        ponerTexto(Label3, QStringLiteral("Pulsaciones/Segundo : ") + cifraCorta(*cifras->pulsaciones));
    if (cifras->puntuacion)
        ponerTexto(Label4, QStringLiteral("Puntuación : ") + cifraCorta(*cifras->puntuacion));
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        dentroDelMarco(l);
    if (cifras->fallo)
        throw *cifras->fallo;
}

void TForm10::SpeedButton1Click() {
    if (leccionMostrada < numeroLecciones)
        mostrarLeccion(leccionMostrada + 1);
}

void TForm10::SpeedButton2Click() {
    if (leccionMostrada > 0)
        mostrarLeccion(leccionMostrada - 1);
}

void TForm10::SpeedButton3Click() {
    hide();
    ventanas.devolverTeclado();
}

// Escape closes the window as "Cerrar ventana" does.
void TForm10::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        SpeedButton3Click();
    else
        QWidget::keyPressEvent(e);
}

// The window is a torn-off toolbar for the window manager, so that its 265 pixels hold
// its title whole: openbox draws a utility window's minimise and maximise buttons
// whatever its hints say (Motif hints never take a button away, and a fixed size takes
// away the maximise action but not its button), and beside them the title was cut
// («Estadística…e la lección»); a toolbar gets the close button alone. A desktop that
// does not know the type reads the utility type that Qt writes after it. The native
// window exists by now and is not yet mapped, where Qt writes the type; once set, the
// attribute stays for the window's later showings.
void TForm10::showEvent(QShowEvent* e) {
    setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    QWidget::showEvent(e);
}

void TForm10::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintarFondo(p, this, QStringLiteral("ESTADÍSTICAS"),
                {{QStringLiteral("Relativas"), QRect(68, 66, 188, 92)},
                 {QStringLiteral("Opciones"), QRect(68, 180, 188, 96)}});
}
