#pragma once
// The rules of "Misiles Alfabéticos": five columns, a letter falling in each and a
// missile rising to meet it. The state here is exactly what the panel's controls
// show (tops, shown flags, the score caption), so the panel only copies it out.
#include <array>
#include <functional>
#include <string>

namespace juego {

// 0 for n == 0, else std::rand() % n. The program never seeds std::rand, so every
// run draws the same sequence.
int azar(int n);

// A source of draws in [0, n): azar in the program, a script in the tests.
using Sorteo = std::function<int(int)>;

// One falling character: a digit, a capital or a small letter, one chance in three each.
char letraAlAzar();
char letraAlAzar(const Sorteo& sorteo);

// The play area's fixed geometry, in the panel's pixels.
constexpr int columnas = 5;
constexpr int lineaTanques = 200; // top of the tanks: game over for a letter's bottom, rest for a missile
constexpr int altoLetra = 29;
constexpr int arribaLetra = 8;   // where a new letter starts
constexpr int arribaImagen1 = 8; // the play area's top bounds the missiles' rise
constexpr int altoMisil = 17;
constexpr int pasoMisil = 8;            // pixels a missile rises per tick
constexpr int arribaMisilDisenio = 208; // the missiles' place before the first game

// One column as its two controls show it.
struct TColumna {
    std::string letra = "A"; // the letter label's caption (CP-1252)
    int arribaLetra = juego::arribaLetra;
    bool letraVisible = false;
    int arribaMisil = arribaMisilDisenio;
    bool misilVisible = false;
};

// The game's state and its operations; one object per game panel.
class TJuego {
public:
    explicit TJuego(Sorteo sorteo = azar);

    std::array<TColumna, columnas> columna;
    // `letras` and `misiles` hold nothing until the first new game; until then every
    // operation passes the columns over.
    bool letrasLlenas = false;
    bool misilesLlenos = false;
    std::string puntuacion = "0";     // the score label's caption, read back at each point
    bool reloj = false;               // the 100 ms clock runs
    bool gameOverVisible = false;     // "Game Over"
    bool tituloVisible = true;        // "Misiles Alfabéticos"
    bool instruccionesVisible = true; // the five lines of instructions

    // "Nuevo Juego".
    void nuevoJuego();
    // One tick of the clock; `posicionBarra` is the speed track bar's position (0 to 4),
    // read anew each tick, and letters fall posicionBarra + 1 pixels.
    void tick(int posicionBarra);
    // A typed character: launches the missile of the lowest column whose shown letter is
    // exactly that character and whose missile is at rest. True if one was launched.
    bool tecla(char c);
    void dispararMisil(int i);
    void finJuego();

private:
    void sumarPunto();
    Sorteo sorteo_;
};

} // namespace juego
