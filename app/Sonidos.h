#pragma once
// Keystroke sounds: which of the 28 embedded sounds a typed character plays, and the
// players behind TReproductor (Qt Multimedia for the program, a recorder for tests).
#include "app/Reproductor.h"
#include <memory>
#include <string>
#include <vector>

// The sound mode of the session: 0 none, 1 the letter's name, 2 a click for every key.
// Returns "A".."Z" for a-z/A-Z, "NX" for ñ/Ñ (CP-1252 0xF1/0xD1) and "CLIC" for anything
// else in mode 1; "CLIC" for every character in mode 2; nullptr (no sound) in mode 0 and
// in any other mode.
const char* sonidoPara(int sonido, unsigned char c);

// The 28 sound names, "A".."Z", "NX", "CLIC"; each is embedded as ":/sounds/<nombre>.wav".
constexpr int numeroSonidos = 28;
extern const char* const nombresSonidos[numeroSonidos];
// Position of a name in nombresSonidos, -1 for a name that is not a sound.
int indiceSonido(const char* nombre);

// Remembers the names it was asked to play, in order (a stand-in player for tests).
class TReproductorGrabador : public TReproductor {
public:
    void reproducir(const char* nombre) override {
        if (nombre) reproducidos.emplace_back(nombre);
    }
    std::vector<std::string> reproducidos;
};

// Plays the embedded sounds through one preloaded QSoundEffect each; a new sound stops
// the one still playing, and a machine without an audio output stays silent at no cost.
class TReproductorQt : public TReproductor {
public:
    TReproductorQt();
    ~TReproductorQt() override;
    TReproductorQt(const TReproductorQt&) = delete;
    TReproductorQt& operator=(const TReproductorQt&) = delete;

    // Looks for an audio output once and, if there is one, starts loading the 28 effects.
    // Call it once the main window is up (e.g. from a zero-time single-shot timer): the
    // construction itself does no work, so it never delays the first paint. Sounds asked
    // for before cargar(), or while an effect is still loading, are skipped silently.
    void cargar();
    // Starts the sound and returns at once; unknown names and nullptr play nothing.
    void reproducir(const char* nombre) override;
    // True once cargar() found no audio output (then nothing is ever played).
    bool silencioso() const;

private:
    struct Datos;
    std::unique_ptr<Datos> d_;
};
