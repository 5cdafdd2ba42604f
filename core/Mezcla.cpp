/*
 * Decodes WAV data to mono 16-bit samples and mixes such recordings into output blocks. TMezclador
 * keeps a clock, t_, in output frames, and each voice has a start and an end on it. sonar()
 * replaces what is playing, dictar() queues recordings one after another, and mezclar() writes a
 * block, moves the clock on and drops finished voices. Voices hold pointers to the recordings,
 * which must stay alive and unchanged while they play.
 */
#include "core/Mezcla.h"
#include <algorithm>
#include <cstring>

namespace {
std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Emptying pcm here means a failed decode leaves no half-filled result; the false lets callers
// fail in one statement.
bool mal(TPcm& pcm, std::string* error, const char* porque) {
    pcm = TPcm{};
    if (error)
        *error = porque;
    return false;
}
} // namespace

bool decodificarWav(const unsigned char* datos, std::size_t n, TPcm& pcm, std::string* error) {
    pcm = TPcm{};
    if (!datos || n < 12 || std::memcmp(datos, "RIFF", 4) != 0 || std::memcmp(datos + 8, "WAVE", 4) != 0)
        return mal(pcm, error, "no es un archivo RIFF/WAVE");
    int formato = 0, canales = 0, bits = 0;
    std::uint32_t frecuencia = 0;
    const unsigned char* muestras = nullptr;
    std::size_t bytes = 0;
    for (std::size_t i = 12; i + 8 <= n;) {
        const std::uint32_t tam = u32(datos + i + 4);
        // The loop condition keeps n - i - 8 from going below zero. Adding tam to i instead could
        // overflow where size_t has 32 bits.
        if (tam > n - i - 8)
            return mal(pcm, error, "un trozo del archivo está cortado");
        const unsigned char* cuerpo = datos + i + 8;
        if (std::memcmp(datos + i, "fmt ", 4) == 0) {
            if (tam < 16)
                return mal(pcm, error, "el trozo fmt es demasiado corto");
            formato = u16(cuerpo);
            canales = u16(cuerpo + 2);
            frecuencia = u32(cuerpo + 4);
            bits = u16(cuerpo + 14);
        } else if (std::memcmp(datos + i, "data", 4) == 0) {
            muestras = cuerpo;
            bytes = tam;
        }
        // Chunks are padded to an even length: a body of 5 bytes advances i by 8 + 5 + 1 = 14.
        i += 8 + std::size_t(tam) + (tam & 1);
    }
    if (!formato || !muestras)
        return mal(pcm, error, "faltan los trozos fmt o data");
    if (formato != 1)
        return mal(pcm, error, "no es PCM sin comprimir");
    if ((bits != 8 && bits != 16) || canales < 1 || canales > 2)
        return mal(pcm, error, "solo PCM de 8 o 16 bits, mono o estéreo");
    if (frecuencia < 4000 || frecuencia > 192000)
        return mal(pcm, error, "frecuencia de muestreo fuera de lo razonable");
    const std::size_t porFrame = std::size_t(canales) * std::size_t(bits / 8);
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, 4 per frame, give 2 frames.
    const std::size_t frames = bytes / porFrame;
    if (frames == 0)
        return mal(pcm, error, "no hay muestras");
    pcm.frecuencia = int(frecuencia);
    pcm.muestras.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        int suma = 0;
        for (int c = 0; c < canales; ++c) {
            const unsigned char* p = muestras + f * porFrame + std::size_t(c) * std::size_t(bits / 8);
            // 8-bit WAV samples are unsigned around 128; 16-bit ones signed little-endian.
            suma += bits == 8 ? (int(p[0]) - 128) * 256 : int(std::int16_t(u16(p)));
        }
        // Channels are averaged, so the result stays within 16 bits: 1000 and -500 give 250.
        pcm.muestras[f] = std::int16_t(suma / canales);
    }
    return true;
}

TMezclador::TMezclador(int frecuencia, int canales)
    : frecuencia_(frecuencia > 0 ? frecuencia : 44100), canales_(canales > 0 ? canales : 1) {}

// Length in output frames: 100 samples at 22050 Hz played at 48000 Hz take 217.7, so 218.
std::int64_t TMezclador::framesDe(const TPcm& pcm) const {
    if (pcm.frecuencia <= 0 || pcm.muestras.empty())
        return 0;
    // Rounded up: the last output frame still falls on the last sample.
    return (std::int64_t(pcm.muestras.size()) * frecuencia_ + pcm.frecuencia - 1) / pcm.frecuencia;
}

void TMezclador::sonar(const TPcm* pcm) {
    voces_.clear();
    t_ = 0;
    if (pcm && framesDe(*pcm) > 0) {
        voces_.push_back({pcm, 0, framesDe(*pcm), false});
        silencio_ = 0;
    }
}

bool TMezclador::dictar(const TPcm* const* pcms, int n) {
    // Taken before the erase below, so replacing a dictation still in progress returns false.
    const bool desdeYa = voces_.empty();
    if (desdeYa)
        t_ = 0;
    voces_.erase(std::remove_if(voces_.begin(), voces_.end(), [](const TVoz& v) { return v.dictado; }),
                 voces_.end());
    // The new dictation waits for the voices that remain. With t_ at 100, a sound ending at 500
    // and two recordings of 300 frames, they run 500 to 800 and 800 to 1100.
    std::int64_t inicio = t_;
    for (const TVoz& v : voces_)
        inicio = std::max(inicio, v.fin);
    for (int i = 0; i < n; ++i) {
        if (!pcms[i] || framesDe(*pcms[i]) == 0)
            continue;
        const std::int64_t fin = inicio + framesDe(*pcms[i]);
        voces_.push_back({pcms[i], inicio, fin, true});
        inicio = fin;
        silencio_ = 0;
    }
    return desdeYa;
}

std::int64_t TMezclador::restante() const {
    std::int64_t fin = t_;
    for (const TVoz& v : voces_)
        fin = std::max(fin, v.fin);
    return fin - t_;
}

void TMezclador::callar() {
    voces_.clear();
    t_ = 0;
}

void TMezclador::mezclar(std::int16_t* salida, int frames) {
    if (frames <= 0)
        return;
    const std::int64_t desde = t_, hasta = t_ + frames;
    if (voces_.empty()) {
        std::memset(salida, 0, std::size_t(frames) * std::size_t(canales_) * sizeof(std::int16_t));
        silencio_ += frames;
        t_ = hasta;
        return;
    }
    // Summed in 32 bits, then clipped once: two sounds at once never wrap around.
    thread_local std::vector<std::int32_t> suma;
    // The buffer keeps its storage between blocks, so memory is allocated just when a block
    // outgrows it.
    suma.assign(std::size_t(frames), 0);
    std::int64_t ultimo = desde; // end of the last sound heard in this block
    for (const TVoz& v : voces_) {
        const std::int64_t a = std::max(desde, v.inicio), b = std::min(hasta, v.fin);
        // A queued voice that starts after this block is skipped but stays in the list.
        if (a >= b)
            continue;
        ultimo = std::max(ultimo, b);
        const std::int64_t n = std::int64_t(v.pcm->muestras.size());
        const std::int16_t* m = v.pcm->muestras.data();
        const std::int64_t fr = v.pcm->frecuencia;
        // Position in the recording: a whole sample and a fraction in out-rate parts,
        // divided once per block and then stepped (a division per frame cost more than
        // the rest of the mixing).
        const std::int64_t p = (a - v.inicio) * fr;
        // From 22050 to 44100 Hz, frame 3 of a voice gives p = 66150: sample 1 and a remainder of
        // 22050, halfway to sample 2.
        std::int64_t i = p / frecuencia_, resto = p % frecuencia_;
        // Hides the output pointer of the same name until this voice is done; here it is the
        // output rate.
        const std::int64_t salida = frecuencia_;
        for (std::int64_t t = a; t < b; ++t) {
            // The last sample has no successor, so it is held instead of reading past the end.
            const std::int32_t x0 = m[std::min(i, n - 1)];
            const std::int32_t x1 = i + 1 < n ? m[i + 1] : x0;
            suma[std::size_t(t - desde)] += x0 + std::int32_t((x1 - x0) * resto / salida);
            resto += fr;
            // A loop, because a recording with a higher rate than the output can advance several
            // samples in one frame.
            while (resto >= salida) {
                resto -= salida;
                ++i;
            }
        }
    }
    for (int f = 0; f < frames; ++f) {
        const std::int16_t s = std::int16_t(std::clamp(suma[std::size_t(f)], -32768, 32767));
        for (int c = 0; c < canales_; ++c)
            salida[std::size_t(f) * std::size_t(canales_) + std::size_t(c)] = s;
    }
    voces_.erase(std::remove_if(voces_.begin(), voces_.end(), [&](const TVoz& v) { return v.fin <= hasta; }),
                 voces_.end());
    // Silence counts from the end of the last sound: if it stops at frame 200 of a 512-frame
    // block, 312 are silent. A voice still waiting keeps the count at 0.
    silencio_ = voces_.empty() ? hasta - ultimo : 0;
    t_ = hasta;
}
