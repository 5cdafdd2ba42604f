#pragma once
// The program's sound player: the embedded keystroke sounds through Qt Multimedia.
#include "core/Reproductor.h"
#include "core/Sonidos.h"
#include <memory>

class QSoundEffect;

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
    // The talking drill's names, once the key sound has ended; their sounds are loaded
    // the first time (a learner who never turns it on never loads them).
    void dictar(const TDictado& dictado) override;
    // True once cargar() found no audio output (then nothing is ever played).
    bool silencioso() const;

private:
    struct Datos;
    QSoundEffect* efecto(const char* nombre);
    void seguirDictado();
    std::unique_ptr<Datos> d_;
};
