#include "lessons/Teclas.h"
#include "core/Colocacion.h"
#include <Qt>
#include <algorithm>
#include <iterator>
#include <utility>

namespace teclas {

namespace {

using D = TDedo;

// The Spanish (Spain) layout assigns the OEM codes as the comment of each row says.
const std::array<TTecla, numTeclas> kTabla{{
    // number row
    {0xDC, {3, 30, 26, 21}, 31, 13, 35, '\xBA', '\xAA', D::meniqueIzquierdo, false}, // VK_OEM_5
    {0x31, {30, 30, 25, 21}, 32, 41, 35, '1', '!', D::meniqueIzquierdo, false},
    {0x32, {57, 30, 26, 21}, 33, 67, 35, '2', '"', D::anularIzquierdo, false},
    {0x33, {84, 30, 27, 21}, 34, 95, 35, '3', '\xB7', D::corazonIzquierdo, false},
    {0x34, {111, 30, 25, 21}, 35, 120, 35, '4', '$', D::indiceIzquierdo, false},
    {0x35, {139, 30, 24, 21}, 36, 146, 35, '5', '%', D::indiceIzquierdo, false},
    {0x36, {166, 30, 24, 21}, 37, 175, 35, '6', '&', D::indiceIzquierdo, false},
    {0x37, {193, 30, 24, 21}, 38, 202, 35, '7', '/', D::indiceDerecho, false},
    {0x38, {220, 30, 24, 21}, 39, 230, 35, '8', '(', D::indiceDerecho, false},
    {0x39, {247, 30, 24, 21}, 40, 257, 35, '9', ')', D::corazonDerecho, false},
    {0x30, {274, 30, 24, 21}, 41, 282, 35, '0', '=', D::anularDerecho, false},
    {0xDB, {301, 30, 24, 21}, 42, 310, 35, '\'', '?', D::meniqueDerecho, false},      // VK_OEM_4
    {0xDD, {328, 30, 24, 21}, 43, 337, 35, '\xA1', '\xBF', D::meniqueDerecho, false}, // VK_OEM_6
    {0x08, {355, 30, 55, 21}, 0, 0, 0, 0, 0, D::meniqueDerecho, false},               // VK_BACK
    // upper row
    {0x51, {45, 53, 25, 22}, 1, 54, 57, 'q', 'Q', D::meniqueIzquierdo, false},
    {0x57, {72, 53, 25, 22}, 2, 79, 57, 'w', 'W', D::anularIzquierdo, false},
    {0x45, {99, 53, 25, 22}, 3, 108, 57, 'e', 'E', D::corazonIzquierdo, false},
    {0x52, {126, 53, 25, 22}, 4, 134, 57, 'r', 'R', D::indiceIzquierdo, false},
    {0x54, {153, 53, 25, 22}, 5, 162, 57, 't', 'T', D::indiceIzquierdo, false},
    {0x59, {180, 53, 25, 22}, 6, 189, 57, 'y', 'Y', D::indiceDerecho, false},
    {0x55, {207, 53, 25, 22}, 7, 215, 57, 'u', 'U', D::indiceDerecho, false},
    {0x49, {234, 53, 25, 22}, 8, 245, 57, 'i', 'I', D::corazonDerecho, false},
    {0x4F, {261, 53, 25, 22}, 9, 269, 57, 'o', 'O', D::anularDerecho, false},
    {0x50, {288, 53, 27, 22}, 10, 297, 57, 'p', 'P', D::meniqueDerecho, false},
    {0xBB, {342, 53, 27, 22}, 44, 353, 57, '+', '*', D::meniqueDerecho, false},       // VK_OEM_PLUS
    {0xBF, {369, 53, 41, 21}, 45, 384, 57, '\xE7', '\xC7', D::meniqueDerecho, false}, // VK_OEM_2
    // home row
    {0x41, {58, 75, 24, 22}, 11, 66, 80, 'a', 'A', D::meniqueIzquierdo, false},
    {0x53, {85, 75, 24, 22}, 12, 93, 80, 's', 'S', D::anularIzquierdo, false},
    {0x44, {112, 75, 24, 22}, 13, 120, 80, 'd', 'D', D::corazonIzquierdo, false},
    {0x46, {139, 75, 24, 22}, 14, 147, 80, 'f', 'F', D::indiceIzquierdo, false},
    {0x47, {166, 75, 24, 22}, 15, 173, 80, 'g', 'G', D::indiceIzquierdo, false},
    {0x48, {193, 75, 24, 22}, 16, 200, 80, 'h', 'H', D::indiceDerecho, false},
    {0x4A, {220, 75, 24, 22}, 17, 228, 80, 'j', 'J', D::indiceDerecho, false},
    {0x4B, {247, 75, 24, 22}, 18, 255, 80, 'k', 'K', D::corazonDerecho, false},
    {0x4C, {274, 75, 24, 22}, 19, 282, 80, 'l', 'L', D::anularDerecho, false},
    {0xC0, {301, 75, 24, 22}, 20, 308, 80, '\xF1', '\xD1', D::meniqueDerecho, false}, // VK_OEM_3
    {0x0D, {355, 75, 55, 22}, 0, 0, 0, 0, 0, D::meniqueDerecho, false},               // VK_RETURN
    // lower row
    {0x5A, {70, 98, 24, 21}, 21, 78, 103, 'z', 'Z', D::meniqueIzquierdo, false},
    {0x58, {97, 98, 24, 21}, 22, 105, 103, 'x', 'X', D::anularIzquierdo, false},
    {0x43, {124, 98, 24, 21}, 23, 132, 103, 'c', 'C', D::corazonIzquierdo, false},
    {0x56, {151, 98, 24, 21}, 24, 159, 103, 'v', 'V', D::indiceIzquierdo, false},
    {0x42, {178, 98, 24, 21}, 25, 186, 103, 'b', 'B', D::indiceIzquierdo, false},
    {0x4E, {205, 98, 24, 21}, 26, 212, 103, 'n', 'N', D::indiceDerecho, false},
    {0x4D, {232, 98, 24, 21}, 27, 238, 103, 'm', 'M', D::indiceDerecho, false},
    {0xBC, {259, 98, 24, 21}, 28, 269, 103, ',', ';', D::corazonDerecho, false}, // VK_OEM_COMMA
    {0xBE, {286, 98, 24, 21}, 29, 296, 103, '.', ':', D::anularDerecho, false},  // VK_OEM_PERIOD
    {0xBD, {313, 98, 24, 21}, 30, 321, 103, '-', '_', D::meniqueDerecho, false}, // VK_OEM_MINUS
    // space bar: the thumb depends on the hand that typed the character before it
    {0x20, {115, 121, 157, 21}, 0, 0, 0, 0, 0, D::pulgarDerecho, true},
}};

// What each character key gives at its four levels on Spain's layout, as xkb-data's
// "es" has it, board row by row (the test of the layouts compares every level with
// what libxkbcommon compiles from the system's own files).
const std::array<TFisica, numFisicas> kFisicasEspana{{
    {49, 0xDC, {0xBA, 0xAA, '\\', '\\'}},           // TLDE
    {10, 0x31, {'1', '!', '|', 0xA1}},              // AE01
    {11, 0x32, {'2', '"', '@', nada}},              // AE02
    {12, 0x33, {'3', 0xB7, '#', 0xA3}},             // AE03
    {13, 0x34, {'4', '$', '~', '$'}},               // AE04
    {14, 0x35, {'5', '%', 0xBD, nada}},             // AE05
    {15, 0x36, {'6', '&', 0xAC, nada}},             // AE06
    {16, 0x37, {'7', '/', '{', nada}},              // AE07
    {17, 0x38, {'8', '(', '[', 0x99}},              // AE08
    {18, 0x39, {'9', ')', ']', 0xB1}},              // AE09
    {19, 0x30, {'0', '=', '}', 0xB0}},              // AE10
    {20, 0xDB, {'\'', '?', '\\', 0xBF}},            // AE11
    {21, 0xDD, {0xA1, 0xBF, mCedilla, mOtra}},      // AE12
    {24, 0x51, {'q', 'Q', '@', nada}},              // AD01
    {25, 0x57, {'w', 'W', nada, 0xA7}},             // AD02
    {26, 0x45, {'e', 'E', 0x80, 0xA2}},             // AD03
    {27, 0x52, {'r', 'R', 0xB6, 0xAE}},             // AD04
    {28, 0x54, {'t', 'T', nada, nada}},             // AD05
    {29, 0x59, {'y', 'Y', nada, 0xA5}},             // AD06
    {30, 0x55, {'u', 'U', nada, nada}},             // AD07
    {31, 0x49, {'i', 'I', nada, nada}},             // AD08
    {32, 0x4F, {'o', 'O', 0xF8, 0xD8}},             // AD09
    {33, 0x50, {'p', 'P', 0xFE, 0xDE}},             // AD10
    {34, 0xBA, {mGrave, mCircunfleja, '[', mOtra}}, // AD11
    {35, 0xBB, {'+', '*', ']', mOtra}},             // AD12
    {51, 0xBF, {0xE7, 0xC7, '}', mOtra}},           // BKSL
    {38, 0x41, {'a', 'A', 0xE6, 0xC6}},             // AC01
    {39, 0x53, {'s', 'S', 0xDF, nada}},             // AC02
    {40, 0x44, {'d', 'D', 0xF0, 0xD0}},             // AC03
    {41, 0x46, {'f', 'F', nada, 0xAA}},             // AC04
    {42, 0x47, {'g', 'G', nada, nada}},             // AC05
    {43, 0x48, {'h', 'H', nada, nada}},             // AC06
    {44, 0x4A, {'j', 'J', mOtra, mOtra}},           // AC07
    {45, 0x4B, {'k', 'K', nada, '&'}},              // AC08
    {46, 0x4C, {'l', 'L', nada, nada}},             // AC09
    {47, 0xC0, {0xF1, 0xD1, mTilde, mOtra}},        // AC10
    {48, 0xDE, {mAguda, mDieresis, '{', mOtra}},    // AC11
    {52, 0x5A, {'z', 'Z', 0xAB, '<'}},              // AB01
    {53, 0x58, {'x', 'X', 0xBB, '>'}},              // AB02
    {54, 0x43, {'c', 'C', 0xA2, 0xA9}},             // AB03
    {55, 0x56, {'v', 'V', 0x84, 0x82}},             // AB04
    {56, 0x42, {'b', 'B', 0x93, 0x91}},             // AB05
    {57, 0x4E, {'n', 'N', 0x94, 0x92}},             // AB06
    {58, 0x4D, {'m', 'M', 0xB5, 0xBA}},             // AB07
    {59, 0xBC, {',', ';', 0x95, 0xD7}},             // AB08
    {60, 0xBE, {'.', ':', 0xB7, 0xF7}},             // AB09
    {61, 0xBD, {'-', '_', mOtra, mOtra}},           // AB10
}};

// The Latin American layout ("latam") changes eight of these keys of Spain's (and the
// one left of Z, which the board does not have); the rest are equal.
const TFisica kCambiosLatinoamerica[] = {
    {49, 0xDC, {'|', 0xB0, 0xAC, 0xAC}},               // TLDE
    {12, 0x33, {'3', '#', 0xB7, 0xA3}},                // AE03
    {21, 0xDD, {0xBF, 0xA1, mCedilla, mOtra}},         // AE12
    {34, 0xBA, {mAguda, mDieresis, mDieresis, mOtra}}, // AD11
    {35, 0xBB, {'+', '*', '~', mOtra}},                // AD12
    {51, 0xBF, {'}', ']', mGrave, '}'}},               // BKSL
    {47, 0xC0, {0xF1, 0xD1, '~', mOtra}},              // AC10
    {48, 0xDE, {'{', '[', mCircunfleja, '{'}},         // AC11
};

std::array<TFisica, numFisicas> fisicasLatinoamerica() {
    std::array<TFisica, numFisicas> f = kFisicasEspana;
    for (const TFisica& c : kCambiosLatinoamerica)
        for (TFisica& t : f)
            if (t.codigoX11 == c.codigoX11)
                t = c;
    return f;
}

// The rows of the guide's table on a layout: Spain's rows with the captions that
// layout puts on their keys, and a row for a dead-key place of Spain's board that the
// layout turns into a character key (the { [ key right of Ñ on the Latin American one).
std::vector<TTecla> filasDe(const std::array<TFisica, numFisicas>& fisicas) {
    auto niveles = [&](unsigned char vk) -> const TFisica* {
        for (const TFisica& f : fisicas)
            if (f.vk == vk)
                return &f;
        return nullptr;
    };
    std::vector<TTecla> filas;
    for (const TTecla& t : kTabla) {
        TTecla fila = t;
        if (t.etiqueta) {
            const TFisica* f = niveles(t.codigo);
            Q_ASSERT(f && !esMuerta(f->nivel[0]) && !esMuerta(f->nivel[1]));
            fila.minuscula = static_cast<char>(f->nivel[0]);
            fila.mayuscula = static_cast<char>(f->nivel[1]);
        }
        filas.push_back(fila);
        if (t.codigo == 0xC0) { // after Ñ, the key right of it
            const TFisica* f = niveles(VK_OEM_7);
            if (f && !esMuerta(f->nivel[0]))
                filas.push_back({VK_OEM_7, celdaAguda, etiquetaLlave, celdaAguda.izquierda + 7, 80,
                                 static_cast<char>(f->nivel[0]), static_cast<char>(f->nivel[1]),
                                 TDedo::meniqueDerecho, false});
        }
    }
    return filas;
}

// The space-bar rule of Spain's keyboard: for each byte, the thumb (or 0 for none):
// 1 right, 2 left.
struct TReglaEspacio {
    std::array<unsigned char, 256> pulgar{};
    TReglaEspacio() {
        // characters of the left-hand keys: a space after them is the right thumb's
        for (const char* c = "ABCDEFGQRSTVWXZabcdefgqrstvwxz1!2\"3\xB7"
                             "4$5%6&\xBA\xAA";
             *c; ++c)
            pulgar[static_cast<unsigned char>(*c)] = 1;
        // right-hand keys except ç and Ç: the left thumb's
        for (const char* c = "HIJKLMN\xD1OPUYhijklmn\xF1opuy7/8(9)0='?\xA1\xBF+*,;.:-_"; *c; ++c)
            pulgar[static_cast<unsigned char>(*c)] = 2;
    }
};

bool manoIzquierda(TDedo d) { return static_cast<int>(d) <= static_cast<int>(TDedo::pulgarIzquierdo); }

// Everything the guide knows of one layout, built once from its key levels.
struct TDistribucion {
    std::array<TFisica, numFisicas> fisicas;
    std::vector<TTecla> filas;
    std::array<const TTecla*, 256> porCodigo{};
    std::array<const TTecla*, numEtiquetasTodas + 1> porEtiqueta{};
    std::array<unsigned char, 256> pulgar{}; // the space-bar rule, as in TReglaEspacio
    int etiquetas = 0;
    explicit TDistribucion(TTeclado t)
        : fisicas(t == TTeclado::latinoamerica ? fisicasLatinoamerica() : kFisicasEspana),
          filas(filasDe(fisicas)) {
        // Spain's lookups give the key table's own rows, as they always have.
        auto indexar = [&](const TTecla& f) {
            porCodigo[f.codigo] = &f;
            if (f.etiqueta) {
                porEtiqueta[f.etiqueta] = &f;
                etiquetas = std::max(etiquetas, f.etiqueta);
            }
        };
        if (t == TTeclado::espana)
            for (const TTecla& f : kTabla)
                indexar(f);
        else
            for (const TTecla& f : filas)
                indexar(f);
        if (t == TTeclado::espana) {
            pulgar = TReglaEspacio().pulgar;
        } else {
            // The other hand's thumb after every caption of a key: the same rule, with
            // no exception for a key of the far right.
            for (const TTecla& f : filas)
                if (f.etiqueta)
                    for (char c : {f.minuscula, f.mayuscula})
                        pulgar[static_cast<unsigned char>(c)] = manoIzquierda(f.dedo) ? 1 : 2;
        }
    }
};

const TDistribucion& distribucion(TTeclado t) {
    static const TDistribucion espana(TTeclado::espana), latinoamerica(TTeclado::latinoamerica);
    return t == TTeclado::latinoamerica ? latinoamerica : espana;
}

} // namespace

const std::array<TTecla, numTeclas>& tablaTeclas() { return kTabla; }

const std::vector<TTecla>& tablaTeclas(TTeclado teclado) { return distribucion(teclado).filas; }

const TTecla* buscarTecla(unsigned char codigo) { return buscarTecla(codigo, TTeclado::espana); }

const TTecla* buscarTecla(unsigned char codigo, TTeclado teclado) {
    return distribucion(teclado).porCodigo[codigo];
}

const TTecla* teclaDeEtiqueta(int n) { return teclaDeEtiqueta(n, TTeclado::espana); }

const TTecla* teclaDeEtiqueta(int n, TTeclado teclado) {
    return n >= 1 && n <= numEtiquetasTodas ? distribucion(teclado).porEtiqueta[n] : nullptr;
}

char rotulo(int n, bool mayusculas) { return rotulo(n, mayusculas, TTeclado::espana); }

char rotulo(int n, bool mayusculas, TTeclado teclado) {
    const TTecla* t = teclaDeEtiqueta(n, teclado);
    if (!t)
        return 0;
    return mayusculas ? t->mayuscula : t->minuscula;
}

int numEtiquetasDe(TTeclado teclado) { return distribucion(teclado).etiquetas; }

const std::array<TFisica, numFisicas>& teclasFisicas(TTeclado teclado) {
    return distribucion(teclado).fisicas;
}

const TFisica* fisicaDe(unsigned char vk, TTeclado teclado) {
    for (const TFisica& f : distribucion(teclado).fisicas)
        if (f.vk == vk)
            return &f;
    return nullptr;
}

const char* nombreXkb(TTeclado teclado) { return teclado == TTeclado::latinoamerica ? "latam" : "es"; }

TTeclado tecladoDeNombre(const std::string& nombre) {
    return nombre == "latam" ? TTeclado::latinoamerica : TTeclado::espana;
}

TTeclado tecladoDeReglas(const std::string& nombres) {
    // rules \0 model \0 layouts \0 ...: the third field, up to its first comma.
    std::size_t inicio = 0;
    for (int campo = 0; campo < 2; ++campo) {
        const std::size_t fin = nombres.find('\0', inicio);
        if (fin == std::string::npos)
            return TTeclado::espana;
        inicio = fin + 1;
    }
    const std::size_t fin = nombres.find_first_of(std::string(",\0", 2), inicio);
    return tecladoDeNombre(
        nombres.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio));
}

TCelda lugarDedo(TDedo dedo) {
    // The tip of each finger in the hands picture as the window stretches it. The
    // left little finger's box starts 3 pixels left of the client area on purpose.
    static const TCelda lugares[10] = {
        {-3, 45, 25, 17},  {11, 15, 25, 17}, {47, 0, 25, 17},  {87, 5, 25, 17},   {150, 38, 25, 17},
        {180, 45, 25, 17}, {237, 5, 25, 17}, {275, 0, 25, 17}, {318, 12, 25, 17}, {345, 36, 25, 17},
    };
    int i = static_cast<int>(dedo);
    return i >= 0 && i < 10 ? lugares[i] : marcaDedoInicial;
}

std::optional<TDedo> pulgarParaEspacio(char ultimaLetra) {
    return pulgarParaEspacio(ultimaLetra, TTeclado::espana);
}

std::optional<TDedo> pulgarParaEspacio(char ultimaLetra, TTeclado teclado) {
    switch (distribucion(teclado).pulgar[static_cast<unsigned char>(ultimaLetra)]) {
    case 1: return TDedo::pulgarDerecho;
    case 2: return TDedo::pulgarIzquierdo;
    default: return std::nullopt;
    }
}

bool volteaAlBajar(quint16 codigo, TShiftState shift, bool& mayusculaPulsada) {
    if (codigo == VK_CAPITAL)
        return true;
    // The Shift key's own key-down counts as Shift held, as it does on Windows,
    // whatever modifier state the desktop reports for it.
    if (((shift & ssShift) || codigo == VK_SHIFT) && !mayusculaPulsada) {
        mayusculaPulsada = true;
        return true;
    }
    return false;
}

bool volteaAlSoltar(quint16 codigo, bool& mayusculaPulsada) {
    if (codigo != VK_SHIFT)
        return false;
    mayusculaPulsada = false;
    return true;
}

quint16 vkDeEscaneo(quint32 codigoX11) {
    // X11 key code = evdev code + 8. The physical key decides, not the symbol the
    // desktop's layout puts on it, so the marks follow the finger.
    // clang-format off
    static const quint16 tabla[136] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0,
        VK_ESCAPE,                                                  // 9
        0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, // 10-19 digits
        0xDB, 0xDD, VK_BACK, VK_TAB,                                // 20 ' 21 ¡ 22 23
        0x51, 0x57, 0x45, 0x52, 0x54, 0x59, 0x55, 0x49, 0x4F, 0x50, // 24-33 q..p
        VK_OEM_1, 0xBB, VK_RETURN, VK_CONTROL,                      // 34 dead grave, 35 +, 36, 37
        0x41, 0x53, 0x44, 0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C,       // 38-46 a..l
        0xC0, VK_OEM_7, 0xDC, VK_SHIFT, 0xBF,                       // 47 ñ, 48 dead acute, 49 º, 50, 51 ç
        0x5A, 0x58, 0x43, 0x56, 0x42, 0x4E, 0x4D,                   // 52-58 z..m
        0xBC, 0xBE, 0xBD, VK_SHIFT, 0x6A, VK_MENU, VK_SPACE, VK_CAPITAL, // 59 , 60 . 61 - 62 63 64 65 66
        0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, // 67-76 F1-F10
        0x90, 0x91,                                                 // 77 Num Lock, 78 Scroll Lock
        0x67, 0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B,             // 79-86 keypad 7 8 9 - 4 5 6 +
        0x61, 0x62, 0x63, 0x60, 0x6E,                               // 87-91 keypad 1 2 3 0 ,
        0, 0, VK_OEM_102, 0x7A, 0x7B,                               // 94 <, 95 F11, 96 F12
        0, 0, 0, 0, 0, 0, 0,                                        // 97-103
        VK_RETURN, VK_CONTROL, 0x6F, 0x2C, VK_MENU,                 // 104 keypad Enter, 105, 106 /, 107, 108 AltGr
        0, 0x24, 0x26, 0x21, 0x25, 0x27, 0x23, 0x28, 0x22, 0x2D, 0x2E, // 109-119 navigation
        0, 0, 0, 0, 0, 0, 0, 0x13,                                  // 127 Pause
        0, 0, 0, 0, 0, 0x5B, 0x5C, 0x5D,                            // 133 134 Windows, 135 menu
    };
    // clang-format on
    return codigoX11 < sizeof tabla / sizeof tabla[0] ? tabla[codigoX11] : 0;
}

quint16 vkDeQtKey(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return quint16(k);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return quint16(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return quint16(0x70 + (k - Qt::Key_F1));
    switch (k) {
    // the shifted and AltGr symbols of the number row
    case Qt::Key_Bar:
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At:
    case Qt::Key_QuoteDbl: return 0x32;
    case Qt::Key_NumberSign:
    case Qt::Key_periodcentered: return 0x33;
    case Qt::Key_AsciiTilde:
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_notsign:
    case Qt::Key_Ampersand: return 0x36;
    case Qt::Key_Slash: return 0x37;
    case Qt::Key_ParenLeft: return 0x38;
    case Qt::Key_ParenRight: return 0x39;
    case Qt::Key_Equal: return 0x30;
    case 0x20AC: return 0x45; // € is AltGr+E
    case Qt::Key_masculine:
    case Qt::Key_ordfeminine:
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_Apostrophe:
    case Qt::Key_Question: return 0xDB;
    case Qt::Key_exclamdown:
    case Qt::Key_questiondown: return 0xDD;
    case Qt::Key_Plus:
    case Qt::Key_Asterisk:
    case Qt::Key_BracketRight: return 0xBB;
    case Qt::Key_Ccedilla:
    case Qt::Key_BraceRight: return 0xBF;
    case Qt::Key_Ntilde: return 0xC0;
    case Qt::Key_Comma:
    case Qt::Key_Semicolon: return 0xBC;
    case Qt::Key_Period:
    case Qt::Key_Colon: return 0xBE;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Less:
    case Qt::Key_Greater: return VK_OEM_102;
    case Qt::Key_Dead_Grave:
    case Qt::Key_Dead_Circumflex:
    case Qt::Key_BracketLeft:
    case Qt::Key_AsciiCircum:
    case Qt::Key_QuoteLeft: return VK_OEM_1;
    case Qt::Key_Dead_Acute:
    case Qt::Key_Dead_Diaeresis:
    case Qt::Key_BraceLeft:
    case Qt::Key_acute:
    case Qt::Key_diaeresis: return VK_OEM_7;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return 0x5B;
    case Qt::Key_Super_R: return 0x5C;
    case Qt::Key_Menu: return 0x5D;
    default: return 0;
    }
}

quint16 vkDeQtKey(int k, TTeclado teclado) {
    if (teclado == TTeclado::latinoamerica)
        switch (k) {
        case Qt::Key_Bar:
        case Qt::Key_degree: return 0xDC; // | and ° left of 1
        case Qt::Key_NumberSign: return 0x33;
        case Qt::Key_Backslash: return 0xDB; // Alt Gr with the key right of 0
        case Qt::Key_Dead_Acute:
        case Qt::Key_Dead_Diaeresis:
        case Qt::Key_acute:
        case Qt::Key_diaeresis: return VK_OEM_1; // right of P
        case Qt::Key_BraceLeft:
        case Qt::Key_BracketLeft:
        case Qt::Key_Dead_Circumflex:
        case Qt::Key_AsciiCircum: return VK_OEM_7; // right of Ñ
        case Qt::Key_BraceRight:
        case Qt::Key_BracketRight:
        case Qt::Key_Dead_Grave:
        case Qt::Key_QuoteLeft: return 0xBF; // left of Enter
        case Qt::Key_Dead_Cedilla: return 0xDD;
        default: break;
        }
    return vkDeQtKey(k);
}

namespace {

// How a character is typed: one or two strokes, each a key and what is held with it.
enum class Modificador : unsigned char { ninguno, mayuscula, altGr };
struct TSimple {
    quint16 vk = 0;
    Modificador mod = Modificador::ninguno;
};
struct TReceta {
    int n = 0;
    TSimple golpe[2];
};

// Every CP-1252 byte a layout types: the captions of the table (unshifted and with
// Shift), the space and Tab, the AltGr symbols the guide teaches, and the letters made
// with a dead key (the dead key then the space gives the accent itself). Which key and
// level give a dead accent comes from the layout's key levels: on Spain's keyboard ´
// (¨ with Shift) and ` (^ with Shift); on the Latin American one ´ (¨ with Shift) right
// of P, ^ with AltGr on the key right of Ñ and ` with AltGr on the key left of Enter.
struct TRecetas {
    std::array<TReceta, 256> de{};
    void una(unsigned char c, quint16 vk, Modificador m = Modificador::ninguno) {
        de[c] = TReceta{1, {{vk, m}, {}}};
    }
    void dos(unsigned char c, TSimple primero, TSimple segundo) { de[c] = TReceta{2, {primero, segundo}}; }
    explicit TRecetas(TTeclado teclado) {
        using M = Modificador;
        const TDistribucion& d = distribucion(teclado);
        for (const TTecla& t : d.filas) {
            if (!t.etiqueta)
                continue;
            una(static_cast<unsigned char>(t.minuscula), t.codigo);
            una(static_cast<unsigned char>(t.mayuscula), t.codigo, M::mayuscula);
        }
        una(' ', VK_SPACE);
        una('\t', VK_TAB);
        // The AltGr symbols, each on the key the guide shows for it (several keys carry
        // some of them); the key's third level must give it.
        static const std::pair<char, quint16> altGrEspana[] = {
            {'\\', 0xDC},   {'|', 0x31},     {'@', 0x32}, {'#', 0x33},     {'~', 0x34}, {'\xAC', 0x36},
            {'\x80', 0x45}, {'[', VK_OEM_1}, {']', 0xBB}, {'{', VK_OEM_7}, {'}', 0xBF}};
        static const std::pair<char, quint16> altGrLatinoamerica[] = {
            {'\\', 0xDB}, {'@', 0x32}, {'\xB7', 0x33}, {'~', 0x34}, {'\xAC', 0x36}, {'\x80', 0x45}};
        const bool latam = teclado == TTeclado::latinoamerica;
        const auto* altGr = latam ? altGrLatinoamerica : altGrEspana;
        const std::size_t nAltGr = latam ? std::size(altGrLatinoamerica) : std::size(altGrEspana);
        for (std::size_t i = 0; i < nAltGr; ++i) {
            const TFisica* f = fisicaDe(static_cast<unsigned char>(altGr[i].second), teclado);
            Q_ASSERT(f && f->nivel[2] == static_cast<unsigned char>(altGr[i].first));
            if (f && f->nivel[2] == static_cast<unsigned char>(altGr[i].first))
                una(static_cast<unsigned char>(altGr[i].first), altGr[i].second, M::altGr);
        }
        // The stroke of each dead accent: the lowest level of any key that gives it.
        auto muerta = [&](TNivel cual, TSimple& golpe) {
            for (int nivel = 0; nivel < 3; ++nivel)
                for (const TFisica& f : d.fisicas)
                    if (f.nivel[nivel] == cual) {
                        golpe = {f.vk, nivel == 0 ? M::ninguno : nivel == 1 ? M::mayuscula : M::altGr};
                        return true;
                    }
            return false;
        };
        // A letter key (its code), then what it gives after the acute, grave, circumflex,
        // diaeresis and cedilla, in lower case; the capitals are 0x20 below (ÿ's capital
        // Ÿ is 0x9F). A form already typed by a key of its own keeps that key.
        struct Letra {
            quint16 vk;
            unsigned char forma[5];
        };
        static const Letra letras[] = {
            {0x41, {0xE1, 0xE0, 0xE2, 0xE4, 0}}, {0x45, {0xE9, 0xE8, 0xEA, 0xEB, 0}},
            {0x49, {0xED, 0xEC, 0xEE, 0xEF, 0}}, {0x4F, {0xF3, 0xF2, 0xF4, 0xF6, 0}},
            {0x55, {0xFA, 0xF9, 0xFB, 0xFC, 0}}, {0x59, {0xFD, 0, 0, 0xFF, 0}},
            {0x43, {0, 0, 0, 0, 0xE7}}};
        static const TNivel acentos[5] = {mAguda, mGrave, mCircunfleja, mDieresis, mCedilla};
        // The accent alone: the dead key then the space.
        static const unsigned char solos[5] = {0xB4, '`', '^', 0xA8, 0};
        for (int a = 0; a < 5; ++a) {
            TSimple golpe;
            if (!muerta(acentos[a], golpe))
                continue;
            for (const Letra& l : letras) {
                const unsigned char c = l.forma[a];
                if (!c)
                    continue;
                const unsigned char mayuscula = c == 0xFF ? 0x9F : static_cast<unsigned char>(c - 0x20);
                if (!de[c].n)
                    dos(c, golpe, {l.vk, M::ninguno});
                if (!de[mayuscula].n)
                    dos(mayuscula, golpe, {l.vk, M::mayuscula});
            }
            if (solos[a])
                dos(solos[a], golpe, {VK_SPACE, M::ninguno});
        }
    }
};
const TRecetas& recetas(TTeclado teclado) {
    static const TRecetas espana(TTeclado::espana), latinoamerica(TTeclado::latinoamerica);
    return teclado == TTeclado::latinoamerica ? latinoamerica : espana;
}

// Cell and finger of a key, the dead keys and Tab included (none: false).
bool teclaDe(quint16 vk, TTeclado teclado, TCelda& celda, TDedo& dedo, bool& espacio) {
    espacio = false;
    if (const TTecla* t = buscarTecla(static_cast<unsigned char>(vk), teclado)) {
        celda = t->celda;
        dedo = t->dedo;
        espacio = t->espacio;
        return true;
    }
    switch (vk) {
    case VK_OEM_1: celda = celdaGrave; break;
    case VK_OEM_7: celda = celdaAguda; break;
    case VK_TAB: celda = celdaTabulador; break;
    default: return false;
    }
    dedo = vk == VK_TAB ? TDedo::meniqueIzquierdo : TDedo::meniqueDerecho;
    return true;
}

// The thumb for a space typed after `anterior`: the space-bar rule where it tells,
// otherwise the thumb of the other hand than the one that typed `anterior`.
TDedo pulgarTras(unsigned char anterior, TTeclado teclado) {
    if (auto p = pulgarParaEspacio(static_cast<char>(anterior), teclado))
        return *p;
    const TReceta& r = recetas(teclado).de[anterior];
    if (r.n > 0) {
        TCelda c;
        TDedo d;
        bool espacio = false;
        if (teclaDe(r.golpe[r.n - 1].vk, teclado, c, d, espacio) && !espacio)
            return manoIzquierda(d) ? TDedo::pulgarDerecho : TDedo::pulgarIzquierdo;
    }
    return TDedo::pulgarDerecho;
}

} // namespace

TGuiaTecla guiaDe(unsigned char c, unsigned char anterior) { return guiaDe(c, anterior, TTeclado::espana); }

TGuiaTecla guiaDe(unsigned char c, unsigned char anterior, TTeclado teclado) {
    TGuiaTecla g;
    const TReceta& r = recetas(teclado).de[c];
    for (int i = 0; i < r.n; ++i) {
        TGolpe& golpe = g.golpe[i];
        bool espacio = false;
        if (!teclaDe(r.golpe[i].vk, teclado, golpe.celda, golpe.dedo, espacio))
            return TGuiaTecla{};
        golpe.vk = r.golpe[i].vk;
        if (espacio)
            golpe.dedo = pulgarTras(anterior, teclado);
        switch (r.golpe[i].mod) {
        case Modificador::ninguno: break;
        case Modificador::mayuscula: {
            // The Shift of the other hand, so one hand holds it while the other strikes.
            const bool izquierda = manoIzquierda(golpe.dedo);
            golpe.conModificador = true;
            golpe.vkModificador = VK_SHIFT;
            golpe.modificador = izquierda ? celdaMayusculaDerecha : celdaMayusculaIzquierda;
            golpe.dedoModificador = izquierda ? TDedo::meniqueDerecho : TDedo::meniqueIzquierdo;
            break;
        }
        case Modificador::altGr:
            golpe.conModificador = true;
            golpe.vkModificador = VK_MENU;
            golpe.modificador = celdaAltGr;
            golpe.dedoModificador = TDedo::pulgarDerecho;
            break;
        }
    }
    g.golpes = r.n;
    return g;
}

TPar centrarPar(int anchoPantalla, int anchoTeclado, int anchoDedos, TPar actual) {
    const colocacion::TPar par =
        colocacion::centrarPar(anchoPantalla, anchoTeclado, anchoDedos, {actual.teclado, actual.dedos});
    return {par.teclado, par.dedos};
}

} // namespace teclas
