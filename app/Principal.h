#pragma once
// Pulsaro's main window and the shape of the whole program.
//
// Architecture. Two layers: `nucleo` holds every rule that needs no widget (the course,
// the judging of a keystroke, the formulas, the store, the game's rules, CP-1252
// text); `ventanas` holds the nine windows, which translate Qt events into the
// program's operations, call nucleo and paint what it returns. The windows live in
// `TVentanas` (created in a fixed order) and call each other's operations directly;
// the session state `TSesion` is a plain member of this window, read and written in
// place by all of them. Everything runs on the GUI thread, driven by events and two
// timers (the live statistics' second and the game's 100 ms tick).
//
// The road of one keystroke: keyPressEvent here -> composition of dead keys ->
// FormKeyDown (key guide) and FormKeyPress for each composed character (sound, then
// the exercise window's Memo1KeyPress: judging, colouring, counters, statistics).
#include "core/Sesion.h"
#include "core/Tipos.h"
#include "lessons/Catalogo.h"
#include <QFont>
#include <QMainWindow>
#include <memory>
#include <set>
#include <utility>

struct TVentanas;
class QAction;
class QMenu;
class QToolButton;
class QKeyEvent;
class TComposicion;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TVentanas& v);
    ~TForm1() override;

    TVentanas& ventanas;
    TSesion sesion;

    // Its height as created, which the exercise window places itself below, and as
    // the strip across the top of the screen it becomes once shown.
    static constexpr int altoInicial = 150;
    static constexpr int altoTira = 80;

    // --- menu items (designer names) ---
    QAction* cambiar = nullptr;
    QAction* nuevousuario = nullptr;
    QAction* CargarFichero1 = nullptr;
    QAction* Salir1 = nullptr;
    QAction* verteclado = nullptr;
    QAction* verestadisticas = nullptr;
    QAction* verdedos = nullptr;
    QAction* fpanel = nullptr;
    QAction* calorpanel = nullptr;
    QAction* colorcorrecta = nullptr;
    QAction* colorincorrecta = nullptr;
    QAction* Fcil1 = nullptr;
    QAction* Normal1 = nullptr;
    QAction* Difcil1 = nullptr;
    QAction* Relativaacadaleccin1 = nullptr;
    QAction* Globales1 = nullptr;
    QAction* Activar1 = nullptr;
    QAction* Desactivar1 = nullptr;
    QAction* Desactivar2 = nullptr;
    QAction* Leccin[numeroLecciones + 1] = {}; // Leccin[1] is Leccin11 ... Leccin[20] is Leccin201
    QAction* Misiles1 = nullptr;
    QAction* ayudaonline = nullptr;
    QAction* acercade = nullptr;
    // Additions at the end of the menus.
    QAction* Progreso1 = nullptr;         // "Progreso", end of "&Estadísticas"
    QAction* PracticaDebiles1 = nullptr;  // "Práctica de teclas débiles", end of "Lecciones"
    QMenu* PruebaVelocidad1 = nullptr;    // "Prueba de velocidad": "1 minuto", "2 minutos", "5 minutos"
    QAction* Aula1 = nullptr;             // "Aula…", end of "&Estadísticas", for teachers only
    QAction* GuiaSiguiente1 = nullptr;    // "Guía de la siguiente tecla", end of "&Ver"
    QAction* RetirarAyuda1 = nullptr;     // "Retirar la ayuda poco a poco", after it
    QAction* DictarSiguiente1 = nullptr;  // "Dictar la siguiente tecla", end of "&Sonido"
    QAction* LeerEstadisticas1 = nullptr; // "Leer las estadísticas" (F2), end of "&Estadísticas"
    QAction* Objetivos1 = nullptr;        // "&Objetivos y tareas…" (F3), end of "&Estadísticas"
    // "Teclado: España" and "Teclado: Latinoamérica", radio items at the end of "&Ver".
    QAction* TecladoEspana1 = nullptr;
    QAction* TecladoLatinoamerica1 = nullptr;

    // --- toolbar (speed buttons, in their order) ---
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* SpeedButton17 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton14 = nullptr; // after the first buttons: opens "Progreso"

    // --- dialogs' state kept between uses ---
    QFont dialogofuente;            // typeface, style as last confirmed
    QColor dialogocolor{Qt::black}; // background colour dialog
    QColor dialogocolorcorrecta{Qt::black};
    QColor dialogocolorincorrecta{Qt::black};
    QString dialogoabrir; // path of the last text file chosen

    // --- key handlers: every keystroke of the exercise passes here ---
    void FormKeyDown(QObject* sender, quint16& key, TShiftState shift);
    void FormKeyPress(QObject* sender, char& key);
    void FormKeyUp(QObject* sender, quint16& key, TShiftState shift);
    // A key press that reached another window: the focus comes back here and each
    // character of the event goes to FormKeyPress, so it is judged exactly once.
    void reenviarTecla(QObject* sender, QKeyEvent* e);
    // Turns one Qt key press into key-down and key presses (used by keyPressEvent).
    void procesarTecla(QKeyEvent* e);
    void procesarSoltar(QKeyEvent* e);
    // The physical keys (X11 key codes) this window has seen go down and not yet up; the
    // lesson-finished window takes them over when it comes.
    std::set<quint32> tomarTeclasAbajo() { return std::exchange(teclasAbajo_, {}); }
    // Loads the desktop's compose tables (tens of milliseconds: done when a learner
    // logs in, not on the start-up path; before that the login has the keyboard).
    void prepararTeclado();

    bool FormCloseQuery();
    void FormResize();

    // --- commands ---
    void cambiarClick();
    void nuevousuarioClick();
    void CargarFichero1Click();
    void Salir1Click();
    void vertecladoClick();
    void verestadisticasClick();
    void verdedosClick();
    void fpanelClick();
    void calorpanelClick();
    void colorcorrectaClick();
    void colorincorrectaClick();
    void Fcil1Click();
    void Normal1Click();
    void Difcil1Click();
    void Relativaacadaleccin1Click();
    void Globales1Click();
    void Activar1Click();
    void Desactivar1Click();
    void Desactivar2Click();
    void LeccinClick(int n); // Leccin11Click ... Leccin201Click
    void Misiles1Click();
    void ayudaonlineClick();
    void acercadeClick();
    void Progreso1Click();
    void PracticaDebiles1Click();
    void PruebaVelocidadClick(int minutos);
    void RetirarAyuda1Click();
    void Aula1Click();
    void Objetivos1Click();
    void GuiaSiguiente1Click();
    void DictarSiguiente1Click();
    // Has the screen reader say the live statistics (a key no drill uses: F2).
    void LeerEstadisticas1Click();
    // A learner's two added options as the login reads them: the session and the marks
    // (nothing is saved here).
    void ponerOpciones(bool guiaSiguiente, bool dictarSiguiente);
    // The learner's keyboard layout: the session, the marks of the two items, the
    // keyboard window and the next-key guide (nothing is saved here).
    void ponerTeclado(TTeclado teclado);
    void TecladoClick(TTeclado teclado);
    void SpeedButton4Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton5Click();
    void SpeedButton7MouseMove();
    void SpeedButton9MouseMove();
    void SpeedButton8MouseMove();
    void SpeedButton15MouseMove();
    // The hint a button shows (for the view and sound buttons, chosen by the state now).
    QString pistaBoton(const QToolButton* b) const;
    // Keeps the screen reader's names of the buttons that follow the state up to date.
    void nombrarBotones();
    // Watches the three side windows, whose visibility names the view buttons.
    void vigilarVistas();

    // F10: the menu bar's first menu, opened.
    void abrirMenu();

    // The preferences of the session's learner into the store, one transaction. When
    // they cannot be saved (another program holds the store, a full disk...) the learner
    // is told in Spanish, the difficulty and sound mode go back to the stored ones, so
    // the menus always show what the store holds, and the result is false.
    bool guardarPreferencias();
    void guardarProgreso();
    void abrirJuego();
    bool borrarAyuda();
    // Ends the program from any of its ways out, taking the help document away first.
    void terminarPrograma();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    void crearMenu();
    void crearBarra();
    // Each character of a key's text, as one CP-1252 byte, to FormKeyPress.
    void pulsarTexto(QObject* sender, const QString& texto);
    void mostrarOcultar(QAction* item, QWidget* ventana);
    void ponerColor(QColor& dialogo, TColor& campo);
    std::unique_ptr<TComposicion> composicion_;
    std::set<quint32> teclasAbajo_;
};
