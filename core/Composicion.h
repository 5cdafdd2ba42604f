#pragma once
// Turns the key presses of dead keys and Compose sequences into the characters they make,
// with the desktop's own compose tables (libxkbcommon) for the learner's locale.
//
// The main window has no input method (it must see the press of every key), so it feeds
// each key press's keysym here and types according to the result:
//   Nada         an ordinary key: type the key's own text;
//   Componiendo  a dead key, the Compose key or a further step of a sequence: type nothing;
//   Compuesto    the sequence is complete: type texto() (´ then a gives "á");
//   Cancelado    the key does not continue the sequence: the dead key is dropped and the key
//                is typed with its own text (´ then x gives "x"), as Qt's own composing does
//                on this desktop, so every character key the learner presses is judged.
// A key that cancels a sequence but begins one of its own starts it (´ then ` then e gives
// "è"). Modifier keys (Shift, AltGr, ...) leave a sequence in progress alone.
#include <QString>
#include <QtGlobal>
#include <string>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

class TComposicion {
public:
    enum class Resultado { Nada, Componiendo, Compuesto, Cancelado };

    // locale nullptr: the user's locale, as setlocale() has it (LC_ALL, LC_CTYPE, LANG).
    // Where that locale has no table, "es_ES.UTF-8" is used, then "C", then "en_US.UTF-8";
    // with no table at all every key is Nada.
    explicit TComposicion(const char* locale = nullptr);
    ~TComposicion();
    TComposicion(const TComposicion&) = delete;
    TComposicion& operator=(const TComposicion&) = delete;

    // One key press. keysym 0 (an event with no keysym, e.g. a synthesized one) is Nada
    // and leaves a sequence in progress as it is.
    Resultado alimentar(quint32 keysym);
    // The composed text after Compuesto; empty after any other result.
    QString texto() const { return texto_; }
    // Drops a sequence in progress. The main window calls it when it loses the keyboard:
    // a dead key typed before a click elsewhere does not accent the letter typed after it.
    void reiniciar();

    // Whether a table was found, and the locale whose table is in use ("" if none).
    bool disponible() const { return estado_ != nullptr; }
    const std::string& localeEnUso() const { return localeEnUso_; }

    // The user's locale name for the compose tables.
    static std::string localeDelUsuario();

private:
    bool terminar(); // reads the composed text; false if the sequence gives none
    xkb_context* contexto_ = nullptr;
    xkb_compose_table* tabla_ = nullptr;
    xkb_compose_state* estado_ = nullptr;
    std::string localeEnUso_;
    QString texto_;
};
