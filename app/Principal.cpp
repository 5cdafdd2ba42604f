/*
 * Runs the main strip: builds its menu and toolbar, sends the keyboard on to the drill, and turns
 * commands into changes of the session, the other windows and the stored preferences. A key press
 * becomes a virtual-key code and then composed text, and both go to Form2, which judges them.
 * Where a button and a menu item share a command, the button triggers the menu's action, so one
 * handler serves both. Commands that change a preference alter sesion first and save afterwards;
 * when the save fails, guardarPreferencias reads the stored modes back and sets session and marks
 * to them.
 */
#include "app/Principal.h"
#include "app/Accesible.h"
#include "app/Acerca.h"
#include "app/Colores.h"
#include "app/EventoTecla.h"
#include "app/Iconos.h"
#include "app/Plataforma.h"
#include "app/TecladoX11.h"
#include "app/Ventanas.h"
#include "core/Ajustes.h"
#include "core/Codec.h"
#include "core/Composicion.h"
#include "core/Reproductor.h"
#include "core/Sonidos.h"
#include "lessons/Prueba.h"
#include "lessons/Teclas.h"
#include "users/Usuarios.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/PanelPrueba.h"
#include "ventanas/lessons/Practica.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Aula.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Objetivos.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

TForm1::TForm1(TVentanas& v) : QMainWindow(nullptr), ventanas(v) {
    // Before anything asks for this window's accessibility interface: the exercise text
    // (made next) will be its focus child for screen readers.
    accesible::ponerDelegado(this, nullptr);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavelko Pulsaro"));
    // Raw key events: every press, a dead key's included, must reach the key-down
    // handler; dead keys are composed here with the desktop's compose tables.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    // Qt shows tooltips only over the active window, and nearly every command hands the
    // keyboard to the exercise window: the toolbar's hints must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    crearMenu();
    crearBarra();
    repeticionSinSoltar(); // a held key's marks stay on it, whatever the machine's load
    // F10 opens the menu bar (its first menu), from any window of the program that is not
    // waiting for an answer; the menus' Alt+letter keys work as before.
    auto* f10 = new QAction(this);
    f10->setObjectName(QStringLiteral("TeclaF10"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::ApplicationShortcut);
    // A shortcut works only once its action belongs to a widget; the application-wide context then
    // makes it answer from the other windows too.
    addAction(f10);
    connect(f10, &QAction::triggered, this, [this] { abrirMenu(); });
    move(0, 0);
    resize(anchoPantalla(), altoInicial);
}

// Defined here, where core/Composicion.h is included, so that composicion_ is destroyed with its
// full type known.
TForm1::~TForm1() = default;

// Makes the composition the first time and does nothing afterwards, so marcarSonido can ask for it
// at each change of sound mode and procesarTecla can fall back on it.
void TForm1::prepararTeclado() {
    if (!composicion_)
        composicion_ = std::make_unique<TComposicion>();
}

// --------------------------------------------------------------------------------------
// Menu and toolbar

void TForm1::crearMenu() {
    QMenuBar* barra = menuBar();
    // The bar stays inside this window even on a desktop that would move menus to a global bar.
    barra->setNativeMenuBar(false);
    // A checkable QAction flips its own mark before the command runs; the commands
    // decide the marks themselves, so the flip is undone first.
    auto item = [this](QMenu* menu, QAction*& a, const char* nombre, const QString& texto, bool marcable,
                       bool marcado, void (TForm1::*orden)()) {
        // `a` is a reference to the member, so the action is kept there for the toolbar and for
        // the commands that set its mark later.
        a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        if (marcable) {
            a->setCheckable(true);
            a->setChecked(marcado);
        }
        // The lambda below runs long after crearMenu has returned, so it holds its own copy of the
        // pointer.
        QAction* accion = a;
        // setChecked emits toggled but not triggered, so undoing the flip does not run the command
        // again. With the keyboard shown, a click on verteclado takes its mark off, this puts it
        // back, and mostrarOcultar then reads "shown" and hides the window.
        connect(a, &QAction::triggered, this, [this, accion, marcable, orden](bool) {
            if (marcable)
                accion->setChecked(!accion->isChecked());
            (this->*orden)();
        });
    };
    QMenu* A1 = barra->addMenu(QStringLiteral("&Archivo"));
    A1->setObjectName(QStringLiteral("A1"));
    item(A1, cambiar, "cambiar", QStringLiteral("Cambiar Usuario"), false, false, &TForm1::cambiarClick);
    item(A1, nuevousuario, "nuevousuario", QStringLiteral("Nuevo Usuario"), false, false,
         &TForm1::nuevousuarioClick);
    item(A1, CargarFichero1, "CargarFichero1", QStringLiteral("Cargar Fichero"), false, false,
         &TForm1::CargarFichero1Click);
    item(A1, Salir1, "Salir1", QStringLiteral("Salir"), false, false, &TForm1::Salir1Click);
    QMenu* Ver1 = barra->addMenu(QStringLiteral("&Ver"));
    Ver1->setObjectName(QStringLiteral("Ver1"));
    item(Ver1, verteclado, "verteclado", QStringLiteral("Teclado Virtual"), true, true,
         &TForm1::vertecladoClick);
    item(Ver1, verestadisticas, "verestadisticas", QStringLiteral("Estadisticas"), true, true,
         &TForm1::verestadisticasClick);
    item(Ver1, verdedos, "verdedos", QStringLiteral("Posición dedos"), true, true, &TForm1::verdedosClick);
    Ver1->addSeparator();
    item(Ver1, GuiaSiguiente1, "GuiaSiguiente1", QStringLiteral("Guía de la siguiente tecla"), true, false,
         &TForm1::GuiaSiguiente1Click);
    item(Ver1, RetirarAyuda1, "RetirarAyuda1", QStringLiteral("Retirar la ayuda poco a poco"), true, false,
         &TForm1::RetirarAyuda1Click);
    // The learner's own mark, read when the menu opens: the login does not know of it.
    connect(Ver1, &QMenu::aboutToShow, this, [this] {
        ventanas.Form2->ayudas.asegurar(ventanas);
        RetirarAyuda1->setChecked(ventanas.Form2->ayudas.activa());
    });
    Ver1->addSeparator();
    {
        // The keyboard layout, one of two: the command sets both marks itself.
        auto* grupo = new QActionGroup(this);
        // Choosing one layout takes the mark off the other. Choosing the one already marked still
        // fires triggered, a case that TecladoClick ends early.
        grupo->setExclusive(true);
        const struct {
            // A reference to the member pointer, so that the loop below fills TecladoEspana1 and
            // TecladoLatinoamerica1 themselves.
            QAction*& accion;
            const char* nombre;
            QString texto;
            TTeclado teclado;
        } teclados[] = {
            {TecladoEspana1, "TecladoEspana1", QStringLiteral("Teclado: España"), TTeclado::espana},
            {TecladoLatinoamerica1, "TecladoLatinoamerica1", QStringLiteral("Teclado: Latinoamérica"),
             TTeclado::latinoamerica},
        };
        for (const auto& t : teclados) {
            t.accion = Ver1->addAction(t.texto);
            t.accion->setObjectName(QString::fromLatin1(t.nombre));
            t.accion->setCheckable(true);
            t.accion->setChecked(t.teclado == TTeclado::espana);
            grupo->addAction(t.accion);
            // Copied for the lambda: the table of layouts is gone by the time the action fires.
            const TTeclado teclado = t.teclado;
            connect(t.accion, &QAction::triggered, this, [this, teclado](bool) { TecladoClick(teclado); });
        }
    }
    QMenu* formato = barra->addMenu(QStringLiteral("&Formato"));
    formato->setObjectName(QStringLiteral("formato"));
    item(formato, fpanel, "fpanel", QStringLiteral("Formato del Panel"), false, false, &TForm1::fpanelClick);
    item(formato, calorpanel, "calorpanel", QStringLiteral("Color del Panel"), false, false,
         &TForm1::calorpanelClick);
    item(formato, colorcorrecta, "colorcorrecta", QStringLiteral("Color letra correcta"), false, false,
         &TForm1::colorcorrectaClick);
    item(formato, colorincorrecta, "colorincorrecta", QStringLiteral("Color letra incorrecta"), false, false,
         &TForm1::colorincorrectaClick);
    QMenu* Difcultad1 = barra->addMenu(QStringLiteral("Difícultad"));
    Difcultad1->setObjectName(QStringLiteral("Difcultad1"));
    item(Difcultad1, Fcil1, "Fcil1", QStringLiteral("Fácil"), true, true, &TForm1::Fcil1Click);
    item(Difcultad1, Normal1, "Normal1", QStringLiteral("Normal"), true, false, &TForm1::Normal1Click);
    item(Difcultad1, Difcil1, "Difcil1", QStringLiteral("Difícil"), true, false, &TForm1::Difcil1Click);
    QMenu* Estadsticas1 = barra->addMenu(QStringLiteral("&Estadísticas"));
    Estadsticas1->setObjectName(QStringLiteral("Estadsticas1"));
    // Crossed on purpose: Relativaacadaleccin1 carries "Globales", Globales1 "De cada lección".
    item(Estadsticas1, Relativaacadaleccin1, "Relativaacadaleccin1", QStringLiteral("Globales"), false, false,
         &TForm1::Relativaacadaleccin1Click);
    item(Estadsticas1, Globales1, "Globales1", QStringLiteral("De cada lección"), false, false,
         &TForm1::Globales1Click);
    Estadsticas1->addSeparator();
    item(Estadsticas1, LeerEstadisticas1, "LeerEstadisticas1", QStringLiteral("Leer las estadísticas"), false,
         false, &TForm1::LeerEstadisticas1Click);
    // From any window that is not waiting for an answer, as F10.
    LeerEstadisticas1->setShortcut(QKeySequence(Qt::Key_F2));
    LeerEstadisticas1->setShortcutContext(Qt::ApplicationShortcut);
    item(Estadsticas1, Progreso1, "Progreso1", QStringLiteral("Progreso"), false, false,
         &TForm1::Progreso1Click);
    item(Estadsticas1, Aula1, "Aula1", QStringLiteral("Aula…"), false, false, &TForm1::Aula1Click);
    Aula1->setVisible(false); // shown to a teacher on a lab's server when the menu opens
    connect(Estadsticas1, &QMenu::aboutToShow, this, [this] { ajustarItemAula(Aula1, sesion.usuario); });
    item(Estadsticas1, Objetivos1, "Objetivos1", QStringLiteral("&Objetivos y tareas…"), false, false,
         &TForm1::Objetivos1Click);
    // From any window that is not waiting for an answer, as F2.
    Objetivos1->setShortcut(QKeySequence(Qt::Key_F3));
    Objetivos1->setShortcutContext(Qt::ApplicationShortcut);
    QMenu* Sonido1 = barra->addMenu(QStringLiteral("&Sonido"));
    Sonido1->setObjectName(QStringLiteral("Sonido1"));
    item(Sonido1, Activar1, "Activar1", QStringLiteral("Sonido Letra"), true, false, &TForm1::Activar1Click);
    item(Sonido1, Desactivar1, "Desactivar1", QStringLiteral("Sonido Tecla"), true, false,
         &TForm1::Desactivar1Click);
    item(Sonido1, Desactivar2, "Desactivar2", QStringLiteral("Desactivar"), true, false,
         &TForm1::Desactivar2Click);
    Sonido1->addSeparator();
    item(Sonido1, DictarSiguiente1, "DictarSiguiente1", QStringLiteral("Dictar la siguiente tecla"), true,
         false, &TForm1::DictarSiguiente1Click);
    QMenu* Lecciones1 = barra->addMenu(QStringLiteral("Lecciones"));
    Lecciones1->setObjectName(QStringLiteral("Lecciones1"));
    for (int n = 1; n <= numeroLecciones; ++n) {
        QAction* a = Lecciones1->addAction(QStringLiteral("Lección %1").arg(n));
        // Leccin11 for 1 ... Leccin201 for 20: the number, then a final 1.
        a->setObjectName(QStringLiteral("Leccin%1").arg(n) + QLatin1Char('1'));
        // Indexed by the lesson's own number, from 1 to numeroLecciones, so the array must have
        // one place more than there are lessons.
        Leccin[n] = a;
        connect(a, &QAction::triggered, this, [this, n] { LeccinClick(n); });
    }
    Lecciones1->addSeparator();
    item(Lecciones1, PracticaDebiles1, "PracticaDebiles1", QStringLiteral("Práctica de teclas débiles"),
         false, false, &TForm1::PracticaDebiles1Click);
    PruebaVelocidad1 = Lecciones1->addMenu(QStringLiteral("Prueba de velocidad"));
    PruebaVelocidad1->setObjectName(QStringLiteral("PruebaVelocidad1"));
    for (int m : velocidad::duraciones) {
        QAction* a = PruebaVelocidad1->addAction(m == 1 ? QStringLiteral("&1 minuto")
                                                        : QStringLiteral("&%1 minutos").arg(m));
        a->setObjectName(QStringLiteral("Prueba%1Minutos1").arg(m));
        connect(a, &QAction::triggered, this, [this, m] { PruebaVelocidadClick(m); });
    }
    QMenu* Juegos1 = barra->addMenu(QStringLiteral("Juegos"));
    Juegos1->setObjectName(QStringLiteral("Juegos1"));
    item(Juegos1, Misiles1, "Misiles1", QStringLiteral("Misiles Alfabéticos"), false, false,
         &TForm1::Misiles1Click);
    QMenu* Ayuda1 = barra->addMenu(QStringLiteral("&Ayuda"));
    Ayuda1->setObjectName(QStringLiteral("Ayuda1"));
    item(Ayuda1, ayudaonline, "ayudaonline", QStringLiteral("Contenidos de Ayuda"), false, false,
         &TForm1::ayudaonlineClick);
    item(Ayuda1, acercade, "acercade", QStringLiteral("Acerca de..."), false, false, &TForm1::acercadeClick);
}

void TForm1::crearBarra() {
    auto* fondo = new QWidget(this);
    fondo->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(fondo);
    // Places are 24 pixels apart, and a button made with `avanza` false leaves the next one on its
    // own place. Ten buttons come first, so the three sound buttons all stand at x = 240 and
    // SpeedButton2 follows at 264. A new button goes in at its position in this sequence and moves
    // the later ones along.
    int lugar = 0;
    auto boton = [&](QToolButton*& b, const char* nombre, iconos::Icono ic, int ancho, const QString& pista,
                     auto orden, bool avanza = true) {
        b = new QToolButton(fondo);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoRaise(true);
        // A click on the toolbar must not take the keyboard away from the widget that has it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(iconos::icono(ic));
        b->setIconSize(QSize(18, 18));
        b->setGeometry(lugar * 24, 0, ancho, 25);
        if (!pista.isEmpty()) {
            b->setToolTip(pista);
            b->setAccessibleName(pista); // what a screen reader says for the picture
        }
        connect(b, &QToolButton::clicked, this, orden);
        if (avanza)
            ++lugar;
    };
    boton(SpeedButton1, "SpeedButton1", iconos::Icono::Usuario, 25, QStringLiteral("Inicia nueva sesión"),
          [this] { cambiar->trigger(); });
    boton(SpeedButton3, "SpeedButton3", iconos::Icono::Abrir, 25, QStringLiteral("Abre archivo de texto"),
          [this] { CargarFichero1->trigger(); });
    boton(SpeedButton4, "SpeedButton4", iconos::Icono::Cerrar, 23, QStringLiteral("Cierra el programa"),
          [this] { SpeedButton4Click(); });
    boton(SpeedButton7, "SpeedButton7", iconos::Icono::Teclado, 23, QString(),
          [this] { verteclado->trigger(); });
    boton(SpeedButton9, "SpeedButton9", iconos::Icono::Estadisticas, 23, QString(),
          [this] { verestadisticas->trigger(); });
    boton(SpeedButton8, "SpeedButton8", iconos::Icono::Dedos, 23, QString(), [this] { verdedos->trigger(); });
    boton(SpeedButton13, "SpeedButton13", iconos::Icono::Formato, 23,
          QStringLiteral("Cambia el formato del panel"), [this] { fpanel->trigger(); });
    boton(SpeedButton12, "SpeedButton12", iconos::Icono::ColorPanel, 23,
          QStringLiteral("Cambia el color del panel"), [this] { calorpanel->trigger(); });
    boton(SpeedButton10, "SpeedButton10", iconos::Icono::Avanza, 23, QStringLiteral("Avanza una lección"),
          [this] { SpeedButton10Click(); });
    boton(SpeedButton11, "SpeedButton11", iconos::Icono::Retrocede, 23,
          QStringLiteral("Retrocede una lección"), [this] { SpeedButton11Click(); });
    // The three sound buttons share one place; exactly one is visible.
    boton(
        SpeedButton15, "SpeedButton15", iconos::Icono::SonidoLetra, 23, QString(),
        [this] { Desactivar1->trigger(); }, false);
    boton(
        SpeedButton16, "SpeedButton16", iconos::Icono::SonidoNo, 23, QString(),
        [this] { Activar1->trigger(); }, false);
    boton(SpeedButton17, "SpeedButton17", iconos::Icono::SonidoTecla, 23, QString(),
          [this] { Desactivar2->trigger(); });
    // The bar starts with SpeedButton15 showing, and marcarSonido chooses from then on. The three
    // run in a ring: 15 triggers Desactivar1, which shows 17; 17 triggers Desactivar2, which shows
    // 16; 16 triggers Activar1, which shows 15 again.
    SpeedButton16->hide();
    SpeedButton17->hide();
    boton(SpeedButton2, "SpeedButton2", iconos::Icono::Ayuda, 25, QStringLiteral("Muestra la ayuda"),
          [this] { ayudaonline->trigger(); });
    boton(SpeedButton6, "SpeedButton6", iconos::Icono::Autor, 23,
          QStringLiteral("Muestra información del autor"), [this] { acercade->trigger(); });
    boton(SpeedButton5, "SpeedButton5", iconos::Icono::Web, 23, QStringLiteral("Visita la web del programa"),
          [this] { SpeedButton5Click(); });
    boton(SpeedButton14, "SpeedButton14", iconos::Icono::Progreso, 23, QStringLiteral("Muestra tu progreso"),
          [this] { Progreso1->trigger(); });
    // Replaces the longer name that `boton` took from the hint.
    SpeedButton14->setAccessibleName(QStringLiteral("Progreso"));
    for (QToolButton* b : {SpeedButton7, SpeedButton9, SpeedButton8, SpeedButton15}) {
        // Without tracking, Qt sends mouse moves only while a button is held; eventFilter needs
        // them on plain hovering, to set the hint before it is shown.
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
}

// Serves two sets of objects: the three side windows, watched since vigilarVistas, whose showing
// or hiding changes the names read by a screen reader; and the four buttons whose hint depends on
// the state. It only looks on: the event goes to the base class in each case and is not consumed
// here.
bool TForm1::eventFilter(QObject* o, QEvent* e) {
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) &&
        (o == ventanas.Form3 || o == ventanas.Form4 || o == ventanas.Form5))
        nombrarBotones();
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (o == SpeedButton7)
            SpeedButton7MouseMove();
        else if (o == SpeedButton9)
            SpeedButton9MouseMove();
        else if (o == SpeedButton8)
            SpeedButton8MouseMove();
        else if (o == SpeedButton15)
            SpeedButton15MouseMove();
    }
    return QMainWindow::eventFilter(o, e);
}

// --------------------------------------------------------------------------------------
// Keys

void TForm1::keyPressEvent(QKeyEvent* e) { procesarTecla(e); }

void TForm1::keyReleaseEvent(QKeyEvent* e) { procesarSoltar(e); }

// Tab is a key of the drill. While the game is shown (where Tab types nothing the game
// uses) it takes the keyboard to the game's controls, so the game needs no mouse.
bool TForm1::focusNextPrevChild(bool siguiente) {
    TPanelJuego* juego = ventanas.Form2 ? ventanas.Form2->pjuego.siExiste() : nullptr;
    // After false, Qt delivers Tab to keyPressEvent like any other key, which is how the drill
    // gets it. True would mean that the focus has moved and the key is used up.
    if (!sesion.modoJuego || !juego || !juego->isVisible())
        return false;
    // The game's controls stand in another window, and focus set there takes effect only while
    // that window is active.
    ventanas.Form2->activateWindow();
    (siguiente ? static_cast<QWidget*>(juego->Button1) : juego->TrackBar1)->setFocus(Qt::TabFocusReason);
    return true;
}

void TForm1::abrirMenu() {
    // F10 may have been pressed in another window, so the strip is made active before its first
    // menu is.
    activateWindow();
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty())
        menuBar()->setActiveAction(menus.first());
}

void TForm1::procesarTecla(QKeyEvent* e) {
    // An event without a scan code is not noted as held, since 0 would not tell one key from
    // another. procesarSoltar takes the code out again at the real release.
    if (e->nativeScanCode())
        teclasAbajo_.insert(e->nativeScanCode());
    if (!composicion_)
        prepararTeclado(); // normally done at the login, before any key can come here
    // FormKeyDown takes `vk` by reference and may change it, so the dead-key call further down
    // works the code out afresh.
    quint16 vk = codigoVirtual(e, sesion.teclado);
    FormKeyDown(this, vk, estadoMayus(e->modifiers(), QApplication::mouseButtons()));
    bool componiendo = false;
    // The key-down handler has already run: the drill learns of the key first and of its text
    // second. A dead key gives empty text, so pulsarTexto sends nothing for it; an acute accent
    // followed by "a" sends nothing and then one "á".
    const QString texto = textoDeTecla(composicion_.get(), e, &componiendo);
    if (componiendo)
        ventanas.Form2->teclaMuerta(
            codigoVirtual(e, sesion.teclado)); // the next-key guide goes on to the letter
    pulsarTexto(this, texto);
}

// Sends one FormKeyPress for each character, not for each UTF-16 unit, so a character stored as a
// surrogate pair counts once. "á" goes as byte 0xE1; a character with no CP-1252 byte makes b
// negative and goes as kSinCodigo, so the press is still judged. Empty text sends nothing.
void TForm1::pulsarTexto(QObject* sender, const QString& texto) {
    for (char32_t c : texto.toUcs4()) {
        int b = cp1252::aByte(c);
        char key = b < 0 ? kSinCodigo : char(b);
        FormKeyPress(sender, key);
    }
}

void TForm1::procesarSoltar(QKeyEvent* e) {
    if (e->isAutoRepeat())
        return; // a key-up comes only at the real release
    teclasAbajo_.erase(e->nativeScanCode());
    quint16 vk = codigoVirtual(e, sesion.teclado);
    FormKeyUp(this, vk, estadoMayus(e->modifiers(), QApplication::mouseButtons()));
}

// On purpose only the press comes this way: the guide does not mark a key typed on a side window.
void TForm1::reenviarTecla(QObject* sender, QKeyEvent* e) {
    ventanas.devolverTeclado();
    bool componiendo = false;
    // Uses the same composition as the main window. It is not made here: if prepararTeclado has
    // not run yet, textoDeTecla falls back on the event's own text.
    const QString texto = textoDeTecla(composicion_.get(), e, &componiendo);
    if (componiendo)
        ventanas.Form2->teclaMuerta(codigoVirtual(e, sesion.teclado));
    pulsarTexto(sender, texto);
}

// A dead key half typed goes with the keyboard: after a click on another window (or a
// menu opened) the next letter types itself, as the learner's other programs do.
void TForm1::focusInEvent(QFocusEvent* e) {
    // Focus gained or lost by the strip is passed on to Memo1, which stands for it before screen
    // readers. Form2 is tested because focus can change while the windows are still being made.
    QMainWindow::focusInEvent(e);
    if (ventanas.Form2)
        ventanas.Form2->Memo1->ponerFocoDelegado(true);
}

void TForm1::focusOutEvent(QFocusEvent* e) {
    QMainWindow::focusOutEvent(e);
    if (ventanas.Form2)
        ventanas.Form2->Memo1->ponerFocoDelegado(false);
    // Both sides must forget the dead key together: reiniciar clears the composition, and
    // teclaMuerta(0) tells the exercise window that none is pending. With only one of them
    // cleared, the guide and the text typed would disagree.
    if (composicion_)
        composicion_->reiniciar();
    if (ventanas.Form2)
        ventanas.Form2->teclaMuerta(0);
}

void TForm1::FormKeyDown(QObject* sender, quint16& key, TShiftState shift) {
    ventanas.Form2->Memo1KeyDown(sender, key, shift);
}

void TForm1::FormKeyPress(QObject* sender, char& key) {
    // The sound is asked for before the drill judges the key. sonidoPara gives null when the mode
    // has no sound for the byte. The cast keeps accented letters positive where char is signed:
    // 0xE1 arrives as 225, not as -31.
    if (ventanas.sonidos)
        if (const char* nombre = sonidoPara(sesion.sonido, static_cast<unsigned char>(key)))
            ventanas.sonidos->reproducir(nombre);
    ventanas.Form2->Memo1KeyPress(sender, key);
}

void TForm1::FormKeyUp(QObject* sender, quint16& key, TShiftState shift) {
    ventanas.Form2->Memo1KeyUp(sender, key, shift);
}

// --------------------------------------------------------------------------------------
// Window

void TForm1::FormResize() {
    // The strip's height is fixed and only its width may change. The correcting resize comes back
    // through resizeEvent with the height already right, and stops there.
    if (height() != altoTira)
        resize(width(), altoTira);
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Sizes set before the window is shown, such as altoInicial in the constructor, are let
    // through; the fixed height applies from then on.
    if (isVisible())
        FormResize();
}

bool TForm1::FormCloseQuery() { return borrarAyuda(); }

void TForm1::closeEvent(QCloseEvent* e) {
    // When borrarAyuda answers false the close is refused, and both the window and the program
    // stay.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    // Closing the strip ends the whole program, even with the other windows still open.
    ventanas.plataforma->terminar();
}

// Goes straight to the end with no question, unlike SpeedButton4, which asks first.
void TForm1::Salir1Click() { terminarPrograma(); }

void TForm1::SpeedButton4Click() {
    if (ventanas.plataforma->pregunta(this, QStringLiteral("¿Seguro que deseas cerrar el programa?"),
                                      QStringLiteral("Confirmación de cierre")))
        terminarPrograma();
}

// --------------------------------------------------------------------------------------
// Commands

namespace {
// Puts the keyboard back on the exercise text after a command, so the learner can type on without
// a click. The window is activated first because focus inside an inactive window does not receive
// keys.
void darFocoEjercicio(TVentanas& v) {
    v.Form2->activateWindow();
    v.Form2->Memo1->setFocus(Qt::OtherFocusReason);
}
} // namespace

// Takes the mark as the window's state before the click, which holds only because the lambda in
// crearMenu has undone Qt's flip. Without that step, a click on a marked item would show the
// window again instead of hiding it.
void TForm1::mostrarOcultar(QAction* item, QWidget* ventana) {
    if (item->isChecked()) {
        ventana->hide();
        item->setChecked(false);
    } else {
        ventana->show();
        item->setChecked(true);
    }
    darFocoEjercicio(ventanas);
}

void TForm1::vertecladoClick() { mostrarOcultar(verteclado, ventanas.Form3); }
void TForm1::verestadisticasClick() { mostrarOcultar(verestadisticas, ventanas.Form5); }
void TForm1::verdedosClick() { mostrarOcultar(verdedos, ventanas.Form4); }

// The hints of the view and sound buttons, as their state chooses them.
QString TForm1::pistaBoton(const QToolButton* b) const {
    if (b == SpeedButton7)
        return ventanas.Form3->isVisible() ? QStringLiteral("Oculta el teclado virtual")
                                           : QStringLiteral("Muestra el teclado virtual");
    if (b == SpeedButton9)
        return ventanas.Form5->isVisible() ? QStringLiteral("Oculta las estadisticas")
                                           : QStringLiteral("Muestra las estadisticas");
    if (b == SpeedButton8)
        return ventanas.Form4->isVisible() ? QStringLiteral("Oculta la posición de los dedos")
                                           : QStringLiteral("Muestra la posición de los dedos");
    if (b == SpeedButton15)
        return sesion.sonido != sonidoNinguno ? QStringLiteral("Desactiva el sonido de la pulsación")
                                              : QStringLiteral("Activa el sonido de la pulsación");
    // The two sound buttons without a hint are named by what they do.
    if (b == SpeedButton16)
        return QStringLiteral("Activa el sonido de la pulsación");
    if (b == SpeedButton17)
        return QStringLiteral("Desactiva el sonido de la pulsación");
    // Buttons whose hint does not depend on the state keep the one given in crearBarra.
    return b->toolTip();
}

// A screen reader's names of the buttons whose hint follows the state (the hint itself
// still comes only with the mouse, as before).
void TForm1::nombrarBotones() {
    if (!ventanas.Form3 || !ventanas.Form4 || !ventanas.Form5)
        return; // still being made
    for (QToolButton* b :
         {SpeedButton7, SpeedButton9, SpeedButton8, SpeedButton15, SpeedButton16, SpeedButton17})
        b->setAccessibleName(pistaBoton(b));
}

// To be called once the three windows exist, since their pointers are used without a test. From
// then on eventFilter renames the buttons at each show or hide; the call at the end sets the names
// for the state they have now.
void TForm1::vigilarVistas() {
    for (QWidget* w : std::initializer_list<QWidget*>{ventanas.Form3, ventanas.Form4, ventanas.Form5})
        w->installEventFilter(this);
    nombrarBotones();
}

void TForm1::SpeedButton7MouseMove() { SpeedButton7->setToolTip(pistaBoton(SpeedButton7)); }
void TForm1::SpeedButton9MouseMove() { SpeedButton9->setToolTip(pistaBoton(SpeedButton9)); }
void TForm1::SpeedButton8MouseMove() { SpeedButton8->setToolTip(pistaBoton(SpeedButton8)); }

void TForm1::LeccinClick(int n) {
    sesion.leccion = n;
    ventanas.Form2->cargarIntroduccion(sesion.leccion);
    darFocoEjercicio(ventanas);
}

void TForm1::SpeedButton10Click() {
    // At the last lesson the button does nothing at all, the focus included; with 20 lessons, 19
    // goes to 20 and 20 stays.
    if (sesion.leccion < numeroLecciones) {
        ++sesion.leccion;
        ventanas.Form2->cargarIntroduccion(sesion.leccion);
        darFocoEjercicio(ventanas);
    }
}

void TForm1::SpeedButton11Click() {
    // Lesson 1 is the floor: 2 goes back to 1, and from 1 nothing is loaded or changed.
    if (sesion.leccion >= 2) {
        --sesion.leccion;
        ventanas.Form2->cargarIntroduccion(sesion.leccion);
        darFocoEjercicio(ventanas);
    }
}

// The three difficulty items have no QActionGroup, so each command sets all three marks itself.
// Session and marks are set before saving because a failed save puts them back to the stored
// difficulty; set afterwards, they would undo that.
void TForm1::Fcil1Click() {
    sesion.dificultad = dificultadFacil;
    Fcil1->setChecked(true);
    Normal1->setChecked(false);
    Difcil1->setChecked(false);
    guardarPreferencias();
}
void TForm1::Normal1Click() {
    sesion.dificultad = dificultadNormal;
    Fcil1->setChecked(false);
    Normal1->setChecked(true);
    Difcil1->setChecked(false);
    guardarPreferencias();
}
void TForm1::Difcil1Click() {
    sesion.dificultad = dificultadDificil;
    Fcil1->setChecked(false);
    Normal1->setChecked(false);
    Difcil1->setChecked(true);
    guardarPreferencias();
}

// Lesson 0 asks for the figures of the whole course, as the label "Globales" says; Globales1 asks
// for those of the current lesson.
void TForm1::Relativaacadaleccin1Click() { ventanas.Form10->mostrarLeccion(0); }
void TForm1::Globales1Click() { ventanas.Form10->mostrarLeccion(sesion.leccion); }

void TForm1::cambiarClick() { ventanas.Form6->mostrar(); }
// Opens the same window as cambiarClick and then empties both fields; it must be done after
// mostrar, so that nothing mostrar puts there remains.
void TForm1::nuevousuarioClick() {
    ventanas.Form6->mostrar();
    ventanas.Form6->Edit1->clear();
    ventanas.Form6->Edit2->clear();
}

void TForm1::Misiles1Click() { abrirJuego(); }

void TForm1::abrirJuego() {
    // focusNextPrevChild lets Tab reach the game's controls only while this is set and the panel
    // is visible.
    sesion.modoJuego = true;
    TForm2* f2 = ventanas.Form2;
    // The panel keeps its own position and takes the size of the exercise text, whose place it
    // fills once Memo1 is hidden.
    f2->pjuego->setGeometry(f2->pjuego->x(), f2->pjuego->y(), f2->Memo1->width(), f2->Memo1->height());
    f2->Memo1->hide();
    f2->pjuego->mostrarTitulo();
    f2->pjuego->show();
    f2->pjuego->raise();
    ventanas.Form5->vaciarLeccionActual();
    f2->anunciarSiguiente(false); // the game has no next key: the guide goes
}

void TForm1::acercadeClick() { ventanas.Form8->mostrar(); }

void TForm1::Progreso1Click() {
    // Made on first use: most sessions never open it.
    if (!ventanas.FormProgreso)
        ventanas.FormProgreso = new TFormProgreso(ventanas);
    ventanas.FormProgreso->mostrar();
}

void TForm1::LeerEstadisticas1Click() {
    // F2 works from any window of the program, so the text is announced on the one the learner is
    // in; the strip serves when none is active.
    QWidget* activa = QApplication::activeWindow();
    accesible::anunciar(activa ? activa : this, ventanas.Form5->textoParaLector());
}

void TForm1::Aula1Click() {
    // Made on first use and kept in `ventanas`, so later calls show the same window again.
    if (!ventanas.FormAula)
        ventanas.FormAula = new TFormAula(ventanas);
    ventanas.FormAula->mostrar();
}

void TForm1::Objetivos1Click() {
    if (!ventanas.FormObjetivos)
        ventanas.FormObjetivos = new TFormObjetivos(ventanas);
    ventanas.FormObjetivos->mostrar();
}

void TForm1::PracticaDebiles1Click() { practicarDebiles(ventanas); }
void TForm1::RetirarAyuda1Click() {
    // Without a learner there is nobody to keep the choice for. The lambda in crearMenu has
    // already undone the flip, so the mark is right when this returns early.
    if (sesion.usuario.empty()) {
        ventanas.plataforma->mensaje(
            this,
            QStringLiteral(
                "Entra con tu nombre de usuario: la ayuda se retira según lo que escribe cada alumno."),
            QStringLiteral("Retirar la ayuda poco a poco"));
        return;
    }
    TAyudas& a = ventanas.Form2->ayudas;
    a.poner(ventanas, !a.activa());
    // Read back from the state instead of set to the value asked for, so the mark agrees with
    // `ayudas` whatever `poner` did.
    RetirarAyuda1->setChecked(a.activa());
    ventanas.Form2->anunciarSiguiente(false);
}
void TForm1::PruebaVelocidadClick(int minutos) {
    if (!ventanas.FormPrueba)
        ventanas.FormPrueba = new TFormPrueba(ventanas);
    ventanas.FormPrueba->empezar(minutos, QRandomGenerator::global()->generate());
}

// Keeps the two session flags and their marks in step. It does not save: the menu commands do that
// themselves, and guardarPreferencias calls this to restore the stored values, where a save would
// start the failure over again.
void TForm1::ponerOpciones(bool guiaSiguiente, bool dictarSiguiente) {
    sesion.guiaSiguiente = guiaSiguiente;
    sesion.dictarSiguiente = dictarSiguiente;
    // The dictation speaks with the letter sounds, whatever the key sounds' mode.
    if (dictarSiguiente && ventanas.sonidos)
        ventanas.sonidos->preparar(sonidoLetra);
    GuiaSiguiente1->setChecked(guiaSiguiente);
    DictarSiguiente1->setChecked(dictarSiguiente);
}

// Sets the session, both marks and the drawn keyboard together. Saving, and telling the exercise
// window through cambioDeTeclado, are left to the callers, which do so only when the layout has
// really changed. Form3 may not exist yet.
void TForm1::ponerTeclado(TTeclado teclado) {
    sesion.teclado = teclado;
    TecladoEspana1->setChecked(teclado == TTeclado::espana);
    TecladoLatinoamerica1->setChecked(teclado == TTeclado::latinoamerica);
    if (ventanas.Form3)
        ventanas.Form3->ponerTeclado(teclado);
}

void TForm1::TecladoClick(TTeclado teclado) {
    if (teclado == sesion.teclado) {
        ponerTeclado(teclado); // the marks as they were
        return;
    }
    // The session must hold the new layout before cambioDeTeclado runs, so that the exercise
    // window finds it there.
    ponerTeclado(teclado);
    if (ventanas.Form2)
        ventanas.Form2->cambioDeTeclado();
    guardarPreferencias();
}

void TForm1::GuiaSiguiente1Click() {
    ponerOpciones(!sesion.guiaSiguiente, sesion.dictarSiguiente);
    // Done whether the guide was turned on or off, so that it appears or goes at once and not at
    // the next key.
    ventanas.Form2->anunciarSiguiente(false);
    guardarPreferencias();
}

void TForm1::DictarSiguiente1Click() {
    ponerOpciones(sesion.guiaSiguiente, !sesion.dictarSiguiente);
    // Turned on in the middle of a drill: the key awaited is said at once.
    if (sesion.dictarSiguiente)
        ventanas.Form2->anunciarSiguiente(true);
    guardarPreferencias();
}

void TForm1::SpeedButton5Click() { ventanas.plataforma->abrirUrl(QUrl(QString::fromLatin1(direccionWeb))); }

// Sound mode
namespace {
// Marks one of the three items, shows one of the three buttons and gets the drill's needs ready:
// `preparar` receives 0 when the sounds are turned off and 1 for the other two modes. It neither
// sets sesion.sonido nor saves, so guardarPreferencias can use it to restore the marks.
void marcarSonido(TForm1& f, QAction* item, QToolButton* boton) {
    // A learner's settings are being applied: what the drill needs loads now, from the
    // event loop (the sounds if they can be heard, the desktop's compose tables).
    if (f.ventanas.sonidos)
        f.ventanas.sonidos->preparar(item == f.Desactivar2 ? 0 : 1);
    // The strip is passed as context, so the pending call is dropped if the strip is destroyed
    // first.
    QTimer::singleShot(0, &f, [&f] { f.prepararTeclado(); });
    for (QAction* a : {f.Activar1, f.Desactivar1, f.Desactivar2})
        a->setChecked(a == item);
    for (QToolButton* b : {f.SpeedButton15, f.SpeedButton16, f.SpeedButton17})
        b->setVisible(b == boton);
}
} // namespace

void TForm1::Activar1Click() {
    marcarSonido(*this, Activar1, SpeedButton15);
    sesion.sonido = sonidoLetra;
    // Comes after sesion.sonido is set, because pistaBoton chooses SpeedButton15's name from that
    // value.
    nombrarBotones();
    guardarPreferencias();
}
// "Desactivar1" is "Sonido Tecla": whatever its name says, it turns the key click on.
void TForm1::Desactivar1Click() {
    marcarSonido(*this, Desactivar1, SpeedButton17);
    sesion.sonido = sonidoTecla;
    nombrarBotones();
    guardarPreferencias();
}
void TForm1::Desactivar2Click() {
    marcarSonido(*this, Desactivar2, SpeedButton16);
    sesion.sonido = sonidoNinguno;
    nombrarBotones();
    guardarPreferencias();
}
void TForm1::SpeedButton15MouseMove() { SpeedButton15->setToolTip(pistaBoton(SpeedButton15)); }

// Text file
void TForm1::CargarFichero1Click() {
    // The last file chosen is also the starting place: given a file's path, the dialog opens in
    // its folder with that file selected.
    QString ruta = ventanas.plataforma->abrirArchivo(
        this, QStringLiteral("Abrir"), QStringLiteral("Archivos de texto. (*.txt)"), dialogoabrir);
    // The dialog keeps the file chosen, whether or not it loads.
    if (!ruta.isEmpty())
        dialogoabrir = ruta;
    // The three flags change only after a successful load; a cancelled dialog or a file that does
    // not load leaves them as they were. The keyboard goes back to the exercise in every case.
    if (!ruta.isEmpty() && ventanas.Form2->cargarArchivo(ruta)) {
        ventanas.Form2->enIntroduccion = false;
        sesion.practicaFichero = true;
        sesion.practicaDebiles = false;
    }
    darFocoEjercicio(ventanas);
}

// Store
bool TForm1::guardarPreferencias() {
    // The commands have already changed sesion, so a failed save leaves it ahead of the store. The
    // catch brings the stored modes back, redraws the marks, shows the error and returns false. If
    // a change from "Fácil" to "Difícil" fails, leerModos gives 1 and Fcil1 is marked again. When
    // leerModos gives nothing, the session keeps its values and the marks are drawn from those.
    try {
        usuarios::guardarPreferencias(sesion);
        return true;
    } catch (const ERegistryException& e) {
        if (const auto guardados = usuarios::leerModos(sesion.usuario)) {
            sesion.dificultad = guardados->dificultad;
            sesion.sonido = guardados->sonido;
            ponerOpciones(guardados->guiaSiguiente, guardados->dictarSiguiente);
            // The exercise window is told only of a real change of layout, and after ponerTeclado
            // has put the stored one into the session.
            if (guardados->teclado != sesion.teclado) {
                ponerTeclado(guardados->teclado);
                ventanas.Form2->cambioDeTeclado();
            }
            ventanas.Form2->anunciarSiguiente(false);
        }
        // The marks are set directly and not through Fcil1Click and the like, which would save
        // again and come back here.
        Fcil1->setChecked(sesion.dificultad == 1);
        Normal1->setChecked(sesion.dificultad == 2);
        Difcil1->setChecked(sesion.dificultad == 3);
        // Does what the three sound commands do, without their save: 0 is silence, 1 the letter
        // sounds, and any other value the key click.
        if (sesion.sonido == 0)
            marcarSonido(*this, Desactivar2, SpeedButton16);
        else if (sesion.sonido == 1)
            marcarSonido(*this, Activar1, SpeedButton15);
        else
            marcarSonido(*this, Desactivar1, SpeedButton17);
        // The box blocks until it is answered, so it comes last, when session and marks already
        // agree.
        ventanas.plataforma->error(this, QString::fromUtf8(e.what()));
        return false;
    }
}
// Has no catch, unlike guardarPreferencias: an exception from the store goes on to the caller.
void TForm1::guardarProgreso() { usuarios::guardarProgreso(sesion); }

// --------------------------------------------------------------------------------------
// Appearance of the exercise text

void TForm1::fpanelClick() {
    TControlTexto* memo = ventanas.Form2->Memo1;
    // The dialog opens on the last font chosen, with the learner's own size in it if one is set; a
    // `tama` of 0 leaves the font's size as it is.
    QFont preset = dialogofuente;
    if (sesion.tama > 0)
        preset.setPointSize(sesion.tama);
    QColor color = aQColor(sesion.colorFuente);
    // On cancel this returns `preset` and leaves `color` alone; the steps below run all the same,
    // with that font.
    QFont elegida = ventanas.plataforma->elegirFuente(this, preset, color);
    dialogofuente = elegida;
    // pointSize is -1 for a font measured in pixels, and the size in use is then kept.
    sesion.tama = elegida.pointSize() > 0 ? elegida.pointSize() : sesion.tama;
    sesion.colorFuente = deQColor(color);
    const TColor bien = sesion.colorBien, mal = sesion.colorMal, fuente = sesion.colorFuente;
    const int tama = sesion.tama;
    TAtributos estilo;
    estilo.negrita = elegida.bold();
    estilo.cursiva = elegida.italic();
    estilo.subrayado = elegida.underline();
    estilo.tachado = elegida.strikeOut();
    // Size and style change everywhere, but text in the colours for correct or wrong letters keeps
    // its colour, so the marks of what is already typed survive a change of font.
    memo->recorrer([&](TAtributos& a) {
        a.tama = tama;
        a.negrita = estilo.negrita;
        a.cursiva = estilo.cursiva;
        a.subrayado = estilo.subrayado;
        a.tachado = estilo.tachado;
        if (a.color != bien && a.color != mal)
            a.color = fuente;
    });
    ventanas.Form2->estilo = estilo;
    darFocoEjercicio(ventanas);
    guardarPreferencias();
}

void TForm1::calorpanelClick() {
    QColor antes = dialogocolor;
    dialogocolor = ventanas.plataforma->elegirColor(this, dialogocolor);
    // elegirColor returns the colour it was given when cancelled, so an equal colour means that
    // there is nothing to repaint.
    if (dialogocolor != antes) {
        sesion.colorPanel = deQColor(dialogocolor);
        ventanas.Form2->Memo1->ponerFondo(sesion.colorPanel);
    }
    darFocoEjercicio(ventanas);
    guardarPreferencias();
}

// Serves the correct and the wrong colour alike: `dialogo` and `campo` are references to the
// dialog's last colour and to the session's field, and both are updated in place. deQColor puts
// red in the low byte, so pure blue is stored as 0x00FF0000.
void TForm1::ponerColor(QColor& dialogo, TColor& campo) {
    QColor antes = dialogo;
    // Must be read before `campo` changes: the letters already judged are found by their old
    // colour, and recorrer gives them the new one. On cancel old and new are equal, and the pass
    // changes nothing.
    const TColor viejo = campo;
    dialogo = ventanas.plataforma->elegirColor(this, dialogo);
    if (dialogo != antes)
        campo = deQColor(dialogo);
    const TColor nuevo = campo;
    ventanas.Form2->Memo1->recorrer([&](TAtributos& a) {
        if (a.color == viejo)
            a.color = nuevo;
    });
    darFocoEjercicio(ventanas);
    guardarPreferencias();
}

void TForm1::colorcorrectaClick() { ponerColor(dialogocolorcorrecta, sesion.colorBien); }
void TForm1::colorincorrectaClick() { ponerColor(dialogocolorincorrecta, sesion.colorMal); }
