#pragma once
// The one shared state record of a running program; the main window owns it and
// every window reads and writes it in place.
#include "core/Tipos.h"
#include <cstdint>
#include <string>

struct TSesion {
    std::int32_t segundos = 0;        // seconds of the current exercise
    std::int32_t aciertos = 0;        // learner's cumulative correct keystrokes
    std::int32_t errores = 0;         // learner's cumulative wrong keystrokes
    std::int32_t aciertosLeccion = 0; // correct keystrokes of the current exercise
    std::int32_t erroresLeccion = 0;  // wrong keystrokes of the current exercise
    std::int32_t dificultad = 0;      // a TDificultad: 1 Fácil, 2 Normal, 3 Difícil
    float pulsaciones = 0;            // cumulative keystrokes per second
    float pulsacionesLeccion = 0;     // keystrokes per second of the current exercise
    float puntuacion = 0;             // cumulative score, 0 to 10
    float puntuacionLeccion = 0;      // score of the current exercise
    std::int32_t leccion = 0;         // current lesson; 0 until the first login
    std::int32_t tama = 0;            // font size of the exercise text, points
    TColor colorBien = 0;             // correct characters, counts and marks
    TColor colorMal = 0;              // wrong characters, counts and marks
    TColor colorPanel = 0;            // background of the exercise text
    TColor colorFuente = 0;           // text not typed yet
    bool practicaFichero = false;     // the exercise came from a text file
    bool practicaDebiles = false;     // the exercise is a practice of weak keys (no lesson record)
    std::int32_t sonido = 0;          // a TModoSonido: 0 none, 1 letters, 2 key click
    std::string usuario;              // learner's name as typed (CP-1252)
    bool modoJuego = false;           // the game panel covers the exercise text
    // Options added after the first preferences, kept with them; off for a learner
    // who never turned them on.
    bool guiaSiguiente = false;   // "Guía de la siguiente tecla": outline the next key and finger
    bool dictarSiguiente = false; // "Dictar la siguiente tecla": say the next character
    // The learner's keyboard layout ("teclado"): the keyboard, hands, guide, course texts
    // and dictation follow it. Spain's for a learner from before the choice.
    TTeclado teclado = TTeclado::espana;
    // The exercise is a timed test ("Prueba de velocidad") of that many minutes; 0 when
    // it is not. A test has no lesson record, as a practice of weak keys.
    std::int32_t pruebaMinutos = 0;

    // Starts a new exercise: the five per-exercise figures go back to 0 together.
    void empezarEjercicio() {
        segundos = 0;
        aciertosLeccion = 0;
        erroresLeccion = 0;
        pulsacionesLeccion = 0;
        puntuacionLeccion = 0;
    }
};
