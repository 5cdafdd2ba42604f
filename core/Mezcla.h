#pragma once
// The sound engine's arithmetic: a WAV decoded once to 16-bit PCM, and the mixer that
// turns the key sounds and the dictated names asked for into the frames the output
// stream plays. No clock and no sound library: time is counted in output frames, so a
// test can render a drill's sounds and look at every sample.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One sound as the mixer plays it: mono samples at the recording's own rate.
struct TPcm {
    int frecuencia = 0;
    std::vector<std::int16_t> muestras;
    double duracion() const { return frecuencia ? double(muestras.size()) / frecuencia : 0; }
};

// Decodes a RIFF/WAVE file of uncompressed PCM, 8 or 16 bits, one or two channels (two
// are averaged), 4,000 to 192,000 Hz. On anything else (a damaged or cut file, another
// encoding) returns false, leaves `pcm` empty and says why in `error`.
bool decodificarWav(const unsigned char* datos, std::size_t n, TPcm& pcm, std::string* error = nullptr);

// Mixes the sounds of the keystrokes into the output's frames: one key sound at a time,
// each one cutting everything still playing or waiting (the sound rule of the program),
// and after it the names a dictation says, one after the other, sample-exactly where the
// key sound ends, so neither cuts the other. Each sound is resampled on the fly to the
// output rate (linear), so a sound costs no memory beyond its own recording.
class TMezclador {
public:
    // The output's rate and channel count (each frame carries the same sample on every channel).
    TMezclador(int frecuencia, int canales);

    // A key's sound: cuts what plays and what waits, and starts at the next frame
    // rendered. The caller must drop whatever it has queued for the output and play from
    // here (the timeline starts again at frame 0). nullptr or an empty sound only cuts.
    void sonar(const TPcm* pcm);
    // Names to say after the key sound now playing (at once if none is playing); they
    // replace a dictation not yet finished, never the key sound. Returns true when
    // nothing was playing: then, as after sonar(), the caller plays from here at once
    // (the timeline starts again). null entries are skipped.
    bool dictar(const TPcm* const* pcms, int n);
    // Stops everything at once (the caller drops what it has queued).
    void callar();

    // Writes `frames` interleaved frames to `salida` and moves the timeline on.
    void mezclar(std::int16_t* salida, int frames);
    // Whether any sound still plays or waits to play.
    bool sonando() const { return !voces_.empty(); }
    // Frames still to render before everything asked for has played (0 when silent).
    std::int64_t restante() const;
    // Frames rendered since the last sound ended (0 while one plays).
    std::int64_t silencio() const { return silencio_; }
    // The frames rendered since the timeline last started again.
    std::int64_t posicion() const { return t_; }
    // Output frames that `pcm` lasts at this output's rate.
    std::int64_t framesDe(const TPcm& pcm) const;

    int frecuencia() const { return frecuencia_; }
    int canales() const { return canales_; }

private:
    struct TVoz {
        const TPcm* pcm;
        std::int64_t inicio; // output frame of its first sample
        std::int64_t fin;    // output frame after its last
        bool dictado;
    };
    int frecuencia_;
    int canales_;
    std::int64_t t_ = 0;
    std::int64_t silencio_ = 0;
    std::vector<TVoz> voces_;
};
