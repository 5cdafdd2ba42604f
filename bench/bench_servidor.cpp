// The sound engine as a desktop plays it: a private PulseAudio with a null sink (no
// sound card), its monitor recorded in this process. Key → sound start (from the call
// to the first loud sample recorded), the share of each sound heard whole and in order,
// the wake-ups while silent, and what a key sound costs this process and the server.
// Without the pulseaudio program the rows say so and carry no figure.
#include "../tests/Oido.h"
#include "Bench.h"
#include "app/SonidosPulse.h"
#include "core/Sonidos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <pulse/pulseaudio.h>

namespace {

using Reloj = std::chrono::steady_clock;
constexpr int tasa = 48000;

double ahoraMs() {
    return std::chrono::duration<double, std::milli>(Reloj::now().time_since_epoch()).count();
}

// Processor time of a process (all its threads) in ms, from /proc (in nanoseconds).
double cpuMs(qint64 pid) {
    double ns = 0;
    const QDir dir(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(t) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            ns += f.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Voluntary context switches of every thread of this process: each one is a wake after
// a sleep. With PULSARO_BENCH_DETALLE=1, per thread on standard error.
long despertares() {
    long n = 0;
    const QDir dir(QStringLiteral("/proc/self/task"));
    for (const QString& t : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(t) + QStringLiteral("/status"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray nombre;
        for (const QByteArray& l : f.readAll().split('\n')) {
            if (l.startsWith("Name:"))
                nombre = l.mid(5).trimmed();
            if (l.startsWith("voluntary_ctxt_switches:")) {
                n += l.mid(24).trimmed().toLong();
                if (std::getenv("PULSARO_BENCH_DETALLE"))
                    std::fprintf(stderr, "  hilo %s %s: %s\n", qPrintable(t), nombre.constData(),
                                 l.mid(24).trimmed().constData());
            }
        }
    }
    return n;
}

// The private server: started in a folder of its own, stopped by the destructor.
struct TServidor {
    QTemporaryDir dir;
    QProcess proceso;
    bool ok = false;
    TServidor() {
        // PULSARO_BENCH_SONIDO_PROPIO=1: the server PULSE_SERVER names, already running with
        // a sink "nulo" (a PipeWire desktop's pipewire-pulse, for one), instead of a private
        // PulseAudio.
        if (qEnvironmentVariableIntValue("PULSARO_BENCH_SONIDO_PROPIO") == 1) {
            ok = qEnvironmentVariableIsSet("PULSE_SERVER");
            return;
        }
        const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulse.isEmpty() || !dir.isValid())
            return;
        const QString run = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(dir.filePath(QStringLiteral("casa")));
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        e.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("casa")));
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        e.insert(QStringLiteral("PULSE_RUNTIME_PATH"), run);
        e.insert(QStringLiteral("PULSE_STATE_PATH"), dir.filePath(QStringLiteral("estado")));
        proceso.setProcessEnvironment(e);
        proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso.start(pulse,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=30"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--log-level=error"),
                       QStringLiteral("--load=module-null-sink sink_name=nulo rate=%1").arg(tasa),
                       QStringLiteral("--load=module-native-protocol-unix socket=%1/native auth-anonymous=1")
                           .arg(run)});
        if (!proceso.waitForStarted(5000))
            return;
        qputenv("PULSE_SERVER", ("unix:" + run + "/native").toUtf8());
        for (int i = 0; i < 100 && !ok; ++i) {
            ok = QFile::exists(run + QStringLiteral("/native"));
            QThread::msleep(50);
        }
    }
    ~TServidor() {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.terminate();
            if (!proceso.waitForFinished(3000))
                proceso.kill();
            proceso.waitForFinished(1000);
        }
        qunsetenv("PULSE_SERVER");
    }
};

// Records the null sink's monitor (mono, 16 bits) with the time each piece arrived.
struct TGrabadora {
    pa_threaded_mainloop* bucle = pa_threaded_mainloop_new();
    pa_context* contexto = nullptr;
    pa_stream* flujo = nullptr;
    std::mutex m;
    std::vector<std::int16_t> muestras;
    std::vector<std::pair<size_t, double>> llegadas; // samples so far, ms

    static void alLeer(pa_stream* s, size_t, void* p) {
        auto* g = static_cast<TGrabadora*>(p);
        const void* datos = nullptr;
        size_t n = 0;
        while (pa_stream_readable_size(s) > 0) {
            if (pa_stream_peek(s, &datos, &n) < 0)
                return;
            if (n == 0)
                break;
            const double t = ahoraMs();
            {
                std::lock_guard<std::mutex> l(g->m);
                if (datos) {
                    const auto* x = static_cast<const std::int16_t*>(datos);
                    g->muestras.insert(g->muestras.end(), x, x + n / 2);
                } else {
                    g->muestras.resize(g->muestras.size() + n / 2, 0); // a hole: silence
                }
                g->llegadas.emplace_back(g->muestras.size(), t);
            }
            pa_stream_drop(s);
        }
    }
    bool empezar() {
        if (!bucle)
            return false;
        contexto = pa_context_new(pa_threaded_mainloop_get_api(bucle), "pulsaro-bench");
        if (!contexto || pa_context_connect(contexto, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
            pa_threaded_mainloop_start(bucle) < 0)
            return false;
        for (int i = 0; i < 200; ++i) {
            pa_threaded_mainloop_lock(bucle);
            const pa_context_state_t e = pa_context_get_state(contexto);
            pa_threaded_mainloop_unlock(bucle);
            if (e == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(e))
                return false;
            QThread::msleep(10);
        }
        const pa_sample_spec ss{PA_SAMPLE_S16NE, tasa, 1};
        pa_buffer_attr atr{};
        atr.maxlength = std::uint32_t(-1);
        atr.fragsize = tasa / 1000 * 2 * 2; // 2 ms: the arrival time says when it was played
        pa_threaded_mainloop_lock(bucle);
        flujo = pa_stream_new(contexto, "grabación", &ss, nullptr);
        bool ok = flujo != nullptr;
        if (ok) {
            pa_stream_set_read_callback(flujo, alLeer, this);
            ok = pa_stream_connect_record(flujo, "nulo.monitor", &atr, PA_STREAM_ADJUST_LATENCY) >= 0;
        }
        pa_threaded_mainloop_unlock(bucle);
        QThread::msleep(300);
        return ok;
    }
    ~TGrabadora() {
        if (!bucle)
            return;
        pa_threaded_mainloop_lock(bucle);
        if (flujo) {
            pa_stream_disconnect(flujo);
            pa_stream_unref(flujo);
        }
        if (contexto) {
            pa_context_disconnect(contexto);
            pa_context_unref(contexto);
        }
        pa_threaded_mainloop_unlock(bucle);
        pa_threaded_mainloop_stop(bucle);
        pa_threaded_mainloop_free(bucle);
    }
    // When sample i reached the monitor, in ms: the arrival of the piece that holds it.
    // The null sink renders a little ahead of time, so this is when the server had mixed
    // it (what a sound card would then play within its own latency), within 2 ms.
    double tiempoDe(size_t i) {
        std::lock_guard<std::mutex> l(m);
        auto it = std::lower_bound(llegadas.begin(), llegadas.end(), std::make_pair(i + 1, 0.0));
        return it == llegadas.end() ? -1 : it->second;
    }
    // First sample played after `desdeMs` louder than the threshold.
    double primerSonido(double desdeMs, double hastaMs) {
        std::vector<std::int16_t> copia;
        std::vector<std::pair<size_t, double>> l2;
        {
            std::lock_guard<std::mutex> l(m);
            copia = muestras;
            l2 = llegadas;
        }
        size_t desde = 0;
        for (const auto& [n, t] : l2)
            if (t < desdeMs)
                desde = n;
        for (size_t i = desde; i < copia.size(); ++i) {
            if (std::abs(int(copia[i])) < 1500)
                continue;
            const double t = tiempoDe(i);
            if (t > hastaMs)
                return -1;
            if (t >= desdeMs)
                return t;
        }
        return -1;
    }
};

const TPcm* decodificado(const char* nombre) {
    static std::map<std::string, TPcm> sonidos;
    auto it = sonidos.find(nombre);
    if (it == sonidos.end()) {
        QFile f(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(nombre)));
        TPcm pcm;
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            decodificarWav(reinterpret_cast<const unsigned char*>(b.constData()), size_t(b.size()), pcm);
        }
        it = sonidos.emplace(nombre, pcm).first;
    }
    return it->second.muestras.empty() ? nullptr : &it->second;
}

double percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

static bench::Registro servidor("sonido-servidor", [](bench::Tabla& t) {
    TServidor servidor;
    if (!servidor.ok) {
        t.fila("sonido con servidor: sin pulseaudio, no se mide", 0, "-", "-");
        return;
    }
    TReproductorPulse r;
    r.cargar();
    // The first sound opens the stream; the figures below are for the ones after it.
    for (int i = 0; i < 200 && !r.abierto(); ++i) {
        if (i % 20 == 0)
            r.reproducir("CLIC");
        QThread::msleep(10);
    }
    // An idle null sink renders 2 s ahead: the first stream's first sound waits for that
    // once; every sound after it starts at once.
    QThread::msleep(2500);

    // Silence: the stream corked, nothing wakes.
    QThread::msleep(1000);
    const qint64 pidServidor = servidor.proceso.processId();
    const double r0 = cpuMs(pidServidor);
    const long d0 = despertares();
    QThread::msleep(5000);
    const long d1 = despertares();
    const double r1 = cpuMs(pidServidor);
    t.fila("despertares por segundo en silencio (todo el proceso)", double(d1 - d0) / 5, "/s", "<= 1");

    // Cost of a key sound at 10 keys a second: this process and the server, per key.
    t.fila("CPU del servidor de sonido en silencio, por segundo", (r1 - r0) / 5, "ms", "-");
    const double s0 = cpuMs(pidServidor), p0 = cpuMs(QCoreApplication::applicationPid());
    const char* letrasDrill[] = {"A", "S", "D", "F", "G", "CLIC"};
    for (int i = 0; i < 100; ++i) {
        r.reproducir(letrasDrill[i % 6]);
        QThread::msleep(100);
    }
    QThread::msleep(1000);
    const double s1 = cpuMs(pidServidor), p1 = cpuMs(QCoreApplication::applicationPid());
    t.fila("CPU del servidor de sonido por tecla a 10/s", (s1 - s0) / 100, "ms", "<= 0.2");
    t.fila("CPU de este proceso por tecla a 10/s (el motor)", (p1 - p0) / 100, "ms", "-");

    // With the monitor recorded from here on.
    TGrabadora grabadora;
    if (!grabadora.empezar()) {
        t.fila("sonido con servidor: no se puede grabar el monitor", 0, "-", "-");
        return;
    }
    // Key → sound start: a click 0.3 s after the last one ended (the stream stays open),
    // and a click after 1 s of silence (the stream corked, opened again).
    std::vector<double> abierto, tras, llamada;
    for (int i = 0; i < 45; ++i) {
        const bool largo = i % 3 == 2;
        QThread::msleep(largo ? 1000 : 330);
        const double t0 = ahoraMs();
        r.reproducir("CLIC");
        llamada.push_back(ahoraMs() - t0);
        QThread::msleep(200);
        const double inicio = grabadora.primerSonido(t0 - 1, t0 + 200);
        if (inicio >= 0)
            (largo ? tras : abierto).push_back(inicio - t0);
    }
    std::vector<double> todos = abierto;
    todos.insert(todos.end(), tras.begin(), tras.end());
    t.fila("tecla → inicio del sonido, mediana", bench::mediana(todos), "ms", "<= 10");
    t.fila("tecla → inicio del sonido, percentil 99", percentil(todos, 0.99), "ms", "<= 25");
    t.fila("tecla → inicio del sonido, flujo abierto / tras 1 s de silencio, medianas",
           bench::mediana(abierto), "ms", "-");
    t.fila("  (tras 1 s de silencio)", bench::mediana(tras), "ms", "-");
    t.fila("lo que tarda la llamada en la pulsación, mediana", bench::mediana(llamada), "ms", "<= 0.05");
    t.fila("lo que tarda la llamada en la pulsación, máximo", bench::maximo(llamada), "ms", "-");
    t.fila("tecla → inicio del sonido, sonidos no hallados", double(45 - todos.size()), "", "0");

    // The share heard: a key sound and a dictated name after it, further apart than
    // both last, as in a drill with the dictation on.
    const std::pair<const char*, TDictado> rondas[] = {
        {"CLIC", dictadoPara('U')}, {"A", dictadoPara(0xD1)}, {"U", dictadoPara('1')},
        {"CLIC", dictadoPara('@')}, {"NX", dictadoPara(' ')}, {"M", dictadoPara(0xE1)},
        {"CLIC", dictadoPara('Z')}, {"E", dictadoPara('?')},
    };
    const size_t desde = [&] {
        std::lock_guard<std::mutex> l(grabadora.m);
        return grabadora.muestras.size();
    }();
    std::vector<std::pair<std::string, const TPcm*>> esperados;
    for (const auto& [tecla, dictado] : rondas) {
        double dura = decodificado(tecla)->duracion();
        esperados.emplace_back(tecla, decodificado(tecla));
        for (int i = 0; i < dictado.n; ++i) {
            esperados.emplace_back(dictado.nombres[i], decodificado(dictado.nombres[i]));
            dura += decodificado(dictado.nombres[i])->duracion();
        }
        r.reproducir(tecla);
        r.dictar(dictado);
        QThread::msleep(static_cast<unsigned long>(dura * 1000 + 250));
    }
    QThread::msleep(200);
    std::vector<std::int16_t> grab;
    {
        std::lock_guard<std::mutex> l(grabadora.m);
        grab.assign(grabadora.muestras.begin() + long(desde), grabadora.muestras.end());
    }
    double clics = 1, letras = 1, nombres = 1;
    int fuera = 0;
    for (const oido::THallado& h : oido::escuchar(grab, tasa, esperados)) {
        if (std::getenv("PULSARO_BENCH_DETALLE"))
            std::fprintf(stderr, "%-20s %8.3f s %5.1f %%\n", h.nombre.c_str(), h.inicio, h.oido * 100);
        if (h.inicio < 0)
            ++fuera;
        if (h.nombre == "CLIC")
            clics = std::min(clics, h.oido);
        else if (indiceSonido(h.nombre.c_str()) >= 0)
            letras = std::min(letras, h.oido);
        else
            nombres = std::min(nombres, h.oido);
    }
    t.fila("parte oída del peor clic", clics * 100, "%", ">= 95");
    t.fila("parte oída de la peor letra (y nombre de letra dictado)", letras * 100, "%", ">= 95");
    t.fila("parte oída del peor nombre dictado", nombres * 100, "%", ">= 95");
    t.fila("sonidos no hallados en su orden", fuera, "", "0");
});

} // namespace
