#include "app/Ritmo.h"
#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

TRitmoPintado::TRitmoPintado(QObject* padre) : QObject(padre) {
    reloj_.setSingleShot(true);
    reloj_.setTimerType(Qt::PreciseTimer);
    connect(&reloj_, &QTimer::timeout, this, &TRitmoPintado::soltar);
}

void TRitmoPintado::vigilar(QWidget* ventana) { ventana->installEventFilter(this); }

void TRitmoPintado::ponerIntervalo(int ms) {
    intervalo_ = std::max(0, ms);
    if (intervalo_ == 0)
        soltar();
}

int TRitmoPintado::intervaloDePantalla() {
    const QScreen* s = QGuiApplication::primaryScreen();
    qreal hz = s ? s->refreshRate() : 0;
    if (!(hz >= 30 && hz <= 500))
        hz = 60; // a virtual screen may report anything
    return std::clamp(int(std::floor(1000.0 / hz)), 2, 33);
}

void TRitmoPintado::abrirCuadro() {
    ultimo_.start();
    if (!abierto_) {
        abierto_ = true;
        // Closed once the loop has delivered the requests already posted: posted as
        // they are, at low priority, so that it comes after them and not before.
        QCoreApplication::postEvent(this, new QEvent(cierreDeCuadro), Qt::LowEventPriority);
    }
}

void TRitmoPintado::soltar() {
    reloj_.stop();
    if (esperando_.empty())
        return;
    abrirCuadro();
    std::vector<QPointer<QWidget>> ventanas;
    ventanas.swap(esperando_);
    enviando_ = true;
    for (const QPointer<QWidget>& w : ventanas) {
        if (!w)
            continue;
        // The window's repaint manager still holds its request as sent: this is it.
        QEvent pedido(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w, &pedido);
    }
    enviando_ = false;
}

void TRitmoPintado::esperarAlServidorEnReposo(QWidget* ventana) {
    // Only where the images are shared with an X server; elsewhere (Wayland, the tests'
    // offscreen screen) a paint begun and ended with nothing drawn is not free.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    ventana->installEventFilter(this);
    enReposo_.emplace_back(ventana);
    if (!conectado_) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread())) {
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TRitmoPintado::alReposar);
            conectado_ = true;
        }
    }
}

void TRitmoPintado::alReposar() {
    if (pintadas_.empty())
        return;
    std::vector<QPointer<QWidget>> ventanas;
    ventanas.swap(pintadas_);
    for (const QPointer<QWidget>& w : ventanas) {
        if (!w || !w->isVisible())
            continue;
        QBackingStore* almacen = w->backingStore();
        // Not before its first paint has given it an image (a window the desktop has
        // not framed and shown yet).
        if (!almacen || !almacen->handle() || almacen->size().isEmpty())
            continue;
        // A paint over the whole window with nothing drawn: Qt waits here for what it
        // sent before, if anything, and then knows the image free.
        almacen->beginPaint(QRegion(0, 0, w->width(), w->height()));
        almacen->endPaint();
    }
}

bool TRitmoPintado::event(QEvent* e) {
    if (e->type() != cierreDeCuadro)
        return QObject::event(e);
    abierto_ = false;
    return true;
}

bool TRitmoPintado::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::UpdateRequest)
        return false;
    if (!enReposo_.empty()) {
        // Painted now, or at the frame's end: either way its wait comes after.
        auto* w = static_cast<QWidget*>(o);
        if (std::find(enReposo_.begin(), enReposo_.end(), w) != enReposo_.end() &&
            std::find(pintadas_.begin(), pintadas_.end(), w) == pintadas_.end())
            pintadas_.emplace_back(w);
    }
    if (enviando_ || intervalo_ == 0 || abierto_)
        return false;
    if (!ultimo_.isValid() || ultimo_.elapsed() >= intervalo_) {
        // A frame begins: whatever waited goes with it.
        if (!esperando_.empty())
            soltar();
        abrirCuadro();
        return false;
    }
    auto* w = static_cast<QWidget*>(o);
    if (std::find(esperando_.begin(), esperando_.end(), w) == esperando_.end())
        esperando_.emplace_back(w);
    if (!reloj_.isActive())
        reloj_.start(int(std::max<qint64>(1, intervalo_ - ultimo_.elapsed())));
    return true;
}
