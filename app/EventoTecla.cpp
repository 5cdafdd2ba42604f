/*
 * Turns one Qt key event into what the key handlers take (a bit set of modifiers and mouse
 * buttons, a virtual-key code, the text typed) and keeps no state of its own: a half-typed dead
 * key lives in the TComposicion passed in.
 */
#include "app/EventoTecla.h"
#include "core/Composicion.h"
#include "lessons/Teclas.h"
#include <QKeyEvent>

TShiftState estadoMayus(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

quint16 codigoVirtual(const QKeyEvent* e, TTeclado teclado) {
    return teclas::vkDeTecla(e->nativeScanCode(), e->key(), teclado);
}

QString textoDeTecla(TComposicion* composicion, const QKeyEvent* e, bool* componiendo) {
    // Without a composition, or when the event carries no native key symbol, nothing is fed and
    // Qt's own text is the answer.
    if (!composicion || e->nativeVirtualKey() == 0)
        return e->text();
    switch (composicion->alimentar(e->nativeVirtualKey())) {
    case TComposicion::Resultado::Componiendo:
        if (componiendo)
            *componiendo = true;
        return QString(); // a dead key or a Compose step: its character comes with the next key
    case TComposicion::Resultado::Compuesto: return composicion->texto();
    case TComposicion::Resultado::Cancelado: // the dead key is dropped; this key types itself
    case TComposicion::Resultado::Nada: break;
    }
    return e->text();
}
