#pragma once
// Plays the program's keystroke sounds by resource name ("A".."Z", "NX", "CLIC").
// Starting a sound cuts off the one still playing; nothing ever waits.

// What the talking drill says for one character: its spoken names, in order (a
// capital's "mayúscula" first); n is 0 for a character that has none.
struct TDictado {
    int n = 0;
    const char* nombres[3] = {};
};

class TReproductor {
public:
    virtual ~TReproductor() = default;
    virtual void reproducir(const char* nombre) = 0;
    // The session's sound mode has just been set (0 none, 1 letters, 2 key click): a
    // player that loads its sounds only when they may be heard starts doing so here.
    virtual void preparar(int /*modo*/) {}
    // Says the names one after the other, after the key sound that is playing now, on
    // a voice of their own: the key sounds stay as they are. A new dictation replaces
    // one still speaking, and the next key sound silences it.
    virtual void dictar(const TDictado& /*dictado*/) {}
};
