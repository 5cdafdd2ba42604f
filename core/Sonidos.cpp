#include "core/Sonidos.h"
#include <cstring>

const char* const nombresSonidos[numeroSonidos] = {"A", "B", "C", "D", "E", "F", "G",  "H",   "I", "J",
                                                   "K", "L", "M", "N", "O", "P", "Q",  "R",   "S", "T",
                                                   "U", "V", "W", "X", "Y", "Z", "NX", "CLIC"};

const char* sonidoPara(int sonido, unsigned char c) {
    if (sonido == sonidoTecla)
        return "CLIC";
    if (sonido != sonidoLetra)
        return nullptr;
    if (c >= 'a' && c <= 'z')
        return nombresSonidos[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return nombresSonidos[c - 'A'];
    if (c == 0xF1 || c == 0xD1)
        return "NX";
    return "CLIC";
}

int indiceSonido(const char* nombre) {
    if (!nombre)
        return -1;
    if (nombre[0] >= 'A' && nombre[0] <= 'Z' && nombre[1] == '\0')
        return nombre[0] - 'A';
    if (std::strcmp(nombre, "NX") == 0)
        return 26;
    if (std::strcmp(nombre, "CLIC") == 0)
        return 27;
    return -1;
}
