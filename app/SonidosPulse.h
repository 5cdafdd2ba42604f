#pragma once
// The program's sound engine: the keystroke sounds and the dictated names through one
// PulseAudio stream (also PipeWire's PulseAudio service), mixed in the program.
#include "core/Reproductor.h"
#include <memory>

// Each WAV is decoded once, the first time it is asked for. The stream is opened, corked,
// as soon as the server answers, at the server's own rate (so the server resamples
// nothing); it plays from the first sound on and is corked after a moment of silence:
// while a drill waits in silence nothing wakes, neither here nor in the server. A key's
// sound is mixed and written whole, in the sound server's thread, from the server's
// read position: it replaces what the stream still had queued, so it starts at once,
// cutting the sound before it; a dictated name is written after it, from the key
// sound's last sample. The key handler never waits for the server nor mixes anything
// itself (libpulse's threaded main loop). Without a server, or once it is gone, every
// sound is silence; the next sound after a few seconds tries to reach it again.
class TReproductorPulse : public TReproductor {
public:
    TReproductorPulse();
    ~TReproductorPulse() override;
    TReproductorPulse(const TReproductorPulse&) = delete;
    TReproductorPulse& operator=(const TReproductorPulse&) = delete;

    // Starts talking to the sound server in the background; returns at once. Sounds asked
    // for before it answers are skipped silently.
    void cargar();
    // Starts the sound and returns at once; unknown names and nullptr play nothing.
    void reproducir(const char* nombre) override;
    // The talking drill's names, after the key sound that is playing.
    void dictar(const TDictado& dictado) override;
    // True once the sound server was found missing or lost (until it answers again).
    bool silencioso() const;
    // True while the output stream is open and not corked (for the tests and the bench).
    bool abierto() const;

    // The state the sound server's thread shares, under its lock (its callbacks are
    // plain C functions of SonidosPulse.cpp).
    struct Datos;

private:
    std::unique_ptr<Datos> d_;
};
