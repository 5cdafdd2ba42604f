#include "app/SonidosPulse.h"
#include "core/Mezcla.h"
#include "core/Sonidos.h"
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <array>
#include <pulse/pulseaudio.h>

// QT_LOGGING_RULES="pulsaro.sonido.debug=true" shows what the sound server answers.
// Off by default, like the program's other categories (core/Depuracion.h).
Q_LOGGING_CATEGORY(registroSonido, "pulsaro.sonido", QtCriticalMsg)

namespace {
// The stream's buffer. Each sound is written whole when it is asked for, from the
// server's read position for a key (the server rewinds what it had mixed ahead, so the
// sound starts at once, however long the buffer) and after what is queued for the names
// that follow it; nothing is written in between, not even silence. So the buffer only
// sets how often the server wakes: the sink is asked for a latency of tlength minus
// twice minreq, half a second, and the server asks for more only every minreq played
// (and gets nothing: there is nothing to say). Measured with a null sink at 10 keys a
// second this costs the server a third of what 200/50 ms with silence written did. With
// a longer latency, a sink that had been idle when the server came back rewound too
// little for its first stream, and the first sounds played late. No prebuffering: the
// server plays what comes at once, however short.
constexpr int bufferMs = 1000;
constexpr int pasoMs = 250;
// Silence after the last sound ends before the stream is corked: long enough that
// typing at an ordinary pace keeps it open, short enough that a waiting drill is soon
// still.
constexpr int reposoMs = 400;
// After the server is found gone, how long before a sound tries to reach it again.
constexpr int reintentoMs = 3000;

constexpr int totalSonidos = numeroSonidos + numeroDictado;
} // namespace

struct TReproductorPulse::Datos {
    pa_threaded_mainloop* bucle = nullptr;
    pa_context* contexto = nullptr;
    pa_stream* flujo = nullptr;
    bool listo = false;     // the stream can take data
    bool parado = true;     // corked (or not started yet)
    bool pendiente = false; // a sound came while the stream was still opening
    bool perdido = false;   // no server, or it went away
    bool trasTecla = false; // what was last written is a key's sound (no dictation since)
    // What was asked for while the stream was still opening, played once it is open.
    const TPcm* pendienteSonido = nullptr;
    std::array<const TPcm*, 3> pendienteDictado{};
    int nPendienteDictado = 0;
    QElapsedTimer desdePerdida;
    std::unique_ptr<TMezclador> mezclador;
    std::array<TPcm, totalSonidos> pcm;
    std::array<bool, totalSonidos> leido{};

    ~Datos() = default;

    const TPcm* sonido(int i);
    bool conectar();
    void abrirFlujo();
    void empezar(bool desdeLectura);
    void escribir(std::int64_t frames, bool desdeLectura);
    void escribirYa();
    pa_time_event* reposo = nullptr;      // corks the stream after a moment of silence
    pa_defer_event* escritura = nullptr;  // writes what was asked for, in the sound thread
    pa_defer_event* reconexion = nullptr; // tries the server again, in the sound thread
    bool porEscribir = false;
    bool escribirDesdeLectura = false;
    pa_usec_t finEscrito = 0; // when what was written ends playing
    void soltar();
    size_t bytesDeFrame() const {
        return mezclador ? std::size_t(mezclador->canales()) * sizeof(std::int16_t) : 0;
    }
};

// Decoded the first time it is asked for (a few kilobytes, tens of microseconds); a
// sound that is missing or damaged stays silent and is reported once.
const TPcm* TReproductorPulse::Datos::sonido(int i) {
    if (i < 0 || i >= totalSonidos)
        return nullptr;
    if (!leido[size_t(i)]) {
        leido[size_t(i)] = true;
        const char* nombre = i < numeroSonidos ? nombresSonidos[i] : nombresDictado[i - numeroSonidos];
        QFile f(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(nombre)));
        std::string error;
        if (!f.open(QIODevice::ReadOnly)) {
            qCWarning(registroSonido, "falta el sonido %s", nombre);
        } else {
            const QByteArray b = f.readAll();
            if (!decodificarWav(reinterpret_cast<const unsigned char*>(b.constData()), size_t(b.size()),
                                pcm[size_t(i)], &error))
                qCWarning(registroSonido, "el sonido %s no se puede leer: %s", nombre, error.c_str());
        }
    }
    return pcm[size_t(i)].muestras.empty() ? nullptr : &pcm[size_t(i)];
}

namespace {
TReproductorPulse::Datos* datosDe(void* p) { return static_cast<TReproductorPulse::Datos*>(p); }

void alCambiarContexto(pa_context* c, void* p) {
    auto* d = datosDe(p);
    if (c != d->contexto)
        return;
    const pa_context_state_t estado = pa_context_get_state(c);
    if (estado == PA_CONTEXT_FAILED || estado == PA_CONTEXT_TERMINATED) {
        qCDebug(registroSonido, "sin servidor de sonido: %s", pa_strerror(pa_context_errno(c)));
        d->soltar();
        d->perdido = true;
        d->desdePerdida.start();
        // A sound asked for while the server was being reached is not played later.
        d->pendiente = false;
        d->pendienteSonido = nullptr;
        d->nPendienteDictado = 0;
    } else if (estado == PA_CONTEXT_READY) {
        // Opened (corked) as soon as the server answers, not at the first key: a sink
        // that nobody has asked for a short latency may be rendering far ahead, and the
        // first sound would wait behind that. A corked stream costs neither side anything.
        d->abrirFlujo();
    }
}

void alCambiarFlujo(pa_stream* s, void* p) {
    auto* d = datosDe(p);
    if (s != d->flujo)
        return;
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY: {
        const pa_sample_spec* ss = pa_stream_get_sample_spec(s);
        d->mezclador = std::make_unique<TMezclador>(int(ss->rate), int(ss->channels));
        d->listo = true;
        qCDebug(registroSonido, "flujo abierto: %u Hz, %u canales", ss->rate, unsigned(ss->channels));
        if (d->pendiente) {
            if (d->pendienteSonido)
                d->mezclador->sonar(d->pendienteSonido);
            d->mezclador->dictar(d->pendienteDictado.data(), d->nPendienteDictado);
            d->pendienteSonido = nullptr;
            d->nPendienteDictado = 0;
            d->empezar(true);
        }
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // The sink went away, say: the next sound opens a new stream.
        qCDebug(registroSonido, "flujo perdido: %s", pa_strerror(pa_context_errno(d->contexto)));
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_set_write_callback(s, nullptr, nullptr);
        pa_stream_unref(s);
        d->flujo = nullptr;
        d->mezclador.reset();
        d->listo = false;
        d->parado = true;
        break;
    default: break;
    }
}

// The server asks for more as it plays; everything was written when it was asked for,
// so only a sound longer than what one write took is continued here.
void alPedirDatos(pa_stream* s, size_t bytes, void* p) {
    auto* d = datosDe(p);
    if (s != d->flujo || !d->listo || d->parado || !d->mezclador->restante())
        return;
    const std::int64_t frames = std::int64_t(bytes / d->bytesDeFrame());
    d->escribir(std::min(frames, d->mezclador->restante()), false);
}

void alEscribir(pa_mainloop_api* api, pa_defer_event* e, void* p) {
    api->defer_enable(e, 0);
    datosDe(p)->escribirYa();
}

void alReconectar(pa_mainloop_api* api, pa_defer_event* e, void* p) {
    api->defer_enable(e, 0);
    auto* d = datosDe(p);
    if (!d->perdido || d->contexto)
        return;
    if (!d->conectar()) {
        d->pendiente = false;
        d->pendienteSonido = nullptr;
        d->nPendienteDictado = 0;
    }
}

void alReposar(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* p) {
    auto* d = datosDe(p);
    if (!d->flujo || !d->listo || d->parado || d->porEscribir || d->mezclador->restante())
        return;
    if (pa_operation* o = pa_stream_cork(d->flujo, 1, nullptr, nullptr))
        pa_operation_unref(o);
    d->parado = true;
    qCDebug(registroSonido, "en silencio: flujo parado");
}
} // namespace

bool TReproductorPulse::Datos::conectar() {
    contexto = pa_context_new(pa_threaded_mainloop_get_api(bucle), "Pulsaro");
    if (!contexto)
        return false;
    pa_context_set_state_callback(contexto, alCambiarContexto, this);
    perdido = false;
    if (pa_context_connect(contexto, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        // The state callback may already have let the context go (it fails at once when
        // there is no server to be found).
        if (contexto) {
            qCDebug(registroSonido, "no se puede conectar: %s", pa_strerror(pa_context_errno(contexto)));
            soltar();
        }
        perdido = true;
        desdePerdida.start();
        return false;
    }
    return !perdido;
}

void TReproductorPulse::Datos::soltar() {
    if (reposo) {
        pa_threaded_mainloop_get_api(bucle)->time_free(reposo);
        reposo = nullptr;
    }
    if (escritura) {
        pa_threaded_mainloop_get_api(bucle)->defer_free(escritura);
        escritura = nullptr;
    }
    porEscribir = false;
    escribirDesdeLectura = false;
    if (flujo) {
        pa_stream_set_state_callback(flujo, nullptr, nullptr);
        pa_stream_set_write_callback(flujo, nullptr, nullptr);
        pa_stream_disconnect(flujo);
        pa_stream_unref(flujo);
        flujo = nullptr;
    }
    if (contexto) {
        pa_context_set_state_callback(contexto, nullptr, nullptr);
        pa_context_disconnect(contexto);
        pa_context_unref(contexto);
        contexto = nullptr;
    }
    // What it held is gone with the stream; a new stream brings a mixer at its own rate.
    mezclador.reset();
    listo = false;
    parado = true;
}

// At the sink's own rate (FIX_RATE), so the server resamples nothing; mono, which the
// server copies to each channel (half the data of stereo, for the same sound).
void TReproductorPulse::Datos::abrirFlujo() {
    if (flujo || !contexto || pa_context_get_state(contexto) != PA_CONTEXT_READY)
        return;
    const pa_sample_spec ss{PA_SAMPLE_S16NE, 48000, 1};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    flujo = pa_stream_new_with_proplist(contexto, "Pulsaciones", &ss, nullptr, props);
    pa_proplist_free(props);
    if (!flujo) {
        qCWarning(registroSonido, "no se puede crear el flujo: %s", pa_strerror(pa_context_errno(contexto)));
        return;
    }
    pa_stream_set_state_callback(flujo, alCambiarFlujo, this);
    pa_stream_set_write_callback(flujo, alPedirDatos, this);
    // The buffer in bytes of the stream the server is asked for (at 48 kHz; the server
    // scales them if it gives another rate).
    const std::uint32_t porMs = 48 * sizeof(std::int16_t);
    pa_buffer_attr atr;
    atr.maxlength = std::uint32_t(-1);
    atr.tlength = std::uint32_t(bufferMs) * porMs;
    atr.prebuf = 0;
    atr.minreq = std::uint32_t(pasoMs) * porMs;
    atr.fragsize = std::uint32_t(-1);
    const auto banderas = pa_stream_flags_t(PA_STREAM_FIX_RATE | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(flujo, nullptr, &atr, banderas, nullptr, nullptr) < 0) {
        qCWarning(registroSonido, "no se puede abrir el flujo: %s", pa_strerror(pa_context_errno(contexto)));
        pa_stream_set_state_callback(flujo, nullptr, nullptr);
        pa_stream_set_write_callback(flujo, nullptr, nullptr);
        pa_stream_unref(flujo);
        flujo = nullptr;
    }
}

// Writes at once everything the mixer now holds: from the server's read position (a
// key's sound: whatever was queued is replaced) or after what was written before.
void TReproductorPulse::Datos::empezar(bool desdeLectura) {
    if (!listo) {
        pendiente = true;
        if (contexto && pa_context_get_state(contexto) == PA_CONTEXT_READY)
            abrirFlujo();
        return;
    }
    pendiente = false;
    porEscribir = true;
    escribirDesdeLectura = escribirDesdeLectura || desdeLectura;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(bucle);
    if (!escritura)
        escritura = api->defer_new(api, alEscribir, this);
    else
        api->defer_enable(escritura, 1);
}

void TReproductorPulse::Datos::escribirYa() {
    if (!listo || !porEscribir)
        return;
    porEscribir = false;
    const bool desdeLectura = escribirDesdeLectura;
    escribirDesdeLectura = false;
    if (parado) {
        if (pa_operation* o = pa_stream_cork(flujo, 0, nullptr, nullptr))
            pa_operation_unref(o);
        parado = false;
    }
    const std::int64_t frames = mezclador->restante();
    escribir(frames, desdeLectura);
    // When what the server now holds ends: a cut plays from now, the rest after what
    // was queued.
    const pa_usec_t ahora = pa_rtclock_now();
    finEscrito = (desdeLectura ? ahora : std::max(ahora, finEscrito)) +
                 pa_usec_t(frames) * PA_USEC_PER_SEC / pa_usec_t(mezclador->frecuencia());
    if (!contexto)
        return;
    const pa_usec_t cuando = finEscrito + pa_usec_t(reposoMs) * PA_USEC_PER_MSEC;
    if (reposo)
        pa_context_rttime_restart(contexto, reposo, cuando);
    else
        reposo = pa_context_rttime_new(contexto, cuando, alReposar, this);
}

void TReproductorPulse::Datos::escribir(std::int64_t frames, bool desdeLectura) {
    const std::size_t porFrame = bytesDeFrame();
    std::size_t bytes = std::size_t(frames) * porFrame;
    if (desdeLectura && bytes == 0) {
        // Only a cut: what is queued goes.
        if (pa_operation* o = pa_stream_flush(flujo, nullptr, nullptr))
            pa_operation_unref(o);
        return;
    }
    while (bytes > 0) {
        void* buf = nullptr;
        std::size_t n = bytes;
        if (pa_stream_begin_write(flujo, &buf, &n) < 0 || !buf) {
            qCWarning(registroSonido, "no se puede escribir: %s", pa_strerror(pa_context_errno(contexto)));
            return;
        }
        n = std::min(n, bytes);
        n -= n % porFrame;
        if (n == 0) {
            pa_stream_cancel_write(flujo);
            return;
        }
        mezclador->mezclar(static_cast<std::int16_t*>(buf), int(n / porFrame));
        const pa_seek_mode_t modo = desdeLectura ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE;
        if (pa_stream_write(flujo, buf, n, nullptr, 0, modo) < 0) {
            qCWarning(registroSonido, "no se puede escribir: %s", pa_strerror(pa_context_errno(contexto)));
            return;
        }
        desdeLectura = false;
        bytes -= n;
    }
}

TReproductorPulse::TReproductorPulse() : d_(std::make_unique<Datos>()) {}

TReproductorPulse::~TReproductorPulse() {
    if (!d_->bucle)
        return;
    pa_threaded_mainloop_lock(d_->bucle);
    d_->soltar();
    if (d_->reconexion) {
        pa_threaded_mainloop_get_api(d_->bucle)->defer_free(d_->reconexion);
        d_->reconexion = nullptr;
    }
    pa_threaded_mainloop_unlock(d_->bucle);
    pa_threaded_mainloop_stop(d_->bucle);
    pa_threaded_mainloop_free(d_->bucle);
}

void TReproductorPulse::cargar() {
    if (d_->bucle)
        return;
    d_->bucle = pa_threaded_mainloop_new();
    if (!d_->bucle) {
        d_->perdido = true;
        return;
    }
    pa_threaded_mainloop_lock(d_->bucle);
    if (!d_->conectar()) {
        d_->perdido = true;
        d_->desdePerdida.start();
    }
    pa_threaded_mainloop_unlock(d_->bucle);
    if (pa_threaded_mainloop_start(d_->bucle) < 0) {
        qCWarning(registroSonido, "no arranca el hilo del sonido");
        pa_threaded_mainloop_lock(d_->bucle);
        d_->soltar();
        pa_threaded_mainloop_unlock(d_->bucle);
        pa_threaded_mainloop_free(d_->bucle);
        d_->bucle = nullptr;
        d_->perdido = true;
    }
}

void TReproductorPulse::reproducir(const char* nombre) {
    const int i = indiceSonido(nombre);
    if (i < 0 || !d_->bucle)
        return;
    const TPcm* pcm = d_->sonido(i);
    pa_threaded_mainloop_lock(d_->bucle);
    if (d_->perdido && !d_->contexto && d_->desdePerdida.isValid() &&
        d_->desdePerdida.elapsed() >= reintentoMs) {
        // Tried again on the sound thread: looking for a server that is not there
        // (reading the client's settings, making its memory pool) is no work for a
        // keystroke. This key's sound plays if the server answers.
        d_->desdePerdida.start();
        d_->pendienteSonido = pcm;
        d_->nPendienteDictado = 0;
        d_->pendiente = pcm != nullptr;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(d_->bucle);
        if (!d_->reconexion)
            d_->reconexion = api->defer_new(api, alReconectar, d_.get());
        else
            api->defer_enable(d_->reconexion, 1);
    }
    if (!d_->perdido && pcm) {
        if (d_->mezclador)
            d_->mezclador->sonar(pcm);
        else {
            d_->pendienteSonido = pcm;
            d_->nPendienteDictado = 0;
        }
        d_->empezar(true);
        d_->trasTecla = true;
    }
    pa_threaded_mainloop_unlock(d_->bucle);
}

void TReproductorPulse::dictar(const TDictado& dictado) {
    if (!d_->bucle)
        return;
    const TPcm* pcms[3] = {};
    int n = 0;
    for (int k = 0; k < dictado.n && k < 3; ++k) {
        // A letter is its letter sound; the other names come after the 28 key sounds.
        int i = indiceSonido(dictado.nombres[k]);
        if (i < 0 && indiceDictado(dictado.nombres[k]) >= 0)
            i = numeroSonidos + indiceDictado(dictado.nombres[k]);
        if (const TPcm* p = d_->sonido(i))
            pcms[n++] = p;
    }
    pa_threaded_mainloop_lock(d_->bucle);
    if (!d_->perdido) {
        if (!d_->mezclador) {
            // The stream is still opening: the names follow the key sound waiting with it.
            for (int k = 0; k < 3; ++k)
                d_->pendienteDictado[size_t(k)] = k < n ? pcms[k] : nullptr;
            d_->nPendienteDictado = n;
            if (n > 0)
                d_->empezar(true);
        } else {
            // While a key's sound plays the names follow it, after what was written;
            // otherwise what is queued is an older dictation, which they replace (with
            // nothing to say, the old names only go), or nothing: they play at once.
            const bool seguir = d_->trasTecla && (d_->porEscribir || d_->finEscrito > pa_rtclock_now());
            d_->mezclador->dictar(pcms, n);
            if (n > 0 || !seguir)
                d_->empezar(!seguir);
            d_->trasTecla = false;
        }
    }
    pa_threaded_mainloop_unlock(d_->bucle);
}

bool TReproductorPulse::silencioso() const { return !d_->bucle || d_->perdido; }

bool TReproductorPulse::abierto() const {
    if (!d_->bucle)
        return false;
    pa_threaded_mainloop_lock(d_->bucle);
    const bool a = d_->listo && !d_->parado;
    pa_threaded_mainloop_unlock(d_->bucle);
    return a;
}
