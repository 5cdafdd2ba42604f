/*
 * Builds the Spanish sentences for the start of a drill and for each keystroke. Both take a
 * character's name from nombreDe, which asks dictadoPara for the recordings' names and has
 * palabrasDe turn each into written words. Text comes in as CP-1252 bytes and goes out as QString;
 * nothing is kept between calls.
 */
#include "lessons/Anuncios.h"
#include "core/Codec.h"
#include "core/Sonidos.h"
#include <QStringList>
#include <cstring>

namespace anuncios {

namespace {
// The words of each name the talking drill has a recording of (the same words the
// recordings say: resources/sounds/generar.sh).
struct Palabras {
    const char* nombre;
    const char* texto;
};
constexpr Palabras palabras[] = {
    {"ESPACIO", "espacio"},
    {"MAYUSCULA", "mayúscula"},
    {"CERO", "cero"},
    {"UNO", "uno"},
    {"DOS", "dos"},
    {"TRES", "tres"},
    {"CUATRO", "cuatro"},
    {"CINCO", "cinco"},
    {"SEIS", "seis"},
    {"SIETE", "siete"},
    {"OCHO", "ocho"},
    {"NUEVE", "nueve"},
    {"A_TILDE", "a con tilde"},
    {"E_TILDE", "e con tilde"},
    {"I_TILDE", "i con tilde"},
    {"O_TILDE", "o con tilde"},
    {"U_TILDE", "u con tilde"},
    {"U_DIERESIS", "u con diéresis"},
    {"CE_CEDILLA", "ce cedilla"},
    {"ACENTO_AGUDO", "acento agudo"},
    {"ACENTO_GRAVE", "acento grave"},
    {"CIRCUNFLEJO", "circunflejo"},
    {"DIERESIS", "diéresis"},
    {"COMA", "coma"},
    {"PUNTO", "punto"},
    {"PUNTO_Y_COMA", "punto y coma"},
    {"DOS_PUNTOS", "dos puntos"},
    {"GUION", "guion"},
    {"GUION_BAJO", "guion bajo"},
    {"ABRE_PARENTESIS", "abre paréntesis"},
    {"CIERRA_PARENTESIS", "cierra paréntesis"},
    {"BARRA", "barra"},
    {"IGUAL", "igual"},
    {"MAS", "más"},
    {"ASTERISCO", "asterisco"},
    {"Y_COMERCIAL", "i comercial"},
    {"POR_CIENTO", "por ciento"},
    {"DOLAR", "dólar"},
    {"ABRE_EXCLAMACION", "abre exclamación"},
    {"CIERRA_EXCLAMACION", "cierra exclamación"},
    {"ABRE_INTERROGACION", "abre interrogación"},
    {"CIERRA_INTERROGACION", "cierra interrogación"},
    {"COMILLAS", "comillas"},
    {"APOSTROFO", "apóstrofo"},
    {"PUNTO_MEDIO", "punto medio"},
    {"ORDINAL_FEMENINO", "ordinal femenino"},
    {"ORDINAL_MASCULINO", "ordinal masculino"},
    {"MENOR_QUE", "menor que"},
    {"MAYOR_QUE", "mayor que"},
    {"ALMOHADILLA", "almohadilla"},
    {"ARROBA", "arroba"},
    {"ABRE_CORCHETE", "abre corchete"},
    {"CIERRA_CORCHETE", "cierra corchete"},
    {"ABRE_LLAVE", "abre llave"},
    {"CIERRA_LLAVE", "cierra llave"},
    {"BARRA_INVERTIDA", "barra invertida"},
    {"BARRA_VERTICAL", "barra vertical"},
    {"VIRGULILLA", "virgulilla"},
    {"EURO", "euro"},
    {"TABULADOR", "tabulador"},
    {"NEGACION", "signo de negación"},
};

// Tries the special name first, then single letters, then the table. A name found nowhere is
// returned as it is, so a new recording without a row here would be read by its identifier.
QString palabrasDe(const char* nombre) {
    if (std::strcmp(nombre, "NX") == 0)
        return QStringLiteral("eñe");
    // The second test keeps "A_TILDE" out, as its second character is not the end; it goes on to
    // the table. An empty name fails on its first character, before the second is looked at.
    if (nombre[0] >= 'A' && nombre[0] <= 'Z' && nombre[1] == '\0')
        return QString(QChar(nombre[0] - 'A' + 'a')); // a letter sound: the letter itself
    for (const Palabras& p : palabras)
        if (std::strcmp(p.nombre, nombre) == 0)
            return QString::fromUtf8(p.texto);
    return QString::fromLatin1(nombre);
}
} // namespace

QString nombreDe(unsigned char c) {
    const TDictado d = dictadoPara(c);
    if (d.n == 0)
        return cp1252::aQString(std::string(1, char(c)));
    // The recordings say "mayúscula" before the letter; read, the letter comes first.
    QStringList partes;
    // The flag holds "MAYUSCULA" back until the other parts are in: MAYUSCULA and A_TILDE become
    // "a con tilde mayúscula".
    bool mayuscula = false;
    for (int i = 0; i < d.n; ++i) {
        if (std::strcmp(d.nombres[i], "MAYUSCULA") == 0)
            mayuscula = true;
        else
            partes << palabrasDe(d.nombres[i]);
    }
    if (mayuscula)
        partes << QStringLiteral("mayúscula");
    return partes.join(u' ');
}

// A zero in `siguiente` means that no character is left to type.
QString trasPulsacion(bool fallo, unsigned char siguiente) {
    if (!siguiente) // only the keystroke that ends the drill is left
        return fallo ? QStringLiteral("Error. Pulsa una tecla para terminar.")
                     : QStringLiteral("Pulsa una tecla para terminar.");
    const QString nombre = nombreDe(siguiente);
    return fallo ? QStringLiteral("Error. ") + nombre : nombre;
}

// One byte is one character in CP-1252, so the limit counts characters and a cut cannot split an
// accented letter. A `primera` of zero leaves out the sentence about the first key.
QString alEmpezar(const std::string& texto, unsigned char primera) {
    // The first line of the drill, cut after a whole word within the limit.
    std::string comienzo = texto.substr(0, texto.find_first_of("\r\n"));
    // A text file's lines end in a space (it is typed): not read.
    while (!comienzo.empty() && comienzo.back() == ' ')
        comienzo.pop_back();
    bool cortado = false;
    if (comienzo.size() > std::size_t(largoComienzo)) {
        // The search starts at index 40 itself, so a space right there still gives 40 characters.
        // With "asdfg" repeated, the spaces fall at 5, 11... 35 and 41: the cut is at 35, after
        // six groups.
        const std::size_t espacio = comienzo.rfind(' ', std::size_t(largoComienzo));
        // With no space to cut at, or just one at the very start, the text is cut at 40 even
        // inside a word; cutting at 0 would leave nothing to read.
        comienzo.resize(espacio == std::string::npos || espacio == 0 ? std::size_t(largoComienzo) : espacio);
        cortado = true;
    }
    QString r = QStringLiteral("Ejercicio: ") + cp1252::aQString(comienzo);
    r += cortado ? QStringLiteral("…") : QStringLiteral(".");
    if (primera)
        r += QStringLiteral(" Primera tecla: ") + nombreDe(primera) + u'.';
    return r;
}

} // namespace anuncios
