#pragma once
// What a screen reader says to a learner who cannot see the screen, as text: the
// name of a character of a drill, the line after a keystroke, the start of a drill.
// The windows hand these to the reader (app/Accesible.h); here they are plain rules.
#include <QString>
#include <string>

namespace anuncios {

// The spoken name of one CP-1252 character: a small letter is itself ("a"), a capital
// its letter and "mayúscula", an accented vowel "a con tilde", a digit, the space and
// each sign of the Spanish keyboard their Spanish names ("espacio", "coma", "abre
// interrogación"). Anything else is the character itself.
QString nombreDe(unsigned char c);

// After a judged keystroke: the next character's name, with "Error" first when the
// key was wrong ("Error. s"). After the drill's last character any key ends it,
// and that is what is said ("Pulsa una tecla para terminar.").
QString trasPulsacion(bool fallo, unsigned char siguiente);

// A drill starts: its first characters (whole words, about a line's worth) and the
// name of the first key ("Ejercicio: asdfg asdfg… Primera tecla: a.").
QString alEmpezar(const std::string& textoCp1252, unsigned char primera);

// The characters a drill start reads out, at most.
constexpr int largoComienzo = 40;

} // namespace anuncios
