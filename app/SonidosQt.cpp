#include "app/SonidosQt.h"
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <array>

namespace {
QtMessageHandler manejadorAnterior = nullptr;

// Qt's PulseAudio layer warns on stderr when there is no sound server; for this program a
// machine without sound is an ordinary case, so that one warning is held back and every
// other message goes on as usual.
void sinAvisoDePulseAudio(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
    if (mensaje.startsWith(QLatin1String("PulseAudioService")))
        return;
    if (manejadorAnterior)
        manejadorAnterior(tipo, contexto, mensaje);
}

bool haySalidaDeSonido() {
    manejadorAnterior = qInstallMessageHandler(sinAvisoDePulseAudio);
    const bool hay = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(manejadorAnterior);
    return hay;
}
} // namespace

struct TReproductorQt::Datos {
    bool cargado = false;
    bool silencioso = false;
    std::array<std::unique_ptr<QSoundEffect>, numeroSonidos> efectos;
    QSoundEffect* sonando = nullptr; // the effect started last
};

TReproductorQt::TReproductorQt() : d_(std::make_unique<Datos>()) {}

TReproductorQt::~TReproductorQt() {
    if (d_->sonando)
        d_->sonando->stop();
}

void TReproductorQt::cargar() {
    if (d_->cargado)
        return;
    d_->cargado = true;
    // Asked once: without an output every QSoundEffect would fail on each play and may
    // complain about it, so the player simply stays silent instead.
    if (!haySalidaDeSonido()) {
        d_->silencioso = true;
        return;
    }
    for (int i = 0; i < numeroSonidos; ++i) {
        auto efecto = std::make_unique<QSoundEffect>();
        // QSoundEffect decodes in the background; play() before that is merely skipped.
        efecto->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(QLatin1String(nombresSonidos[i]))));
        d_->efectos[size_t(i)] = std::move(efecto);
    }
}

void TReproductorQt::reproducir(const char* nombre) {
    const int i = indiceSonido(nombre);
    if (i < 0 || d_->silencioso)
        return;
    QSoundEffect* efecto = d_->efectos[size_t(i)].get();
    if (!efecto)
        return;
    // QSoundEffect mixes overlapping effects; a keystroke must cut off the previous sound,
    // and the same sound must start again from its beginning.
    if (d_->sonando && d_->sonando->isPlaying())
        d_->sonando->stop();
    d_->sonando = efecto;
    if (efecto->status() == QSoundEffect::Ready)
        efecto->play();
}

bool TReproductorQt::silencioso() const { return d_->silencioso; }
