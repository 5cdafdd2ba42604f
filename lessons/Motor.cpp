#include "lessons/Motor.h"

namespace motor {

Juicio juzgar(const std::string& T, std::int32_t& posicion, char tecla, char& ultimaLetra, TSesion& s) {
    const std::int32_t L = std::int32_t(T.size());
    // Past the end-of-drill keystroke the cursor stands beyond the text; such a key
    // can only come while the lesson-finished window is not holding the keyboard.
    // Just past the text (L + 1) the end of the drill is still to be done: its work
    // failed at the last keystroke, and this one tries it again.
    if (posicion < 1 || posicion > L + 1)
        return {Veredicto::Ignorada, posicion};
    if (posicion <= L && T[size_t(posicion - 1)] == '\r')
        posicion += 2; // a line end is passed over within this keystroke, never typed
    if (posicion > 1 && posicion < L)
        ultimaLetra = T[size_t(posicion - 1)];
    Juicio j{Veredicto::Fin, posicion};
    if (posicion <= L && T[size_t(posicion - 1)] == tecla) {
        j.veredicto = Veredicto::Correcta;
        ++s.aciertos;
        ++s.aciertosLeccion;
    } else if (posicion < L) {
        j.veredicto = Veredicto::Incorrecta;
        ++s.errores;
        ++s.erroresLeccion;
    }
    ++posicion;
    return j;
}

} // namespace motor
