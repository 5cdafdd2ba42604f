/*
 * Chooses which named sounds go with a CP-1252 character, in two separate ways. For a keystroke,
 * sonidoPara gives one name or none according to the sound mode, and indiceSonido turns a name
 * into its position in the list. For dictation, dictadoPara gives up to three names from a
 * 256-entry table built on first use, and indiceDictado finds the names that are not among the
 * keystroke sounds. Names are constant strings throughout, so they can be passed around as bare
 * pointers.
 */
#include "core/Sonidos.h"
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

// The order is fixed by the code below: letters are reached by their distance from A, and
// indiceSonido returns 26 for NX and 27 for CLIC as plain numbers. Adding or moving a name means
// changing those too.
const char* const nombresSonidos[numeroSonidos] = {"A", "B", "C", "D", "E", "F", "G",  "H",   "I", "J",
                                                   "K", "L", "M", "N", "O", "P", "Q",  "R",   "S", "T",
                                                   "U", "V", "W", "X", "Y", "Z", "NX", "CLIC"};

// The mode is settled before the character is looked at: key-click mode gives the same name for
// every byte, and a mode that is neither click nor letters gives nullptr, which callers must take
// as silence.
const char* sonidoPara(int sonido, unsigned char c) {
    if (sonido == sonidoTecla)
        return "CLIC";
    if (sonido != sonidoLetra)
        return nullptr;
    if (c >= 'a' && c <= 'z')
        return nombresSonidos[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return nombresSonidos[c - 'A'];
    // ñ and Ñ in CP-1252, which lie outside both ASCII ranges tested above.
    if (c == 0xF1 || c == 0xD1)
        return "NX";
    // In letter mode whatever has no letter sound still clicks: digits, spaces, signs and accented
    // vowels, so 0xE1 (á) gives CLIC and not A.
    return "CLIC";
}

int indiceSonido(const char* nombre) {
    if (!nombre)
        return -1;
    // Testing for the end of the string keeps longer names such as NX and CLIC from being taken
    // for the letters N and C. An empty name fails on its first character, so the second is not
    // read.
    if (nombre[0] >= 'A' && nombre[0] <= 'Z' && nombre[1] == '\0')
        return nombre[0] - 'A';
    if (std::strcmp(nombre, "NX") == 0)
        return 26;
    if (std::strcmp(nombre, "CLIC") == 0)
        return 27;
    return -1;
}

// Holds only what the keystroke list lacks: a dictation may also name a letter or NX, for which
// indiceDictado gives -1 and indiceSonido must be asked. The spellings must match those used in
// the table below, since the lookup compares whole strings.
const char* const nombresDictado[numeroDictado] = {"ESPACIO",
                                                   "MAYUSCULA",
                                                   "CERO",
                                                   "UNO",
                                                   "DOS",
                                                   "TRES",
                                                   "CUATRO",
                                                   "CINCO",
                                                   "SEIS",
                                                   "SIETE",
                                                   "OCHO",
                                                   "NUEVE",
                                                   "A_TILDE",
                                                   "E_TILDE",
                                                   "I_TILDE",
                                                   "O_TILDE",
                                                   "U_TILDE",
                                                   "U_DIERESIS",
                                                   "CE_CEDILLA",
                                                   "ACENTO_AGUDO",
                                                   "ACENTO_GRAVE",
                                                   "CIRCUNFLEJO",
                                                   "DIERESIS",
                                                   "COMA",
                                                   "PUNTO",
                                                   "PUNTO_Y_COMA",
                                                   "DOS_PUNTOS",
                                                   "GUION",
                                                   "GUION_BAJO",
                                                   "ABRE_PARENTESIS",
                                                   "CIERRA_PARENTESIS",
                                                   "BARRA",
                                                   "IGUAL",
                                                   "MAS",
                                                   "ASTERISCO",
                                                   "Y_COMERCIAL",
                                                   "POR_CIENTO",
                                                   "DOLAR",
                                                   "ABRE_EXCLAMACION",
                                                   "CIERRA_EXCLAMACION",
                                                   "ABRE_INTERROGACION",
                                                   "CIERRA_INTERROGACION",
                                                   "COMILLAS",
                                                   "APOSTROFO",
                                                   "PUNTO_MEDIO",
                                                   "ORDINAL_FEMENINO",
                                                   "ORDINAL_MASCULINO",
                                                   "MENOR_QUE",
                                                   "MAYOR_QUE",
                                                   "ALMOHADILLA",
                                                   "ARROBA",
                                                   "ABRE_CORCHETE",
                                                   "CIERRA_CORCHETE",
                                                   "ABRE_LLAVE",
                                                   "CIERRA_LLAVE",
                                                   "BARRA_INVERTIDA",
                                                   "BARRA_VERTICAL",
                                                   "VIRGULILLA",
                                                   "EURO",
                                                   "TABULADOR",
                                                   "NEGACION"};

int indiceDictado(const char* nombre) {
    if (!nombre)
        return -1;
    for (int i = 0; i < numeroDictado; ++i)
        if (std::strcmp(nombre, nombresDictado[i]) == 0)
            return i;
    return -1;
}

namespace {

// Each byte's names, built once from the lists below.
struct TTablaDictado {
    // One entry for each value an unsigned char can have, so indexing by a byte cannot go out of
    // range. Entries not filled in below keep n at 0, meaning nothing to say.
    std::array<TDictado, 256> de{};
    // Replaces whatever the byte had. The list may hold three names at most, the size of the array
    // in TDictado, and the pointers are kept as they are, so the names must outlive the table.
    void poner(unsigned char c, std::initializer_list<const char*> nombres) {
        TDictado& d = de[c];
        d.n = 0;
        for (const char* n : nombres)
            d.nombres[d.n++] = n;
    }
    // The lower-case form, and the capital (0x20 below, or `mayuscula`) with "mayúscula" first.
    void conMayuscula(unsigned char c, std::initializer_list<const char*> nombres,
                      unsigned char mayuscula = 0) {
        // The list may hold only two names here, because MAYUSCULA takes the first of the
        // capital's three places.
        poner(c, nombres);
        // In CP-1252 most capitals lie 0x20 below their small letter: a is 0x61 and A 0x41, á is
        // 0xE1 and Á 0xC1. A mayuscula of 0 means that this rule applies.
        TDictado& d = de[mayuscula ? mayuscula : static_cast<unsigned char>(c - 0x20)];
        d.n = 0;
        d.nombres[d.n++] = "MAYUSCULA";
        for (const char* n : nombres)
            d.nombres[d.n++] = n;
    }
    TTablaDictado() {
        // The spoken letter shares its name with the keystroke sound: a gives A, and the capital
        // gives MAYUSCULA, then A.
        for (char c = 'a'; c <= 'z'; ++c)
            conMayuscula(static_cast<unsigned char>(c), {nombresSonidos[c - 'a']});
        conMayuscula(0xF1, {"NX"}); // ñ
        conMayuscula(0xE7, {"CE_CEDILLA"});
        const char* const digitos[10] = {"CERO",  "UNO",  "DOS",   "TRES", "CUATRO",
                                         "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
        for (int i = 0; i < 10; ++i)
            poner(static_cast<unsigned char>('0' + i), {digitos[i]});
        // á é í ó ú ü have names of their own; the rarer accents are the letter and the accent.
        conMayuscula(0xE1, {"A_TILDE"});
        conMayuscula(0xE9, {"E_TILDE"});
        conMayuscula(0xED, {"I_TILDE"});
        conMayuscula(0xF3, {"O_TILDE"});
        conMayuscula(0xFA, {"U_TILDE"});
        conMayuscula(0xFC, {"U_DIERESIS"});
        conMayuscula(0xFD, {"Y", "ACENTO_AGUDO"});
        // The arrays run in step with this one: position 1 is E, with 0xE8 for è, 0xEA for ê and
        // 0xEB for ë.
        const char vocales[5] = {'A', 'E', 'I', 'O', 'U'};
        const unsigned char graves[5] = {0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
        const unsigned char circunflejas[5] = {0xE2, 0xEA, 0xEE, 0xF4, 0xFB};
        const unsigned char dieresis[4] = {0xE4, 0xEB, 0xEF, 0xF6};
        for (int i = 0; i < 5; ++i) {
            const char* letra = nombresSonidos[vocales[i] - 'A'];
            conMayuscula(graves[i], {letra, "ACENTO_GRAVE"});
            conMayuscula(circunflejas[i], {letra, "CIRCUNFLEJO"});
            // The diaeresis array stops at O because ü already has its own single name; going on
            // to position 4 would read past its end.
            if (i < 4)
                conMayuscula(dieresis[i], {letra, "DIERESIS"});
        }
        // The usual distance would give 0xDF, which is ß; Ÿ sits at 0x9F, so it is passed
        // explicitly.
        conMayuscula(0xFF, {"Y", "DIERESIS"}, 0x9F); // ÿ, Ÿ
        // Signs have no capital, so each fills just its own byte. The accents standing alone, such
        // as 0xB4, reuse the names that follow the letter in the accented vowels.
        const std::pair<unsigned char, const char*> signos[] = {
            {' ', "ESPACIO"},
            {'\t', "TABULADOR"},
            {',', "COMA"},
            {'.', "PUNTO"},
            {';', "PUNTO_Y_COMA"},
            {':', "DOS_PUNTOS"},
            {'-', "GUION"},
            {'_', "GUION_BAJO"},
            {'(', "ABRE_PARENTESIS"},
            {')', "CIERRA_PARENTESIS"},
            {'/', "BARRA"},
            {'=', "IGUAL"},
            {'+', "MAS"},
            {'*', "ASTERISCO"},
            {'&', "Y_COMERCIAL"},
            {'%', "POR_CIENTO"},
            {'$', "DOLAR"},
            {0xA1, "ABRE_EXCLAMACION"},
            {'!', "CIERRA_EXCLAMACION"},
            {0xBF, "ABRE_INTERROGACION"},
            {'?', "CIERRA_INTERROGACION"},
            {'"', "COMILLAS"},
            {'\'', "APOSTROFO"},
            {0xB7, "PUNTO_MEDIO"},
            {0xAA, "ORDINAL_FEMENINO"},
            {0xBA, "ORDINAL_MASCULINO"},
            {'<', "MENOR_QUE"},
            {'>', "MAYOR_QUE"},
            {'#', "ALMOHADILLA"},
            {'@', "ARROBA"},
            {'[', "ABRE_CORCHETE"},
            {']', "CIERRA_CORCHETE"},
            {'{', "ABRE_LLAVE"},
            {'}', "CIERRA_LLAVE"},
            {'\\', "BARRA_INVERTIDA"},
            {'|', "BARRA_VERTICAL"},
            {'~', "VIRGULILLA"},
            {0x80, "EURO"},
            {0xAC, "NEGACION"},
            {0xB4, "ACENTO_AGUDO"},
            {'`', "ACENTO_GRAVE"},
            {'^', "CIRCUNFLEJO"},
            {0xA8, "DIERESIS"},
        };
        for (const auto& [c, nombre] : signos)
            poner(c, {nombre});
    }
};

} // namespace

// The table is built on the first call, and the language makes that happen once even with several
// threads. The result is a copy whose pointers stay valid for the whole run; a byte without names,
// such as 0xDF (ß), comes back with n at 0.
TDictado dictadoPara(unsigned char c) {
    static const TTablaDictado tabla;
    return tabla.de[c];
}
