#pragma once
// At most one paint per frame of the screen for the windows that change on every
// keystroke. A window that asks to be painted after a quiet moment is painted at
// once, together with every other window that asks in the same turn of the event
// loop; a request that comes sooner than one frame after the last paint waits for
// that frame's end, and the windows waiting are then painted together. A learner
// typing ten keys a second sees each one drawn at once, and keys that come faster
// than the screen can show them cost one paint per frame instead of one each.
//
// Only the paint is put off: the text, the colours and the figures change at once,
// and a window read meanwhile (a screen reader, grab()) sees them.
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

class QWidget;

class TRitmoPintado : public QObject {
public:
    explicit TRitmoPintado(QObject* padre = nullptr);
    // Paces the paints of this top-level window (while the interval is not 0).
    void vigilar(QWidget* ventana);
    // The shortest time between two paints in ms; 0 (the start value) paints every
    // request at once.
    void ponerIntervalo(int ms);
    int intervalo() const { return intervalo_; }
    // One frame of the primary screen, in ms (16 at 60 Hz).
    static int intervaloDePantalla();
    // Paints at once whatever is waiting.
    void soltar();
    // A window painted at every keystroke over the places it painted at the last one
    // (the text's cursor, the figures): with the window's image shared with the X
    // server (MIT-SHM), Qt waits for the server to have read the last image before it
    // paints over it, a round trip on the way from the key to the screen. That wait is
    // taken here when the event loop is about to sleep after such a window was painted,
    // so that the next keystroke's paint finds nothing to wait for.
    void esperarAlServidorEnReposo(QWidget* ventana);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    static constexpr QEvent::Type cierreDeCuadro = QEvent::Type(QEvent::User + 71);
    void abrirCuadro();
    void alReposar();

    int intervalo_ = 0;
    QElapsedTimer ultimo_;  // when the last frame began
    bool abierto_ = false;  // the requests of this turn of the loop pass with the first
    bool enviando_ = false; // our own requests, sent at the frame's end
    QTimer reloj_;
    std::vector<QPointer<QWidget>> esperando_;
    std::vector<QPointer<QWidget>> enReposo_; // their wait is taken while idle
    std::vector<QPointer<QWidget>> pintadas_; // of those, painted since the last one
    bool conectado_ = false;
};
