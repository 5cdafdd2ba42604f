#include "app/Colocador.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Dedos.h"
#include "lessons/Panel.h"
#include "lessons/Teclado.h"
#include "stats/Estadisticas.h"
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

colocacion::TRect rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect qrect(const colocacion::TRect& r) { return QRect(r.x, r.y, r.ancho, r.alto); }

// The frame the desktop draws around a window (nothing until it has framed it).
colocacion::TMarcos marcosDe(const QWidget* w) {
    if (!w)
        return {};
    const QRect g = w->geometry(), f = w->frameGeometry();
    return {g.x() - f.x(), g.y() - f.y(), f.right() - g.right(), f.bottom() - g.bottom()};
}

bool iguales(const colocacion::TMarcos& a, const colocacion::TMarcos& b) {
    return a.izquierda == b.izquierda && a.arriba == b.arriba && a.derecha == b.derecha && a.abajo == b.abajo;
}

} // namespace

TColocador::TColocador(Ventanas& v) : QObject(v.Form1), v_(v) {
    for (QWidget* w : std::initializer_list<QWidget*>{v.Form1, v.Form2, v.Form3, v.Form4, v.Form5})
        if (w)
            w->installEventFilter(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        connect(s, &QScreen::availableGeometryChanged, this, [this] { pedir(); });
}

colocacion::TPantalla TColocador::pantalla() const {
    colocacion::TPantalla p;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        p.pantalla = rect(s->geometry());
        p.area = rect(s->availableGeometry());
    } else {
        p.pantalla = p.area = {0, 0, 1024, 768};
    }
    p.principal = marcosDe(v_.Form1);
    p.ejercicio = marcosDe(v_.Form2);
    p.teclado = marcosDe(v_.Form3);
    p.dedos = marcosDe(v_.Form4);
    p.estadisticas = marcosDe(v_.Form5);
    return p;
}

colocacion::TColocacion TColocador::calcular() const { return colocacion::colocar(pantalla()); }

void TColocador::colocar() {
    pedido_ = false;
    if (!v_.Form1 || !v_.Form2 || !v_.Form3 || !v_.Form4 || !v_.Form5)
        return;
    const colocacion::TPantalla p = pantalla();
    marcos_ = {p.principal, p.ejercicio, p.teclado, p.dedos, p.estadisticas};
    const colocacion::TColocacion c = colocacion::colocar(p);
    colocando_ = true;
    v_.Form1->setGeometry(qrect(c.principal));
    v_.Form2->setGeometry(qrect(c.ejercicio));
    v_.Form3->ponerEscala(c.escala);
    v_.Form3->setGeometry(qrect(c.teclado));
    v_.Form4->ponerEscala(c.escala);
    v_.Form4->setGeometry(qrect(c.dedos));
    v_.Form5->setFixedHeight(c.estadisticas.alto);
    v_.Form5->setGeometry(qrect(c.estadisticas));
    colocando_ = false;
}

void TColocador::pedir() {
    if (pedido_)
        return;
    pedido_ = true;
    QTimer::singleShot(0, this, [this] { colocar(); });
}

bool TColocador::eventFilter(QObject*, QEvent* e) {
    const QEvent::Type t = e->type();
    if (!colocando_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)) {
        const colocacion::TPantalla p = pantalla();
        const std::array<colocacion::TMarcos, 5> ahora{p.principal, p.ejercicio, p.teclado, p.dedos,
                                                       p.estadisticas};
        for (size_t i = 0; i < ahora.size(); ++i)
            if (!iguales(ahora[i], marcos_[i])) {
                pedir(); // the desktop has framed a window (or changed its frame)
                break;
            }
    }
    return false;
}

void TColocador::meterEnElArea(QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect fuera = w->frameGeometry();
    const colocacion::TRect r = colocacion::dentroDelArea(rect(fuera), rect(s->availableGeometry()));
    if (r.x != fuera.x() || r.y != fuera.y())
        w->move(r.x, r.y); // a window's position is its frame's
}
