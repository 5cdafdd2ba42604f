#pragma once
// The window set: the nine windows in their creation order, plus the platform
// services they share. Each window receives this struct in its constructor so it
// can place itself relative to earlier windows and call the others' operations.
#include "core/Perezosa.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm10;
class TFormProgreso;
class TFormAula;
class TFormObjetivos;
class TFormPrueba;
class TFormEleccion;
class TPlataforma;
class TReproductor;
class TRitmoPintado;
class TColocador;
class QObject;
class QWidget;
class QKeyEvent;
struct TSesion;

// The primary screen's width, which the windows lay themselves out across; 1024 (the
// narrowest screen they are drawn for) where there is none.
int anchoPantalla();

struct TVentanas {
    TForm1* Form1 = nullptr; // "Tavelko Pulsaro", the main strip
    TForm2* Form2 = nullptr; // "Cuadro de Ejercicios"
    TForm3* Form3 = nullptr; // "Teclado virtual"
    TForm4* Form4 = nullptr; // "Posición de los dedos"
    TForm5* Form5 = nullptr; // "Estadísticas"
    TForm6* Form6 = nullptr; // "Inicio de Sesión"
    // The three windows that start hidden are made the first time they are needed: until
    // then nothing of them is in memory, and the learner sees no difference.
    Perezosa<TForm7> Form7;   // "Lección finalizada"
    Perezosa<TForm8> Form8;   // "Acerca de..."
    Perezosa<TForm10> Form10; // "Estadísticas de la lección"

    TPlataforma* plataforma = nullptr; // dialogs, message boxes, desktop
    TReproductor* sonidos = nullptr;   // keystroke sounds
    // Paces the paints of the windows that change on every keystroke; it paints
    // every request at once until the program gives it the screen's frame.
    TRitmoPintado* ritmo = nullptr;
    // Keeps the five windows that stand together arranged for the screen and the
    // desktop's frames.
    TColocador* colocador = nullptr;
    // Added windows, made on first use (children of Form1).
    TFormProgreso* FormProgreso = nullptr;   // "Progreso"
    TFormAula* FormAula = nullptr;           // "Aula", for teachers
    TFormObjetivos* FormObjetivos = nullptr; // "Objetivos y tareas"
    TFormPrueba* FormPrueba = nullptr;       // "Prueba de velocidad": the test's clock and result
    TFormEleccion* FormEleccion = nullptr;   // "Elegir las teclas" of the practice of weak keys

    // Creates the windows in order, showing the visible ones as they come; the hidden
    // ones are made when first needed, in the same way.
    void crear();
    // Destroys them (the side windows are children of Form1).
    void destruir();

    // Gives the keyboard back to the main window, which handles every keystroke of an
    // exercise: used by each window that passes a key on or hands the keyboard back.
    void devolverTeclado();

    // The main window as the parent of the side windows (none before it is made).
    QWidget* principal() const;
    // The learner's session, kept by the main window: what the side windows read and
    // write in place.
    TSesion& sesion() const;
    // Hands a key that reached a side window to the main window, which handles every
    // keystroke of an exercise.
    void reenviarTecla(QObject* origen, QKeyEvent* e) const;
};
