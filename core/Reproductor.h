#pragma once
// Plays the program's keystroke sounds by resource name ("A".."Z", "NX", "CLIC").
// Starting a sound cuts off the one still playing; nothing ever waits.
class TReproductor {
public:
    virtual ~TReproductor() = default;
    virtual void reproducir(const char* nombre) = 0;
};
