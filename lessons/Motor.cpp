#include "lessons/Motor.h"
#include <QtGlobal>
#include <algorithm>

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
    // The text control ends every paragraph with CR LF: a line end passed over leaves
    // the cursor on a character of the text or on the drill's end just past it.
    Q_ASSERT(posicion >= 1 && posicion <= L + 1);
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

std::int32_t siguiente(const std::string& T, std::int32_t posicion) {
    const std::int32_t L = std::int32_t(T.size());
    if (posicion < 1 || posicion > L)
        return 0;
    if (T[size_t(posicion - 1)] == '\r')
        posicion += 2;
    // The final line end is never typed: the keystroke that reaches it ends the drill.
    if (posicion > L || T[size_t(posicion - 1)] == '\r')
        return 0;
    return posicion;
}

char anteriorA(const std::string& T, std::int32_t p) {
    for (std::int32_t i = std::min<std::int32_t>(p, std::int32_t(T.size()) + 1) - 1; i >= 1; --i) {
        const char c = T[size_t(i - 1)];
        if (c != '\r' && c != '\n')
            return c;
    }
    return 0;
}

} // namespace motor
