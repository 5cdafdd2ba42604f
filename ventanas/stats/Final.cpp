#include "ventanas/stats/Final.h"
#include "app/Accesible.h"
#include "app/Colocador.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "stats/Formulas.h"
#include "users/Intentos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Practica.h"
#include "ventanas/stats/Fondo.h"
#include "ventanas/stats/Objetivos.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

const QString TForm7::textoSuperada = QStringLiteral("Has superado la lección. Puedes pasar a la siguiente.");
const QString TForm7::textoNoSuperada =
    QStringLiteral("No has superado la lección. Deberas repetirla para continuar.");

TForm7::TForm7(TVentanas& v)
    : QWidget(v.Form1, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ventanas(v) {
    setWindowTitle(QStringLiteral("Lección finalizada"));
    setWindowModality(Qt::ApplicationModal);
    ponerLetra(this);
    ponerCaraFija(this);
    setFixedSize(264, 325);

    auto* numero = new TCifraAccesible(this);
    numero->move(20, 240);
    accesible::unirLeyenda(QStringLiteral("Lección"), numero);
    Label2 = numero;
    ponerLetra(Label2, 19, true);
    Label3 = etiquetaEn(this, 80, 88, QStringLiteral("Aciertos : "));
    Label4 = etiquetaEn(this, 80, 104, QStringLiteral("Errores : "));
    Label5 = etiquetaEn(this, 80, 120, QStringLiteral("Pulsaciones/Segundo : "));
    Label6 = etiquetaEn(this, 80, 136, QStringLiteral("Puntuación : "));

    Label1 = new QTextEdit(this);
    Label1->setAccessibleName(QStringLiteral("Resultado"));
    Label1->setGeometry(80, 200, 161, 65);
    Label1->setReadOnly(true);
    Label1->setFrameShape(QFrame::NoFrame);
    Label1->setLineWrapMode(QTextEdit::WidgetWidth);
    Label1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1->setFocusPolicy(Qt::NoFocus);
    ponerLetra(Label1, 13);
    QPalette blanco = Label1->palette();
    blanco.setColor(QPalette::Base, Qt::white);
    blanco.setColor(QPalette::Text, Qt::black);
    Label1->setPalette(blanco);

    LabelMetas = new QLabel(this);
    LabelMetas->setObjectName(QStringLiteral("LabelMetas"));
    LabelMetas->setGeometry(68, 281, 188, 18); // under the result, right of the strip
    ponerLetra(LabelMetas, 10, true);
    LabelMetas->hide();

    Button1 = new QPushButton(QStringLiteral("&Siguiente lección >>"), this);
    Button1->setGeometry(136, 304, 115, 17);
    Button2 = new QPushButton(QStringLiteral("&Repetir lección"), this);
    Button2->setGeometry(16, 304, 107, 17);
    // Buttons only 17 pixels high and drawn for a narrower type: the semi-condensed cut
    // keeps "Siguiente lección >>" off its button's edges.
    QFont condensada = Button1->font();
    condensada.setStretch(QFont::SemiCondensed);
    Button1->setFont(condensada);
    Button2->setFont(condensada);
    setTabOrder(Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);

    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());

    reloj = [] {
        static QElapsedTimer desdeElArranque;
        if (!desdeElArranque.isValid())
            desdeElArranque.start();
        return desdeElArranque.elapsed();
    };
    // Before any filter of the windows and the buttons (Enter on a button included), so
    // a key that comes too soon reaches none of them.
    qApp->installEventFilter(this);
}

TSesion& TForm7::sesion() { return ventanas.sesion(); }

void TForm7::mostrar() {
    acumularPendiente_ = true;
    // A key held down when the drill ended is released over this window, and its
    // release would never reach the guide: its marks go now.
    guia::quitarMarcas(ventanas);
    // The buttons' state first: the keyboard cannot go to a button still disabled from
    // an earlier attempt that failed.
    const bool superada = ponerBotones();
    ponerMetas();
    mostradaEn_ = reloj();
    sostenidas_ = ventanas.Form1->tomarTeclasAbajo();
    leerPendiente_ = true;
    show();
    TColocador::meterEnElArea(this);
    activateWindow();
    (superada ? Button1 : Button2)->setFocus(Qt::OtherFocusReason);
    if (isActiveWindow())
        changeEvent(nullptr);
}

// Once active, after the focus events (which a screen reader answers by reading the
// window and its button): read before them, the figures would be cut short.
void TForm7::changeEvent(QEvent* e) {
    if (e)
        QWidget::changeEvent(e);
    if (!leerPendiente_ || !isActiveWindow())
        return;
    leerPendiente_ = false;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            accesible::anunciar(this, textoParaLector());
    });
}

QString TForm7::textoParaLector() {
    const TSesion& s = sesion();
    const bool superada = leccionSuperada(s.puntuacionLeccion);
    return QStringLiteral("Lección finalizada. Aciertos : %1, Errores : %2, Pulsaciones por segundo : %3, "
                          "Puntuación : %4. ")
               .arg(s.aciertosLeccion)
               .arg(s.erroresLeccion)
               .arg(cifraCorta(s.pulsacionesLeccion), cifraCorta(s.puntuacionLeccion)) +
           (superada ? textoSuperada : textoNoSuperada) +
           (metas_.isEmpty() ? QString()
                             : QStringLiteral(" Has cumplido %1.").arg(metas_.join(QStringLiteral(", "))));
}

void TForm7::ponerMetas() {
    const TSesion& s = sesion();
    const QString archivo =
        s.practicaFichero ? QFileInfo(ventanas.Form1->dialogoabrir).fileName() : QString();
    metas_ = s.pruebaMinutos
                 ? QStringList()
                 : metasAlcanzadas(ventanas, intentos::intentoDe(s, QDateTime::currentSecsSinceEpoch(),
                                                                 cp1252::deQString(archivo)));
    const QString texto =
        metas_.isEmpty() ? QString() : QStringLiteral("Cumplido: %1").arg(metas_.join(QStringLiteral(", ")));
    // The whole line rarely fits between the result and the buttons: what does not fit
    // says what was reached, and the names are in the tooltip, the accessible name and
    // "Objetivos y tareas".
    QString corto = texto;
    if (LabelMetas->fontMetrics().horizontalAdvance(texto) > LabelMetas->width()) {
        const bool propios = std::all_of(metas_.begin(), metas_.end(), [](const QString& m) {
            return m.startsWith(QStringLiteral("tu "));
        });
        const bool tareas = std::none_of(metas_.begin(), metas_.end(), [](const QString& m) {
            return m.startsWith(QStringLiteral("tu "));
        });
        corto = metas_.size() > 1 ? QStringLiteral("¡%1 metas cumplidas!").arg(metas_.size())
                : propios         ? QStringLiteral("¡Objetivo cumplido!")
                : tareas          ? QStringLiteral("¡Tarea cumplida!")
                                  : QStringLiteral("¡Cumplido!");
        corto = LabelMetas->fontMetrics().elidedText(corto, Qt::ElideRight, LabelMetas->width());
    }
    LabelMetas->setText(corto);
    LabelMetas->setToolTip(texto);
    LabelMetas->setAccessibleName(texto);
    LabelMetas->setVisible(!metas_.isEmpty());
}

bool TForm7::ponerBotones() {
    const bool superada = leccionSuperada(sesion().puntuacionLeccion);
    Button1->setEnabled(superada);
    return superada;
}

bool TForm7::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!isVisible() || !w || w->window() != this)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(e);
    const bool pronto = reloj() - mostradaEn_ < esperaTeclas;
    // A key held since the drill repeats on its own: never an answer either, until it
    // has come up once.
    const bool sostenida = tecla->nativeScanCode() && sostenidas_.count(tecla->nativeScanCode());
    if (t == QEvent::KeyRelease && !tecla->isAutoRepeat())
        sostenidas_.erase(tecla->nativeScanCode());
    if (!pronto && !sostenida && !tecla->isAutoRepeat())
        return false;
    if (t == QEvent::ShortcutOverride)
        e->accept(); // taken here: the button's Alt+letter does not fire either
    return true;
}

void TForm7::acumularSiFalta() {
    if (!acumularPendiente_)
        return;
    acumularPendiente_ = false;
    acumularLeccion(sesion());
}

void TForm7::FormPaint() {
    TSesion& s = sesion();
    ponerTexto(Label3, QStringLiteral("Aciertos : ") + QString::number(s.aciertosLeccion));
    ponerTexto(Label4, QStringLiteral("Errores : ") + QString::number(s.erroresLeccion));
    ponerTexto(Label5, QStringLiteral("Pulsaciones/Segundo : ") + cifraCorta(s.pulsacionesLeccion));
    ponerTexto(Label6, QStringLiteral("Puntuacion : ") + cifraCorta(s.puntuacionLeccion));
    acumularSiFalta();
    ponerTexto(Label2, QString::number(s.leccion));

    const bool superada = ponerBotones();
    // The verdict is rewritten only when it changes, so a paint never asks for another.
    const QString& veredicto = superada ? textoSuperada : textoNoSuperada;
    if (Label1->toPlainText() != veredicto)
        Label1->setPlainText(veredicto);
}

void TForm7::Button1Click() {
    // A learner cannot press a button before the window has been painted; an
    // operation driven from code may, and the exercise must still be folded once.
    acumularSiFalta();
    TSesion& s = sesion();
    // After a text file or a practice of weak keys: back to the course, same lesson.
    if (!s.practicaFichero && !s.practicaDebiles)
        s.leccion += 1;
    ventanas.Form2->cargarIntroduccion(s.leccion);
    hide();
    ventanas.devolverTeclado(); // the keys of the next exercise belong to the main window
    ventanas.Form1->guardarProgreso();
}

void TForm7::Button2Click() {
    acumularSiFalta();
    TSesion& s = sesion();
    hide();
    ventanas.devolverTeclado(); // the keys of the next exercise belong to the main window
    if (s.practicaDebiles) {
        // A new practice drill; as after a text file, nothing is saved here.
        practicarDebiles(ventanas);
        return;
    }
    if (s.practicaFichero) {
        const QString ruta = ventanas.Form1->dialogoabrir;
        if (ventanas.Form2->cargarArchivo(ruta))
            return;
        // The file has gone or cannot be read (the exercise window has said so):
        // rather than leave the learner on a finished drill, show the lesson again.
        ventanas.Form2->cargarIntroduccion(s.leccion);
        return;
    }
    ventanas.Form2->cargarIntroduccion(s.leccion);
    ventanas.Form1->guardarProgreso();
}

void TForm7::paintEvent(QPaintEvent*) {
    FormPaint();
    QPainter p(this);
    pintarFondo(p, this, QStringLiteral("FINALIZADA"),
                {{QStringLiteral("Estadísticas"), QRect(68, 66, 188, 92)},
                 {QStringLiteral("Resultado"), QRect(68, 180, 188, 98)}},
                290);
}

void TForm7::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery())
        e->ignore();
}
