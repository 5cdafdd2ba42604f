#pragma once
// The key guide's knowledge without widgets: the key table of the Spanish (Spain)
// keyboard (mark cell, caption label and finger of each key) and the one of the Latin
// American keyboard derived from it, what each physical key gives at its four levels
// on each layout, the finger places,
// the space-bar thumb rule, the caption-flip decisions, and the translation of the
// platform's key events into the Windows virtual-key codes the guide speaks.
#include "core/Tipos.h"
#include <QtGlobal>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace teclas {

// A rectangle in a window's client coordinates.
struct TCelda {
    int izquierda = 0, arriba = 0, ancho = 0, alto = 0;
    bool operator==(const TCelda& o) const {
        return izquierda == o.izquierda && arriba == o.arriba && ancho == o.ancho && alto == o.alto;
    }
};

// One key the guide knows: where its mark goes, which caption label sits on it
// (0 for Backspace, Enter and the space bar), and which finger strikes it.
struct TTecla {
    unsigned char codigo; // low 8 bits of the Windows virtual-key code
    TCelda celda;         // the key mark's place on the keyboard window
    int etiqueta;         // 1..45 (Label1..Label45), or 0
    int etiquetaX, etiquetaY;
    char minuscula, mayuscula; // the two captions, one CP-1252 byte each
    TDedo dedo;                // meaningless for the space bar
    bool espacio;              // the thumb comes from the space-bar rule
};

constexpr int numTeclas = 48;
constexpr int numEtiquetas = 45;

// The 48 keys, keyboard row by row, left to right.
const std::array<TTecla, numTeclas>& tablaTeclas();
// The key with that code, or nullptr (the empty mark).
const TTecla* buscarTecla(unsigned char codigo);
// The key that carries caption label n (1..45), or nullptr.
const TTecla* teclaDeEtiqueta(int n);
// Caption of label n (1..45) in the unshifted or the shifted set.
char rotulo(int n, bool mayusculas);

// The same for a layout. Spain's is the table above; the Latin American one is made
// from it with the captions its layout puts on the same physical keys, and one key
// more: the { [ key right of Ñ, a dead key on Spain's keyboard, carries label 46.
const std::vector<TTecla>& tablaTeclas(TTeclado teclado);
const TTecla* buscarTecla(unsigned char codigo, TTeclado teclado);
const TTecla* teclaDeEtiqueta(int n, TTeclado teclado);
char rotulo(int n, bool mayusculas, TTeclado teclado);
// Caption labels the keyboard window holds: 45 on Spain's keyboard, 46 on the other.
constexpr int numEtiquetasTodas = 46;
constexpr int etiquetaLlave = 46;
int numEtiquetasDe(TTeclado teclado);

// What a physical key gives at one of its four levels (alone, with Shift, with AltGr,
// with Shift and AltGr): a CP-1252 byte, a dead key, or nothing (`nada`: a symbol
// Windows-1252 has no byte for, or no symbol).
using TNivel = unsigned short;
enum : TNivel {
    nada = 0,
    mAguda = 0x101,
    mGrave,
    mCircunfleja,
    mDieresis,
    mTilde,
    mCedilla,
    mOtra // any other dead key (ring, macron, caron, ...): nothing the program teaches
};
inline bool esMuerta(TNivel n) { return n > 0xFF; }
// One of the 47 character keys of the board (ISO 105 keys, without the one left of Z):
// its X11 key code, the Windows virtual-key code the guide names it by (the one
// Spain's layout gives it), and its four levels.
struct TFisica {
    quint32 codigoX11;
    unsigned char vk;
    TNivel nivel[4];
};
constexpr int numFisicas = 47;
const std::array<TFisica, numFisicas>& teclasFisicas(TTeclado teclado);
const TFisica* fisicaDe(unsigned char vk, TTeclado teclado);

// The xkb layout name ("es", "latam") and back; a name that is not latam is Spain's.
const char* nombreXkb(TTeclado teclado);
TTeclado tecladoDeNombre(const std::string& nombre);
// The layout of a desktop from its XKB rule names (the root window's _XKB_RULES_NAMES:
// rules, model, layouts, variants and options, each ended by a zero byte): the first
// of its layouts decides.
TTeclado tecladoDeReglas(const std::string& nombres);

// The finger mark's place (its 25 x 17 box) for each finger on the finger window.
TCelda lugarDedo(TDedo dedo);
// Design places and sizes of the two marks.
constexpr TCelda marcaTeclaInicial{8, 0, 25, 25};
constexpr TCelda marcaDedoInicial{8, 8, 25, 17};
// The key mark for a key that is not in the table: nothing of it shows.
constexpr TCelda marcaVacia{0, 0, 0, 0};

// Keys of the board outside the table (drawn dimmed, or the blank Tab): the picture
// draws them here and the next-key guide outlines them.
constexpr TCelda celdaTabulador{3, 53, 40, 22};
constexpr TCelda celdaGrave{317, 53, 23, 22}; // ` and ^ (VK_OEM_1), a dead key
constexpr TCelda celdaAguda{328, 75, 24, 22}; // ´ and ¨ (VK_OEM_7), a dead key
constexpr TCelda celdaMayusculaIzquierda{3, 98, 65, 21};
constexpr TCelda celdaMayusculaDerecha{340, 98, 70, 21};
constexpr TCelda celdaAltGr{275, 121, 40, 21};

// The thumb for a space typed after `ultimaLetra`, or none (the mark stays put).
std::optional<TDedo> pulgarParaEspacio(char ultimaLetra);
// The same rule on a layout: Spain's as above; on the Latin American keyboard the
// characters of its left-hand keys give the right thumb and those of its right-hand
// keys the left one.
std::optional<TDedo> pulgarParaEspacio(char ultimaLetra, TTeclado teclado);

// Windows virtual-key codes the guide reacts to.
enum : quint16 {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_OEM_1 = 0xBA,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2
};

// The next-key guide: what the learner presses to type a character. One stroke, or
// two for a character made with a dead key (the dead key, then the letter or the
// space bar). A stroke may need a modifier held at the same time: the Shift of the
// other hand, or AltGr (the right thumb).
struct TGolpe {
    quint16 vk = 0; // the key's virtual-key code (a dead key is recognised by it)
    TCelda celda;   // the key's cell on the keyboard window
    TDedo dedo = TDedo::indiceIzquierdo;
    bool conModificador = false;
    quint16 vkModificador = 0; // VK_SHIFT or VK_MENU (AltGr)
    TCelda modificador;        // its cell
    TDedo dedoModificador = TDedo::meniqueIzquierdo;
};
struct TGuiaTecla {
    int golpes = 0; // 0: a character this keyboard does not type (nothing to show)
    TGolpe golpe[2];
};
// The strokes for `c`; `anterior`, the character typed before it, decides the thumb
// for the space bar (the other hand's thumb; the right one when nothing tells).
TGuiaTecla guiaDe(unsigned char c, unsigned char anterior);
TGuiaTecla guiaDe(unsigned char c, unsigned char anterior, TTeclado teclado);

// Key down: does the caption set flip? Caps Lock flips at every key-down (its
// auto-repeats too); Shift flips once per press, remembered in mayusculaPulsada.
bool volteaAlBajar(quint16 codigo, TShiftState shift, bool& mayusculaPulsada);
// Key up: every Shift release clears mayusculaPulsada and flips, pressed here or not.
bool volteaAlSoltar(quint16 codigo, bool& mayusculaPulsada);

// The Spanish (Spain) layout's virtual-key code of a physical key, from the X11 key
// code (evdev code + 8) that QKeyEvent::nativeScanCode() carries; 0 when unknown.
quint16 vkDeEscaneo(quint32 codigoX11);
// The same from a Qt::Key as the Spanish layout produces it, for events that carry
// no scan code; 0 when unknown.
quint16 vkDeQtKey(int qtKey);
// The same on a layout: on the Latin American one the keys whose symbols moved.
quint16 vkDeQtKey(int qtKey, TTeclado teclado);
// The scan code when it is known, else the Qt key.
inline quint16 vkDeTecla(quint32 codigoX11, int qtKey, TTeclado teclado = TTeclado::espana) {
    quint16 vk = codigoX11 ? vkDeEscaneo(codigoX11) : 0;
    return vk ? vk : vkDeQtKey(qtKey, teclado);
}

// Left edges of the keyboard and finger windows side by side, centred on a screen
// at least 800 pixels wide, 4 pixels apart; narrower screens keep `teclado` and `dedos`.
struct TPar {
    int teclado, dedos;
};
TPar centrarPar(int anchoPantalla, int anchoTeclado, int anchoDedos, TPar actual);

} // namespace teclas
