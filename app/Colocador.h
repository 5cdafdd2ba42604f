#pragma once
// Keeps the five windows that stand together (the main strip, the exercise window, the
// keyboard, the hands, the live statistics) arranged for the screen by the rule of
// core/Colocacion.h. The desktop's frames are known only once it has framed the windows,
// so the arrangement is made again whenever a frame's size or the screen's available
// area changes; a window the learner moves or resizes is left where the learner put it.
#include "core/Colocacion.h"
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

struct TVentanas;
class QWidget;

class TColocador : public QObject {
public:
    explicit TColocador(TVentanas& v);
    ~TColocador() override;
    // Arranges the five windows now.
    void colocar();
    // The rule's answer for the screen and the frames as they are now.
    colocacion::TColocacion calcular() const;
    // Moves a window that stands on its own (login, results, About...) the least that
    // keeps it, frame included, inside the screen's available area.
    static void meterEnElArea(QWidget* w);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    colocacion::TPantalla pantalla() const;
    // Arranges the windows again from the event loop (once, however often asked).
    void pedir();
    // Arranges the windows again when a frame is not the one they were arranged for.
    void revisarMarcos();
    // Whether the native window is one of the five.
    bool esDelGrupo(std::uintptr_t ventana) const;
    TVentanas& v_;
    std::array<colocacion::TMarcos, 5> marcos_{}; // the frames of the last arrangement
    bool pedido_ = false;
    bool colocando_ = false;
    // On X11, the desktop's word that it has framed a window (or changed its frame).
    class MarcosX11;
    std::unique_ptr<MarcosX11> marcosX11_;
};
