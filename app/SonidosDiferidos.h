#pragma once
// The program's sound player as the windows see it. The real player (the sound engine,
// in the module pulsaro-sonido.so) is loaded once a learner's sound mode is on and a
// sound server is there to play it; before that, and without a server, every sound is
// silence, as on a machine without sound output.
#include "core/Reproductor.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TReproductorDiferido : public TReproductor {
public:
    // `crear` makes the real player; by default it loads the sound module.
    using Creador = std::function<TReproductor*()>;
    explicit TReproductorDiferido(Creador crear = {});
    ~TReproductorDiferido() override;

    void reproducir(const char* nombre) override;
    void dictar(const TDictado& dictado) override;
    // A mode other than 0 starts loading the real player from the event loop (once).
    void preparar(int modo) override;
    // True once the real player is there.
    bool cargado() const { return real_ != nullptr; }

    // Whether a sound server may answer (PulseAudio or PipeWire's PulseAudio service,
    // which is what the engine plays through): a server named in the
    // environment or a client.conf, a socket in the usual places, or a pulseaudio
    // program that can be started on demand.
    static bool haySonidoPosible();
    // Where the module is looked for, in order: beside the program (the build folder),
    // then the installed folder relative to the program.
    static QStringList rutasDelModulo();
    // The real player from the first of `rutas` that holds the module; nullptr if none.
    static TReproductor* desdeElModulo(const QStringList& rutas);

private:
    void cargar();
    Creador crear_;
    std::unique_ptr<TReproductor> real_;
    bool pedido_ = false;
};
