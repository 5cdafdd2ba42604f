#pragma once
// Plays the program's keystroke sounds by resource name ("A".."Z", "NX", "CLIC").
// Starting a sound cuts off the one still playing; nothing ever waits.
class TReproductor {
public:
    virtual ~TReproductor() = default;
    virtual void reproducir(const char* nombre) = 0;
    // The session's sound mode has just been set (0 none, 1 letters, 2 key click): a
    // player that loads its sounds only when they may be heard starts doing so here.
    virtual void preparar(int /*modo*/) {}
};
