#include "app/Ritmo.h"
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

bool TRitmoPintado::event(QEvent* e) {
    if (e->type() != cierreDeCuadro)
        return QObject::event(e);
    abierto_ = false;
    return true;
}

bool TRitmoPintado::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::UpdateRequest || enviando_ || intervalo_ == 0 || abierto_)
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
