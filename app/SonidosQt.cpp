#include "app/SonidosQt.h"
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <array>
#include <deque>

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
    // The talking drill: its own names, the ones still to say, the one saying now.
    std::array<std::unique_ptr<QSoundEffect>, numeroDictado> voces;
    bool vocesCargadas = false;
    std::deque<QSoundEffect*> cola;
    QSoundEffect* hablando = nullptr;
};

namespace {
std::unique_ptr<QSoundEffect> nuevoEfecto(const char* nombre) {
    auto efecto = std::make_unique<QSoundEffect>();
    // QSoundEffect decodes in the background; play() before that is merely skipped.
    efecto->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(QLatin1String(nombre))));
    return efecto;
}
} // namespace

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
        d_->efectos[size_t(i)] = nuevoEfecto(nombresSonidos[i]);
        // A key sound that ends lets the dictation waiting behind it speak.
        QSoundEffect* e = d_->efectos[size_t(i)].get();
        QObject::connect(e, &QSoundEffect::playingChanged, e, [this] { seguirDictado(); });
        QObject::connect(e, &QSoundEffect::statusChanged, e, [this] { seguirDictado(); });
    }
}

void TReproductorQt::reproducir(const char* nombre) {
    const int i = indiceSonido(nombre);
    if (i < 0 || d_->silencioso)
        return;
    QSoundEffect* efecto = d_->efectos[size_t(i)].get();
    if (!efecto)
        return;
    // A new keystroke makes what the drill was saying out of date.
    d_->cola.clear();
    if (d_->hablando && d_->hablando != efecto && d_->hablando->isPlaying())
        d_->hablando->stop();
    d_->hablando = nullptr;
    // QSoundEffect mixes overlapping effects; a keystroke must cut off the previous sound,
    // and the same sound must start again from its beginning.
    if (d_->sonando && d_->sonando->isPlaying())
        d_->sonando->stop();
    d_->sonando = efecto;
    if (efecto->status() == QSoundEffect::Ready)
        efecto->play();
}

bool TReproductorQt::silencioso() const { return d_->silencioso; }

QSoundEffect* TReproductorQt::efecto(const char* nombre) {
    const int i = indiceSonido(nombre);
    if (i >= 0)
        return d_->efectos[size_t(i)].get();
    const int v = indiceDictado(nombre);
    return v >= 0 ? d_->voces[size_t(v)].get() : nullptr;
}

void TReproductorQt::dictar(const TDictado& dictado) {
    if (!d_->cargado || d_->silencioso)
        return;
    if (!d_->vocesCargadas) {
        d_->vocesCargadas = true;
        for (int i = 0; i < numeroDictado; ++i) {
            d_->voces[size_t(i)] = nuevoEfecto(nombresDictado[i]);
            QSoundEffect* e = d_->voces[size_t(i)].get();
            QObject::connect(e, &QSoundEffect::playingChanged, e, [this] { seguirDictado(); });
            QObject::connect(e, &QSoundEffect::statusChanged, e, [this] { seguirDictado(); });
        }
    }
    if (d_->hablando && d_->hablando->isPlaying() && d_->hablando != d_->sonando)
        d_->hablando->stop();
    d_->hablando = nullptr;
    d_->cola.clear();
    for (int i = 0; i < dictado.n; ++i)
        if (QSoundEffect* e = efecto(dictado.nombres[i]))
            d_->cola.push_back(e);
    seguirDictado();
}

// The next name, once nothing plays: never over a key sound, never two at once. A name
// still loading is waited for (its status change calls here again); one that failed
// to load is left out.
void TReproductorQt::seguirDictado() {
    if ((d_->sonando && d_->sonando->isPlaying()) || (d_->hablando && d_->hablando->isPlaying()))
        return;
    while (!d_->cola.empty()) {
        QSoundEffect* e = d_->cola.front();
        if (e->status() == QSoundEffect::Loading || e->status() == QSoundEffect::Null)
            return;
        d_->cola.pop_front();
        if (e->status() == QSoundEffect::Ready) {
            d_->hablando = e;
            e->play();
            return;
        }
    }
}
