#include "lessons/Teclas.h"
#include "core/Colocacion.h"
#include <Qt>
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

// Code -> row, and label -> row, built once: the key handlers look up every keystroke.
struct TIndices {
    std::array<const TTecla*, 256> porCodigo{};
    std::array<const TTecla*, numEtiquetas + 1> porEtiqueta{};
    TIndices() {
        for (const TTecla& t : kTabla) {
            porCodigo[t.codigo] = &t;
            if (t.etiqueta)
                porEtiqueta[t.etiqueta] = &t;
        }
    }
};
const TIndices& indices() {
    static const TIndices i;
    return i;
}

// The space-bar rule: for each byte, the thumb (or 0 for none): 1 right, 2 left.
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

} // namespace

const std::array<TTecla, numTeclas>& tablaTeclas() { return kTabla; }

const TTecla* buscarTecla(unsigned char codigo) { return indices().porCodigo[codigo]; }

const TTecla* teclaDeEtiqueta(int n) {
    return n >= 1 && n <= numEtiquetas ? indices().porEtiqueta[n] : nullptr;
}

char rotulo(int n, bool mayusculas) {
    const TTecla* t = teclaDeEtiqueta(n);
    if (!t)
        return 0;
    return mayusculas ? t->mayuscula : t->minuscula;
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
    static const TReglaEspacio regla;
    switch (regla.pulgar[static_cast<unsigned char>(ultimaLetra)]) {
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

// Every CP-1252 byte the Spanish layout types: the captions of the table (unshifted and
// with Shift), the space and Tab, the AltGr symbols, and the letters made with a dead
// key (´ for the acute, Shift+´ for the diaeresis, ` for the grave, Shift+` for the
// circumflex; the dead key then the space gives the accent itself).
struct TRecetas {
    std::array<TReceta, 256> de{};
    void una(unsigned char c, quint16 vk, Modificador m = Modificador::ninguno) {
        de[c] = TReceta{1, {{vk, m}, {}}};
    }
    void dos(unsigned char c, TSimple primero, TSimple segundo) { de[c] = TReceta{2, {primero, segundo}}; }
    TRecetas() {
        using M = Modificador;
        for (const TTecla& t : kTabla) {
            if (!t.etiqueta)
                continue;
            una(static_cast<unsigned char>(t.minuscula), t.codigo);
            una(static_cast<unsigned char>(t.mayuscula), t.codigo, M::mayuscula);
        }
        una(' ', VK_SPACE);
        una('\t', VK_TAB);
        const std::pair<char, quint16> altGr[] = {
            {'\\', 0xDC},   {'|', 0x31},     {'@', 0x32}, {'#', 0x33},     {'~', 0x34}, {'\xAC', 0x36},
            {'\x80', 0x45}, {'[', VK_OEM_1}, {']', 0xBB}, {'{', VK_OEM_7}, {'}', 0xBF}};
        for (const auto& [c, vk] : altGr)
            una(static_cast<unsigned char>(c), vk, M::altGr);
        // vowel (its key's code), then its acute, grave, circumflex and diaeresis forms in
        // lower case; the capitals are 0x20 below (ÿ's capital Ÿ is 0x9F, and y has no grave
        // nor circumflex here).
        struct Vocal {
            quint16 vk;
            unsigned char aguda, grave, circunfleja, dieresis;
        };
        const Vocal vocales[] = {{0x41, 0xE1, 0xE0, 0xE2, 0xE4}, {0x45, 0xE9, 0xE8, 0xEA, 0xEB},
                                 {0x49, 0xED, 0xEC, 0xEE, 0xEF}, {0x4F, 0xF3, 0xF2, 0xF4, 0xF6},
                                 {0x55, 0xFA, 0xF9, 0xFB, 0xFC}, {0x59, 0xFD, 0, 0, 0xFF}};
        const TSimple aguda{VK_OEM_7, M::ninguno}, dieresis{VK_OEM_7, M::mayuscula};
        const TSimple grave{VK_OEM_1, M::ninguno}, circunfleja{VK_OEM_1, M::mayuscula};
        for (const Vocal& v : vocales) {
            const std::pair<unsigned char, TSimple> formas[] = {
                {v.aguda, aguda}, {v.grave, grave}, {v.circunfleja, circunfleja}, {v.dieresis, dieresis}};
            for (const auto& [c, muerta] : formas) {
                if (!c)
                    continue;
                dos(c, muerta, {v.vk, M::ninguno});
                const unsigned char mayuscula = c == 0xFF ? 0x9F : static_cast<unsigned char>(c - 0x20);
                dos(mayuscula, muerta, {v.vk, M::mayuscula});
            }
        }
        dos(0xB4, aguda, {VK_SPACE, M::ninguno});
        dos(0xA8, dieresis, {VK_SPACE, M::ninguno});
        dos('`', grave, {VK_SPACE, M::ninguno});
        dos('^', circunfleja, {VK_SPACE, M::ninguno});
    }
};
const TRecetas& recetas() {
    static const TRecetas r;
    return r;
}

bool manoIzquierda(TDedo d) { return static_cast<int>(d) <= static_cast<int>(TDedo::pulgarIzquierdo); }

// Cell and finger of a key, the two dead keys and Tab included (none: false).
bool teclaDe(quint16 vk, TCelda& celda, TDedo& dedo, bool& espacio) {
    espacio = false;
    if (const TTecla* t = buscarTecla(static_cast<unsigned char>(vk))) {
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
TDedo pulgarTras(unsigned char anterior) {
    if (auto p = pulgarParaEspacio(static_cast<char>(anterior)))
        return *p;
    const TReceta& r = recetas().de[anterior];
    if (r.n > 0) {
        TCelda c;
        TDedo d;
        bool espacio = false;
        if (teclaDe(r.golpe[r.n - 1].vk, c, d, espacio) && !espacio)
            return manoIzquierda(d) ? TDedo::pulgarDerecho : TDedo::pulgarIzquierdo;
    }
    return TDedo::pulgarDerecho;
}

} // namespace

TGuiaTecla guiaDe(unsigned char c, unsigned char anterior) {
    TGuiaTecla g;
    const TReceta& r = recetas().de[c];
    for (int i = 0; i < r.n; ++i) {
        TGolpe& golpe = g.golpe[i];
        bool espacio = false;
        if (!teclaDe(r.golpe[i].vk, golpe.celda, golpe.dedo, espacio))
            return TGuiaTecla{};
        golpe.vk = r.golpe[i].vk;
        if (espacio)
            golpe.dedo = pulgarTras(anterior);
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
