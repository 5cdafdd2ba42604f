#pragma once
// The exercise window: shows an introduction, opens its drill with the c key,
// judges every typed character, and drives the key guide's marks.
#include "core/Perezosa.h"
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include "stats/Historial.h"
#include "ventanas/lessons/Ayudas.h"
#include "ventanas/lessons/ControlTexto.h"
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <string>

struct TVentanas;
class TPanelJuego;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TVentanas& v);

    TVentanas& ventanas;
    TControlTexto* Memo1 = nullptr; // the exercise text
    Perezosa<TPanelJuego> pjuego;   // the game panel, shown instead of Memo1 (made when first opened)

    // exercise state
    std::int32_t posicion = 1;     // 1-based index into textoEjercicio of the next character
    bool enIntroduccion = false;   // an introduction waits for the c key
    char ultimaLetra = 0;          // expected character of the last drill keystroke (space-bar rule)
    bool mayusculaPulsada = false; // Shift held and the captions already flipped for it
    TAtributos estilo;             // bold, italic, strike-out of new text (chosen in the font dialog)
    historial::TConteo conteo;     // the drill's key figures, kept in memory until its end
    QElapsedTimer relojTeclas;     // the time each judged keystroke is counted at
    TAyudas ayudas;                // "Retirar la ayuda poco a poco": the keys no longer marked

    // --- the exercise engine ---
    void cargarIntroduccion(int n);
    void cargarEjercicio(int n);
    void Memo1KeyPress(QObject* sender, char& key);
    void Memo1MouseDown();
    // --- practice with a text file ---
    // False (and nothing changed) when the file cannot be read; the caller tells the learner.
    bool cargarArchivo(const QString& ruta);
    // --- practice of weak keys: a drill made for the learner, typed at once ---
    void cargarPractica(const std::string& texto);
    // --- the timed test: its text, typed at once, for `minutos` minutes from the first key ---
    void cargarPrueba(const std::string& texto, int minutos);
    // --- lesson results ---
    void guardarLeccion(int n);

    // --- the key guide (acts on the keyboard and finger windows) ---
    void Memo1KeyDown(QObject* sender, quint16& key, TShiftState shift);
    void Memo1KeyUp(QObject* sender, quint16& key, TShiftState shift);
    void marcarTecla(unsigned char codigo);
    void marcarDedo(TDedo dedo);
    void pulgarEspacio();
    void mostrarMinusculas();
    void mostrarMayusculas();

    // --- the next-key guide and the talking drill (options of the learner) ---
    // Shows what the next keystroke of the drill needs (the outlines, if the guide is
    // on) and, with `hablar`, says it (if the dictation is on); both go when no drill
    // waits for a key. Called when a drill starts, after each keystroke and when an
    // option or the panel changes.
    //
    // A screen reader hears `lector`: the drill's start, or after a judged keystroke
    // the next key, with "Error" when that keystroke was wrong. One voice at a time:
    // with the dictation on, the reader says nothing after a right key (the dictation
    // says the next one), and where the reader says the next key itself (the start,
    // a wrong key) the dictation keeps quiet while a screen reader listens.
    enum class Lector { Nada, Comienzo, Acierto, Fallo };
    void anunciarSiguiente(bool hablar, Lector lector = Lector::Nada);
    // A dead key (or 0: the composition was dropped) went down on the main window:
    // after the dead key the guide shows the letter.
    void teclaMuerta(quint16 vk);
    teclas::TGuiaTecla guiaSiguiente; // the strokes of the next character
    // The learner switched keyboard layout: the guide and an introduction on screen
    // follow it (a drill already started goes on with its text).
    void cambioDeTeclado();
    int introduccionMostrada = -1; // the entry whose introduction is shown
    int golpeGuia = 0;             // which of them the guide shows

    void FormCreate();
    bool FormCloseQuery() { return false; } // always, on purpose: the exercise window is never closed

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void colorMarcas(TColor c);
    // Attributes of newly loaded text: size and colour from the session, the font
    // dialog's style, no underline.
    TAtributos atributosNuevos() const;
    // Loads a drill or a file's text and starts a new exercise on it.
    void empezarTexto(const std::string& texto);
};
