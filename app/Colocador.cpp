#include "app/Colocador.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Estadisticas.h"
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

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

// On X11 a window manager that follows the desktop standard (EWMH) gives each window's
// frame in its _NET_FRAME_EXTENTS property, and says so in the root window's
// _NET_SUPPORTED. That property may change after the last move or resize Qt reports for
// the window (a window asked for at the screen's corner stays there, framed), and then
// no event of the widget tells of the frame: the property's change itself is watched.
// Seen before Qt reads it, so the frames are looked at from the event loop, once Qt
// knows the new one. A manager that declares no frames (weston's for X windows, which
// places them itself and counts its shadows in its frame windows) gets the windows as
// a desktop without frames would.
class TColocador::MarcosX11 : public QAbstractNativeEventFilter {
public:
    explicit MarcosX11(TColocador& c) : c_(c) {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        conexion_ = x11 ? x11->connection() : nullptr;
        if (!conexion_)
            return;
        marcos_ = atomo("_NET_FRAME_EXTENTS");
        admitidos_ = atomo("_NET_SUPPORTED");
        if (marcos_)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MarcosX11() override {
        if (marcos_ && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo != "xcb_generic_event_t")
            return false;
        auto* evento = static_cast<xcb_generic_event_t*>(mensaje);
        if ((evento->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(evento);
        if (p->atom == marcos_ && c_.esDelGrupo(p->window))
            QTimer::singleShot(0, &c_, [c = &c_] { c->revisarMarcos(); });
        return false; // Qt reads it too
    }
    // Whether the frames Qt measures are the ones the window manager declares: always
    // off X11; on X11 only when the manager declares them.
    bool cuentan() const {
        if (!conexion_)
            return true;
        if (!marcos_ || !admitidos_)
            return false;
        const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(conexion_)).data->root;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conexion_, xcb_get_property(conexion_, 0, raiz, admitidos_, XCB_ATOM_ATOM, 0, 1024), nullptr);
        bool si = false;
        if (r && r->format == 32) {
            const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0, n = xcb_get_property_value_length(r) / 4; i < n && !si; ++i)
                si = a[i] == marcos_;
        }
        std::free(r);
        return si;
    }

private:
    xcb_atom_t atomo(const char* nombre) const {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            conexion_, xcb_intern_atom(conexion_, 0, uint16_t(qstrlen(nombre)), nombre), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    TColocador& c_;
    xcb_connection_t* conexion_ = nullptr;
    xcb_atom_t marcos_ = 0, admitidos_ = 0;
};

TColocador::TColocador(TVentanas& v) : QObject(v.Form1), v_(v) {
    for (QWidget* w : std::initializer_list<QWidget*>{v.Form1, v.Form2, v.Form3, v.Form4, v.Form5})
        if (w)
            w->installEventFilter(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        connect(s, &QScreen::availableGeometryChanged, this, [this] { pedir(); });
    marcosX11_ = std::make_unique<MarcosX11>(*this);
}

TColocador::~TColocador() = default;

bool TColocador::esDelGrupo(std::uintptr_t ventana) const {
    for (const QWidget* w :
         std::initializer_list<const QWidget*>{v_.Form1, v_.Form2, v_.Form3, v_.Form4, v_.Form5})
        if (w && w->testAttribute(Qt::WA_WState_Created) && std::uintptr_t(w->internalWinId()) == ventana)
            return true;
    return false;
}

colocacion::TPantalla TColocador::pantalla() const {
    colocacion::TPantalla p;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        p.pantalla = rect(s->geometry());
        p.area = rect(s->availableGeometry());
    } else {
        p.pantalla = p.area = {0, 0, 1024, 768};
    }
    if (marcosX11_ && !marcosX11_->cuentan())
        return p; // no frames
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
    if (!colocando_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show))
        revisarMarcos();
    return false;
}

void TColocador::revisarMarcos() {
    const colocacion::TPantalla p = pantalla();
    const std::array<colocacion::TMarcos, 5> ahora{p.principal, p.ejercicio, p.teclado, p.dedos,
                                                   p.estadisticas};
    for (size_t i = 0; i < ahora.size(); ++i)
        if (!iguales(ahora[i], marcos_[i])) {
            pedir(); // the desktop has framed a window (or changed its frame)
            return;
        }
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
