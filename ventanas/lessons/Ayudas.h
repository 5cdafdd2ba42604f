#pragma once
// The windows' side of the fading aids ("Retirar la ayuda poco a poco", in "&Ver"):
// the logged-in learner's option and the rule's state, read from the store when a
// learner's drill starts, and what the keyboard and the guide must no longer mark, as
// two tables looked up on each keystroke. While the option is on, every finished drill
// goes into the state (the store of a learner who never turns it on is not touched).
#include "stats/Ayudas.h"
#include "stats/Historial.h"
#include <array>
#include <string>

struct TVentanas;

class TAyudas {
public:
    // Reads the learner's option and state if the learner changed since the last time;
    // a damaged state or a store that cannot be read is told once.
    void asegurar(TVentanas& v);
    bool activa() const { return activa_; }
    // Turns the option on or off for the logged-in learner and keeps it.
    void poner(TVentanas& v, bool activa);
    // A drill has ended: its figures go into the state, which is kept.
    void terminarEjercicio(TVentanas& v, const historial::TConteo& conteo);

    // On each keystroke: is the aid off for this character, or for this key (low byte
    // of its virtual-key code)? Always false with the option off.
    bool caracterRetirado(unsigned char c) const { return activa_ && caracteres_[c]; }
    bool teclaRetirada(unsigned char vk) const { return activa_ && teclas_[vk]; }

    const ayudas::TEstado& estado() const { return estado_; }

private:
    void calcular();
    std::string alumno_;
    bool leido_ = false;
    bool activa_ = false;
    ayudas::TEstado estado_;
    std::array<bool, 256> caracteres_{};
    std::array<bool, 256> teclas_{};
};
