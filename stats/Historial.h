#pragma once
// What a learner's history teaches: every finished drill as one attempt, and for each
// character a drill expected, how often it was typed right and wrong, how long it
// took, and which key was pressed instead. Counting during a drill, the error rate
// with its minimum sample, the rankings, words per minute and accuracy. Pure rules:
// the time of a keystroke comes in as an argument, nothing here reads a clock.
// Characters are the CP-1252 bytes the exercise engine judges, so an accented vowel
// typed with the dead key (á) is a key of its own, apart from its vowel.
#include "core/Intento.h"
#include "core/Tipos.h"
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace historial {

// Counts a drill's keystrokes as they are judged. Cheap enough for every keystroke:
// an array slot, and a map entry only for a wrong key.
class TConteo {
public:
    // A new drill: nothing counted, no keystroke before.
    void empezar();
    // One judged keystroke; `ms` is any steadily rising clock in milliseconds.
    void anotar(unsigned char esperado, unsigned char tecleado, std::int64_t ms);
    const TCifras& cifras() const { return cifras_; }
    // Per expected byte, the right keystrokes since its last error in this drill (the
    // run the fading aids look at, stats/Ayudas.h).
    const std::array<std::int32_t, 256>& cola() const { return cola_; }

private:
    TCifras cifras_;
    std::array<std::int32_t, 256> cola_{};
    std::int64_t anterior_ = -1;
};

struct TConfusion {
    unsigned char esperado;
    unsigned char tecleado;
    std::int64_t veces;
};
// The most frequent wrong keys, most often first (ties by the expected, then the typed byte).
std::vector<TConfusion> confusionesFrecuentes(const TCifras& c, std::size_t maximo);

struct TLenta {
    unsigned char caracter;
    double ms;
};
// The slowest characters with at least the minimum sample, slowest first.
std::vector<TLenta> teclasLentas(const TCifras& c, std::size_t maximo);

struct TDebil {
    unsigned char caracter;
    double tasa;
    std::int64_t veces; // times expected
};
// The characters with the highest error rate (minimum sample), highest first.
std::vector<TDebil> teclasConMasErrores(const TCifras& c, std::size_t maximo);

// Words per minute, a word being 5 keystrokes; none without a whole second.
std::optional<double> palabrasPorMinuto(std::int64_t pulsaciones, std::int64_t segundos);
// Right keystrokes over all keystrokes, in %; none without a keystroke.
std::optional<double> precision(std::int64_t aciertos, std::int64_t errores);
// Keystrokes per second with decimals; none without a whole second.
std::optional<double> pulsacionesPorSegundo(const TIntento& i);

// One attempt's figures as every window, table, chart and file shows them, so that one
// attempt reads the same everywhere, cut and never rounded up (the rule of the
// lesson-finished window): keystrokes per second and score are the stored figures the
// lesson-finished window showed, cut to four characters (cifraCorta); words per minute
// and accuracy are cut to one decimal. Empty where there is no figure.
struct TCifrasVistas {
    QString pulsaciones, puntuacion, palabras, aciertos;
};
TCifrasVistas cifrasVistas(const TIntento& i);
// x cut (toward zero) to `decimales` decimals, no trailing zeros, the locale's decimal point.
QString cortada(double x, int decimales);

// The points a chart draws for one value per attempt (x = 1, 2, ...): each value while
// there are at most `maximo`; past that the mean of each run of `*grupo` consecutive
// attempts (as few as keep at most `maximo` points), at the run's middle, so that a long
// history reads as a line and not as a solid band. `*grupo` is 1 without grouping.
std::vector<std::pair<double, double>> puntosDelGrafico(const std::vector<double>& valores,
                                                        std::size_t maximo, std::size_t* grupo);

// How a figure moves: the mean of the last `ventana` values minus the mean of the
// `ventana` before them; with fewer values, the later half against the earlier half.
// None with fewer than two values.
std::optional<double> tendencia(const std::vector<double>& valores, std::size_t ventana = 10);

// Which attempts a chart or summary takes.
struct TFiltro {
    enum class Tipo { todos, leccion, archivos, debiles, pruebas };
    Tipo tipo = Tipo::todos;
    std::int32_t leccion = 0; // for Tipo::leccion
};
bool pasa(const TIntento& i, const TFiltro& f);

// For a screen and a screen reader alike: the last attempt's words per minute and
// accuracy, and their trend (tendencia) over the attempts, in Spanish.
QString resumen(const std::vector<TIntento>& intentos, const TFiltro& f);

// The characters one key of the Spanish keyboard types, by its Windows virtual-key
// code: both captions of a table key, the space, and the accented letters of the two
// dead keys (´ ¨ and ` ^) with the accents themselves.
std::vector<unsigned char> caracteresDeTecla(quint16 vk);
// The figures of a whole key: the sum over its characters.
TCifrasTecla cifrasDeTecla(const TCifras& c, quint16 vk);
// The same on a layout. On the Latin American keyboard a key counts its two captions,
// and the characters made with it as a dead key (pressed first, then the letter).
std::vector<unsigned char> caracteresDeTecla(quint16 vk, TTeclado teclado);
TCifrasTecla cifrasDeTecla(const TCifras& c, quint16 vk, TTeclado teclado);

// A character as a learner reads it: the letter itself, or its name ("espacio",
// "retroceso", "Intro", "tabulador").
QString nombreCaracter(unsigned char c);
// "Pulsas r en lugar de t: 12 veces".
QString textoConfusion(const TConfusion& c);
// "Lección 3", the file's name, "Práctica de teclas débiles" or "Prueba de velocidad".
QString nombreEjercicio(const TIntento& i);

} // namespace historial
