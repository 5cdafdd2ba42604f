#pragma once
// The chart of the "Progreso" window: keystrokes per second and score over a learner's
// attempts. It is drawn with Qt Charts, which lives in a module of its own
// (pulsaro-grafico.so) loaded when the window first opens, so that a learner who never
// opens it never maps Qt Charts and the OpenGL libraries it brings.
#include <QList>
#include <QPointF>
#include <QStringList>

class QWidget;

class TGrafico {
public:
    virtual ~TGrafico() = default;
    // The chart's widget; its parent takes it over.
    virtual QWidget* widget() = 0;
    // The points: x is the attempt's place (1, 2, ... up to `intentos`), y its keystrokes
    // per second and its score (0 to 10); with `grupo` > 1 each point is the mean of a
    // run of that many attempts. `maximo` is the highest keystrokes per second drawn.
    virtual void poner(const QList<QPointF>& pulsaciones, const QList<QPointF>& puntuacion, double maximo,
                       int intentos, int grupo) = 0;
};

namespace grafico {

// The name of the function the module exports: TGrafico* pulsaro_crear_grafico().
extern const char* const simbolo;
// A new chart from the module; nullptr when the module cannot be loaded.
TGrafico* crear();
// Where crear() looks for the module (by default beside the program, then the
// installed folder); tests and benchmarks give the build's own file.
void usarRutas(const QStringList& rutas);

} // namespace grafico
