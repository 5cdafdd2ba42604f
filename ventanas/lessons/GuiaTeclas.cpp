// The key guide: the exercise window's key-down and key-up place, show and hide the
// key mark and the finger mark, and flip the caption set of the keyboard window.
#include "ventanas/lessons/GuiaTeclas.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include <QLabel>

namespace guia {

// Before Form1 exists there is no session to ask, so the Spanish layout stands in.
TTeclado teclado(const TVentanas& v) { return v.Form1 ? v.sesion().teclado : TTeclado::espana; }

// mayusculaPulsada is the caller's flag and links a key-down to its key-up: teclaArriba must be
// given the same variable. The captions flip before the mark is placed, because mostrarRotulos
// also resets that mark through olvidar.
void teclaAbajo(TVentanas& v, bool& mayusculaPulsada, char ultimaLetra, quint16 key, TShiftState shift) {
    if (teclas::volteaAlBajar(key, shift, mayusculaPulsada))
        voltearRotulos(v);
    marcarTecla(v, ultimaLetra, static_cast<unsigned char>(key & 0xFF));
    if (v.Form4)
        v.Form4->Shape1->show();
}

// Both marks go at any release, even if another key is still held.
void teclaArriba(TVentanas& v, bool& mayusculaPulsada, quint16 key) {
    if (teclas::volteaAlSoltar(key, mayusculaPulsada))
        voltearRotulos(v);
    quitarMarcas(v);
}

// Shows the key mark itself but only moves the finger mark, which teclaAbajo shows afterwards. A
// code the layout does not have sends the key mark to marcaVacia and leaves the finger mark where
// it was.
void marcarTecla(TVentanas& v, char ultimaLetra, unsigned char codigo) {
    const teclas::TTecla* t = teclas::buscarTecla(codigo, teclado(v));
    if (v.Form3)
        v.Form3->Shape1->colocar(t ? t->celda : teclas::marcaVacia);
    if (t) {
        if (t->espacio)
            pulgarEspacio(v, ultimaLetra);
        else
            marcarDedo(v, t->dedo);
    }
    if (v.Form3)
        v.Form3->Shape1->show();
}

void marcarDedo(TVentanas& v, TDedo dedo) {
    if (v.Form4)
        v.Form4->Shape1->colocar(teclas::lugarDedo(dedo));
}

void pulgarEspacio(TVentanas& v, char ultimaLetra) {
    // When no thumb is given for the last letter, the finger mark keeps its place.
    if (auto pulgar = teclas::pulgarParaEspacio(ultimaLetra, teclado(v)))
        marcarDedo(v, *pulgar);
}

void mostrarRotulos(TVentanas& v, bool mayusculas) {
    if (!v.Form3)
        return;
    // The layout is asked of the keyboard window, not of the session as elsewhere here, because
    // the number and order of the labels must match the board that window holds.
    const TTeclado t = v.Form3->teclado();
    for (int n = 1; n <= teclas::numEtiquetasDe(t); ++n) {
        QLabel* l = v.Form3->Label[n];
        // rotulo gives a single CP-1252 byte, which is converted before display: 0xD1 becomes "Ñ".
        // The label is then resized to its new text.
        l->setText(cp1252::aQString(std::string(1, teclas::rotulo(n, mayusculas, t))));
        l->adjustSize();
    }
    v.Form3->rotulosCambiados();
    v.Form3->Shape1->olvidar();
    // The outlines stay up across the flip: drawn again over the new captions.
    for (TContorno* c : {v.Form3->guiaTecla, v.Form3->guiaModificador})
        if (c) {
            c->olvidar();
            c->update();
        }
}

bool rotulosMayusculas(const TVentanas& v) {
    if (!v.Form3)
        return false;
    // The caption set has no flag of its own; it is read from label 1, which must therefore carry
    // the Q in any layout. With "Q" showing, voltearRotulos asks for the small letters, with "q"
    // for the capitals.
    return v.Form3->Label[1]->text() == QLatin1String("Q");
}

void voltearRotulos(TVentanas& v) { mostrarRotulos(v, !rotulosMayusculas(v)); }

void colorMarcas(TVentanas& v, TColor c) {
    if (v.Form3)
        v.Form3->colorMarca(c);
    if (v.Form4)
        v.Form4->colorMarca(c);
}

void quitarMarcas(TVentanas& v) {
    if (v.Form3)
        v.Form3->Shape1->hide();
    if (v.Form4)
        v.Form4->Shape1->hide();
}

// A null golpe hides all the outlines. For a stroke with a modifier, four are placed: key and
// modifier on the keyboard, and a finger for each on the hands. If a plain stroke follows, the key
// and finger outlines move and the two modifier ones are hidden.
void mostrarSiguiente(TVentanas& v, const teclas::TGolpe* golpe) {
    auto poner = [](TContorno* contorno, bool mostrar, const teclas::TCelda& celda) {
        if (!contorno)
            return;
        // The outline is moved before it is shown, so it does not appear for a moment at its old
        // place. isHidden is asked rather than isVisible, which is also false while the parent
        // window is closed: the outline would then be skipped here and come back with the window.
        if (mostrar) {
            contorno->rodear(celda);
            contorno->show();
        } else if (!contorno->isHidden()) {
            contorno->hide();
        }
    };
    // golpe's modifier fields are read only when this is true; the empty cells passed otherwise
    // are not used, as poner then just hides.
    const bool modificador = golpe && golpe->conModificador;
    if (v.Form3) {
        if (golpe)
            v.Form3->usarTablero();
        poner(v.Form3->guiaTecla, golpe, golpe ? golpe->celda : teclas::TCelda{});
        poner(v.Form3->guiaModificador, modificador, modificador ? golpe->modificador : teclas::TCelda{});
    }
    if (v.Form4) {
        poner(v.Form4->guiaDedo, golpe, golpe ? teclas::lugarDedo(golpe->dedo) : teclas::TCelda{});
        poner(v.Form4->guiaModificador, modificador,
              modificador ? teclas::lugarDedo(golpe->dedoModificador) : teclas::TCelda{});
    }
}

} // namespace guia

// ---------------------------------------------------------------- TForm2's guide members

void TForm2::Memo1KeyDown(QObject*, quint16& key, TShiftState shift) {
    // teclaAbajo shows the key mark, so the test for a withdrawn key has to come after it. Only
    // the mark on the keyboard is taken away; the finger mark stays.
    guia::teclaAbajo(ventanas, mayusculaPulsada, ultimaLetra, key, shift);
    // A mastered key is no longer marked when the aids fade; it stays drawn.
    if (ayudas.teclaRetirada(static_cast<unsigned char>(key & 0xFF)) && ventanas.Form3)
        ventanas.Form3->Shape1->hide();
}

void TForm2::Memo1KeyUp(QObject*, quint16& key, TShiftState) {
    guia::teclaArriba(ventanas, mayusculaPulsada, key);
}

void TForm2::marcarTecla(unsigned char codigo) { guia::marcarTecla(ventanas, ultimaLetra, codigo); }

void TForm2::marcarDedo(TDedo dedo) { guia::marcarDedo(ventanas, dedo); }

void TForm2::pulgarEspacio() { guia::pulgarEspacio(ventanas, ultimaLetra); }

// This and mostrarMayusculas set the captions outright, so a repeated call leaves the same
// letters, whereas voltearRotulos depends on what is showing.
void TForm2::mostrarMinusculas() { guia::mostrarRotulos(ventanas, false); }

void TForm2::mostrarMayusculas() { guia::mostrarRotulos(ventanas, true); }

void TForm2::colorMarcas(TColor c) { guia::colorMarcas(ventanas, c); }
