#pragma once
// The keyboard picture of the virtual keyboard and of the heat map, drawn from the key
// table of the learner's layout.
#include "core/Tipos.h"
#include "lessons/Teclas.h"
#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

struct TVentanas;
class QLabel;
class QPainter;

// The keyboard picture: every key of the board, drawn by the program so that the
// white key tops lie exactly on the cells of the key table.
class TImagenTeclado : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { blanca, atenuada, funcion };
    struct Tecla {
        teclas::TCelda celda;
        Tipo tipo;
        const char* leyenda; // UTF-8, drawn small; empty for the blank tops
        quint16 vk;          // the key's Windows virtual-key code
    };
    // The fill of a key top in place of its usual one, or Qt::NoBrush to keep it.
    using Relleno = std::function<QBrush(const Tecla&)>;
    static constexpr int ancho = 413, alto = 145;

    explicit TImagenTeclado(QWidget* padre);
    // Every key drawn: the table's keys plus Escape, F1-F12, Tab, the dead keys,
    // Caps Lock, the Shifts, Ctrl, Alt, Alt Gr and the menu key, on a layout (its dead
    // keys are dimmed and carry their accents).
    static const std::vector<Tecla>& teclasDibujadas(TTeclado teclado = TTeclado::espana);
    // The picture at a scale of its design: key edges on whole pixels, as aPantalla
    // puts the marks. With a zone, only the body and the keys that touch it (the
    // painter is expected to clip to it).
    static void dibujar(QPainter& p, const Relleno& relleno = {}, double escala = 1, const QRegion& zona = {},
                        TTeclado teclado = TTeclado::espana);
    // The picture at a device pixel ratio and scale (for tests and the benchmark).
    static QImage imagen(qreal dpr = 1.0, double escala = 1, TTeclado teclado = TTeclado::espana);
    void ponerEscala(double escala);
    void ponerTeclado(TTeclado teclado);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double escala_ = 1;
    TTeclado teclado_ = TTeclado::espana;
};
