#pragma once
// The key guide's work on the keyboard and finger windows. The exercise window's
// guide members (Memo1KeyDown, marcarTecla, ...) hand over to these, so the guide
// can run on the two guide windows alone; a missing window is simply skipped.
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include <QtGlobal>

struct TVentanas;

namespace guia {

// The learner's layout (Spain's when there is no main window).
TTeclado teclado(const TVentanas& v);
void teclaAbajo(TVentanas& v, bool& mayusculaPulsada, char ultimaLetra, quint16 key, TShiftState shift);
void teclaArriba(TVentanas& v, bool& mayusculaPulsada, quint16 key);
void marcarTecla(TVentanas& v, char ultimaLetra, unsigned char codigo);
void marcarDedo(TVentanas& v, TDedo dedo);
void pulgarEspacio(TVentanas& v, char ultimaLetra);
void mostrarRotulos(TVentanas& v, bool mayusculas);
// The shifted set is on screen: Label1 reads "Q".
bool rotulosMayusculas(const TVentanas& v);
void voltearRotulos(TVentanas& v);
void colorMarcas(TVentanas& v, TColor c);
// Hides the key mark and the finger mark (the window that takes the keyboard will get
// the release of a key still held).
void quitarMarcas(TVentanas& v);
// The next-key guide: outlines the stroke's key (and its Shift or AltGr) on the keyboard
// and its finger (and the modifier's) on the hands; nullptr takes the outlines away.
void mostrarSiguiente(TVentanas& v, const teclas::TGolpe* golpe);

} // namespace guia
