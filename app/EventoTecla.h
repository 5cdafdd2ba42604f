#pragma once
// A key event of Qt as the program's key handlers take it: the shift state, the
// Windows virtual-key code of the physical key (whatever layout the desktop runs), and
// what the press types once dead keys are composed with the desktop's compose tables.
#include "core/Tipos.h"
#include <QString>
#include <Qt>

class QKeyEvent;
class TComposicion;

// A character that CP-1252 cannot hold is still judged, as a byte that no drill holds.
constexpr char kSinCodigo = char(0x81);

TShiftState estadoMayus(Qt::KeyboardModifiers m, Qt::MouseButtons b);
// The virtual-key code of the key pressed, from its scan code (the key table's
// physical keys), or from Qt's key on the learner's layout where no scan code comes.
quint16 codigoVirtual(const QKeyEvent* e, TTeclado teclado);
// What one key press types. Every press goes through the composition, whichever window
// it reached: a dead key pressed on a side window must still accent the vowel that
// follows on the main window. `componiendo` is set when the press is a dead key or a
// Compose step, whose character comes with the next key.
QString textoDeTecla(TComposicion* composicion, const QKeyEvent* e, bool* componiendo = nullptr);
