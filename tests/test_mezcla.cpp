// The sound engine's arithmetic: WAV decoding, and the mixer's timeline (a key's sound
// cuts everything, a dictated name waits for the key sound's last sample, the sounds are
// resampled to the output's rate, silence is counted for the stream to rest).
#include "Comun.h"
#include "core/Mezcla.h"
#include <QtTest>
#include <cstring>

namespace {

// A WAV file in memory: `frames` frames of the given format, sample k = valor(k).
std::vector<unsigned char> wav(
    int frecuencia, int bits, int canales, int frames, int formato = 1,
    std::function<int(int)> valor = [](int k) { return 1000 + k; }) {
    std::vector<unsigned char> d;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t v) {
        d.push_back(static_cast<unsigned char>(v));
        d.push_back(static_cast<unsigned char>(v >> 8));
    };
    const std::uint32_t bytes = std::uint32_t(frames * canales * bits / 8);
    d.insert(d.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    d.insert(d.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(std::uint32_t(formato));
    u16(std::uint32_t(canales));
    u32(std::uint32_t(frecuencia));
    u32(std::uint32_t(frecuencia * canales * bits / 8));
    u16(std::uint32_t(canales * bits / 8));
    u16(std::uint32_t(bits));
    d.insert(d.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < canales; ++c) {
            if (bits == 8)
                d.push_back(static_cast<unsigned char>(128 + valor(k) / 256));
            else
                u16(std::uint32_t(std::uint16_t(std::int16_t(valor(k)))));
        }
    return d;
}

TPcm constante(int frecuencia, int frames, std::int16_t v) {
    TPcm p;
    p.frecuencia = frecuencia;
    p.muestras.assign(size_t(frames), v);
    return p;
}

// Renders `frames` frames in blocks of `bloque`, as the output asks for them.
std::vector<std::int16_t> render(TMezclador& m, int frames, int bloque = 7) {
    std::vector<std::int16_t> s(size_t(frames * m.canales()));
    for (int hecho = 0; hecho < frames; hecho += bloque)
        m.mezclar(s.data() + hecho * m.canales(), std::min(bloque, frames - hecho));
    return s;
}

} // namespace

class PruebaMezcla : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodificar_data() {
        QTest::addColumn<int>("frecuencia");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("canales");
        QTest::addColumn<int>("formato");
        QTest::addColumn<bool>("valido");
        QTest::newRow("8 bits mono") << 22050 << 8 << 1 << 1 << true;
        QTest::newRow("16 bits mono") << 22050 << 16 << 1 << 1 << true;
        QTest::newRow("16 bits estéreo") << 44100 << 16 << 2 << 1 << true;
        QTest::newRow("11025 Hz") << 11025 << 8 << 1 << 1 << true;
        QTest::newRow("24 bits") << 22050 << 24 << 1 << 1 << false;
        QTest::newRow("tres canales") << 22050 << 16 << 3 << 1 << false;
        QTest::newRow("coma flotante") << 22050 << 16 << 1 << 3 << false;
        QTest::newRow("ADPCM") << 22050 << 16 << 1 << 2 << false;
        QTest::newRow("frecuencia absurda") << 100 << 16 << 1 << 1 << false;
    }
    void decodificar() {
        QFETCH(int, frecuencia);
        QFETCH(int, bits);
        QFETCH(int, canales);
        QFETCH(int, formato);
        QFETCH(bool, valido);
        const auto d = wav(frecuencia, bits, canales, 100, formato);
        TPcm pcm;
        std::string error;
        QCOMPARE(decodificarWav(d.data(), d.size(), pcm, &error), valido);
        if (!valido) {
            QVERIFY(pcm.muestras.empty());
            QVERIFY(!error.empty());
            return;
        }
        QCOMPARE(pcm.frecuencia, frecuencia);
        QCOMPARE(int(pcm.muestras.size()), 100);
        // 8-bit samples keep their top byte; 16-bit ones come back as they were.
        QCOMPARE(int(pcm.muestras[5]), bits == 8 ? (1005 / 256) * 256 : 1005);
    }

    // Damaged files give no sound and a reason, never a read past the end.
    void danado_data() {
        QTest::addColumn<int>("corte"); // bytes kept, or -1: the RIFF tag broken
        QTest::newRow("vacío") << 0;
        QTest::newRow("solo RIFF") << 8;
        QTest::newRow("sin data") << 36;
        QTest::newRow("data cortado") << 60;
        QTest::newRow("no es RIFF") << -1;
    }
    void danado() {
        QFETCH(int, corte);
        auto d = wav(22050, 16, 1, 100);
        if (corte < 0)
            d[0] = 'X';
        else
            d.resize(size_t(corte));
        TPcm pcm;
        std::string error;
        QVERIFY(!decodificarWav(d.data(), d.size(), pcm, &error));
        QVERIFY(pcm.muestras.empty());
        QVERIFY(!error.empty());
        QVERIFY(!decodificarWav(nullptr, 0, pcm, nullptr));
    }

    // A stereo file is heard as the mean of its two channels.
    void estereoPromediado() {
        auto d = wav(22050, 16, 2, 4, 1, [](int) { return 0; });
        // Frame 1: left 3000, right -1000.
        const size_t f1 = 44 + 4;
        d[f1] = 0xB8, d[f1 + 1] = 0x0B, d[f1 + 2] = 0x18, d[f1 + 3] = 0xFC;
        TPcm pcm;
        QVERIFY(decodificarWav(d.data(), d.size(), pcm));
        QCOMPARE(int(pcm.muestras[1]), 1000);
    }

    // Resampled to the output's rate: the length follows the rate, the samples in
    // between are interpolated, every channel carries the same sample.
    void remuestreo_data() {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("salida");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("esperados");
        QTest::newRow("igual") << 48000 << 48000 << 480 << 480;
        QTest::newRow("22050 a 48000") << 22050 << 48000 << 2205 << 4800;
        QTest::newRow("11025 a 44100") << 11025 << 44100 << 1000 << 4000;
        QTest::newRow("22050 a 44100 (impar)") << 22050 << 44100 << 1001 << 2002;
        QTest::newRow("44100 a 22050") << 44100 << 22050 << 1001 << 501;
    }
    void remuestreo() {
        QFETCH(int, entrada);
        QFETCH(int, salida);
        QFETCH(int, frames);
        QFETCH(int, esperados);
        TPcm rampa;
        rampa.frecuencia = entrada;
        for (int k = 0; k < frames; ++k)
            rampa.muestras.push_back(std::int16_t(k * 10));
        TMezclador m(salida, 2);
        QCOMPARE(m.framesDe(rampa), std::int64_t(esperados));
        m.sonar(&rampa);
        const auto s = render(m, esperados + 10);
        for (int f = 0; f < esperados; ++f) {
            QCOMPARE(s[size_t(2 * f)], s[size_t(2 * f + 1)]);
            // On a ramp, linear interpolation is exact (within the integer rounding).
            const double t = double(f) * entrada / salida;
            QVERIFY2(std::abs(s[size_t(2 * f)] - std::min(t, double(frames - 1)) * 10) <= 1,
                     qPrintable(QString("frame %1").arg(f)));
        }
        for (int f = esperados; f < esperados + 10; ++f)
            QCOMPARE(int(s[size_t(2 * f)]), 0);
        QVERIFY(!m.sonando());
        QCOMPARE(m.silencio(), std::int64_t(10));
    }

    // The timeline of keys and dictations, at 1 kHz so that a frame is a millisecond.
    // Each row: what happens at which frame; the result is which sound (by its level)
    // is heard in each millisecond, as a string of letters ('.' for silence).
    void linea_data() {
        QTest::addColumn<QString>(
            "guion"); // "<frame>:<event>" ...; events k<x> key, d<xy..> dictation, c stop
        QTest::addColumn<QString>("oido");
        // Sounds: a, b (keys, 4 ms), x, y (names, 3 ms).
        QTest::newRow("tecla sola") << "0:ka"
                                    << "aaaa......";
        QTest::newRow("una tecla corta la anterior") << "0:ka 2:kb"
                                                     << "aabbbb....";
        QTest::newRow("el dictado tras la tecla") << "0:ka 0:dx"
                                                  << "aaaaxxx...";
        QTest::newRow("dos nombres seguidos") << "0:ka 0:dxy"
                                              << "aaaaxxxyyy";
        QTest::newRow("dictado sin tecla, en el acto") << "3:dx"
                                                       << "...xxx....";
        QTest::newRow("dictado que llega tarde") << "0:ka 6:dx"
                                                 << "aaaa..xxx.";
        QTest::newRow("la tecla corta el dictado") << "0:ka 0:dxy 5:kb"
                                                   << "aaaaxbbbb.";
        QTest::newRow("un dictado nuevo reemplaza al viejo, no a la tecla") << "0:ka 0:dx 1:dy"
                                                                            << "aaaayyy...";
        QTest::newRow("un dictado vacío quita el que espera") << "0:ka 0:dx 1:d"
                                                              << "aaaa......";
        QTest::newRow("callar") << "0:ka 0:dx 2:c"
                                << "aa........";
    }
    void linea() {
        QFETCH(QString, guion);
        QFETCH(QString, oido);
        const TPcm a = constante(1000, 4, 1000), b = constante(1000, 4, 2000);
        const TPcm x = constante(1000, 3, 3000), y = constante(1000, 3, 4000);
        auto por = [&](QChar c) -> const TPcm* {
            return c == 'a' ? &a : c == 'b' ? &b : c == 'x' ? &x : c == 'y' ? &y : nullptr;
        };
        TMezclador m(1000, 1);
        // The output drops what it had queued when told to start again (as the stream's
        // write from the read position does): here, the frames not yet heard.
        QString heard;
        std::int64_t visto = 0; // frames heard so far
        const QStringList eventos = guion.split(' ');
        int e = 0;
        for (int t = 0; t < 10; ++t) {
            while (e < eventos.size() && eventos[e].section(':', 0, 0).toInt() == t) {
                const QString ev = eventos[e++].section(':', 1);
                if (ev[0] == 'k')
                    m.sonar(por(ev[1]));
                else if (ev[0] == 'c')
                    m.callar();
                else {
                    std::vector<const TPcm*> lista;
                    for (int i = 1; i < ev.size(); ++i)
                        lista.push_back(por(ev[i]));
                    m.dictar(lista.data(), int(lista.size()));
                }
            }
            std::int16_t s = 0;
            m.mezclar(&s, 1);
            ++visto;
            heard += s == 0      ? '.'
                     : s == 1000 ? 'a'
                     : s == 2000 ? 'b'
                     : s == 3000 ? 'x'
                     : s == 4000 ? 'y'
                                 : '?';
        }
        QCOMPARE(heard, oido);
        QCOMPARE(visto, std::int64_t(10));
    }

    // dictar() says whether the output must start again from here (nothing was playing).
    void dictarDesdeYa() {
        const TPcm a = constante(1000, 4, 1000), x = constante(1000, 3, 3000);
        const TPcm* lista[] = {&x};
        TMezclador m(1000, 1);
        QVERIFY(m.dictar(lista, 1));
        m.sonar(&a);
        QVERIFY(!m.dictar(lista, 1));
        render(m, 20);
        QVERIFY(m.dictar(lista, 1));
        QCOMPARE(m.posicion(), std::int64_t(0));
    }

    // What is left to render, so that a sound can be written whole: the key sound and
    // the names after it, less what was already rendered; nothing once all has played.
    void restante_data() {
        QTest::addColumn<int>("nombres");
        QTest::addColumn<int>("antes");
        QTest::addColumn<qint64>("queda");
        // a: 4 samples at 1000 Hz, x: 3, rendered at 2000 Hz (each sample lasts two frames).
        QTest::newRow("la tecla sola") << 0 << 0 << qint64(8);
        QTest::newRow("la tecla y dos nombres") << 2 << 0 << qint64(20);
        QTest::newRow("a medias") << 2 << 5 << qint64(15);
        QTest::newRow("todo oído") << 2 << 20 << qint64(0);
        QTest::newRow("más allá del final") << 1 << 30 << qint64(0);
    }
    void restante() {
        QFETCH(int, nombres);
        QFETCH(int, antes);
        QFETCH(qint64, queda);
        const TPcm a = constante(1000, 4, 1000), x = constante(1000, 3, 3000);
        const TPcm* lista[] = {&x, &x};
        TMezclador m(2000, 1);
        QCOMPARE(m.restante(), std::int64_t(0));
        m.sonar(&a);
        m.dictar(lista, nombres);
        if (antes > 0)
            render(m, antes);
        QCOMPARE(m.restante(), std::int64_t(queda));
    }

    // Silence is counted from the last sample of the last sound, for the stream to rest.
    void silencio() {
        const TPcm a = constante(1000, 4, 1000);
        TMezclador m(1000, 2);
        render(m, 5);
        QCOMPARE(m.silencio(), std::int64_t(5));
        m.sonar(&a);
        QCOMPARE(m.silencio(), std::int64_t(0));
        render(m, 3);
        QVERIFY(m.sonando());
        QCOMPARE(m.silencio(), std::int64_t(0));
        render(m, 6, 6);
        QVERIFY(!m.sonando());
        QCOMPARE(m.silencio(), std::int64_t(5));
        m.sonar(nullptr); // cuts, plays nothing
        QVERIFY(!m.sonando());
        TPcm vacio;
        m.sonar(&vacio);
        QVERIFY(!m.sonando());
        QCOMPARE(m.framesDe(vacio), std::int64_t(0));
    }
};

PULSARO_TEST_NUCLEO(PruebaMezcla)
#include "test_mezcla.moc"
