#include "game/Juego.h"
#include <cstdlib>

namespace juego {

int azar(int n) {
    if (n == 0)
        return 0;
    return std::rand() % n;
}

char letraAlAzar() { return letraAlAzar(azar); }

char letraAlAzar(const Sorteo& sorteo) {
    switch (sorteo(3)) {
    case 0: return char('0' + sorteo(10));
    case 1: return char('A' + sorteo(26));
    default: return char('a' + sorteo(26));
    }
}

TJuego::TJuego(Sorteo sorteo) : sorteo_(sorteo ? std::move(sorteo) : Sorteo(azar)) {}

void TJuego::nuevoJuego() {
    letrasLlenas = true;
    misilesLlenos = true;
    for (TColumna& c : columna) {
        c.arribaMisil = lineaTanques;
        c.arribaLetra = arribaLetra;
    }
    // Shown states stay: a running game's letters go back to the top and its flying
    // missiles start again from the tanks.
    gameOverVisible = false;
    tituloVisible = false;
    puntuacion = "0";
    instruccionesVisible = false;
    reloj = true;
}

void TJuego::tick(int posicionBarra) {
    if (!letrasLlenas || !misilesLlenos)
        return;

    if (sorteo_(2) != 0) {
        for (;;) {
            bool hayLibre = false;
            for (const TColumna& c : columna)
                hayLibre = hayLibre || !c.letraVisible;
            if (!hayLibre)
                break;
            int c = sorteo_(columnas);
            if (c < 0 || c >= columnas)
                continue; // only a scripted source can say this; the program's azar cannot
            if (!columna[c].letraVisible) {
                columna[c].letra = std::string(1, letraAlAzar(sorteo_));
                columna[c].arribaLetra = arribaLetra;
                columna[c].letraVisible = true;
                break;
            }
        }
    }

    for (TColumna& c : columna) {
        const int abajo = c.arribaLetra + altoLetra;
        if (abajo >= lineaTanques) {
            finJuego(); // the later columns do not move in this tick
            return;
        }
        if (abajo < c.arribaMisil) {
            if (c.letraVisible)
                c.arribaLetra += posicionBarra + 1;
            if (c.misilVisible) {
                if (c.arribaMisil > arribaImagen1 + altoMisil)
                    c.arribaMisil -= pasoMisil;
                else
                    c.misilVisible = false; // out of the play area; its top stays
            }
        } else {
            // Contact, whether or not the missile is shown.
            c.letraVisible = false;
            c.misilVisible = false;
            c.arribaMisil = lineaTanques;
            sumarPunto();
        }
    }
}

bool TJuego::tecla(char c) {
    for (int i = 0; i < columnas; ++i) {
        const TColumna& col = columna[i];
        if (letrasLlenas && !col.letra.empty() && col.letra[0] == c && col.letraVisible && misilesLlenos &&
            !col.misilVisible) {
            dispararMisil(i);
            return true;
        }
    }
    return false;
}

void TJuego::dispararMisil(int i) {
    if (!misilesLlenos || i < 0 || i >= columnas)
        return;
    columna[i].arribaMisil = lineaTanques;
    columna[i].misilVisible = true;
}

void TJuego::finJuego() {
    for (TColumna& c : columna) {
        if (misilesLlenos)
            c.misilVisible = false;
        if (letrasLlenas)
            c.letraVisible = false;
    }
    gameOverVisible = true;
    reloj = false;
}

void TJuego::sumarPunto() {
    // The score lives only as the label's caption; the program alone writes it, so it
    // is always a decimal number.
    long valor = std::strtol(puntuacion.c_str(), nullptr, 10);
    puntuacion = std::to_string(valor + 1);
}

} // namespace juego
