/*
 * Shows the store's messages as a passive note in the bottom right corner of the primary screen.
 * instalarAvisos hands the store a callback, each message reuses the same TAviso, and a timer or a
 * click hides it. The callback holds a bare pointer to the widget, so the destructor withdraws it.
 */
#include "ventanas/users/Aviso.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "users/almacen/Almacen.h"
#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int mostradoMs = 20000; // long enough to read twice, then out of the way
}

TAviso::TAviso(QWidget* principal)
    : QLabel(principal, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Aviso"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setMargin(10);
    setFixedWidth(380);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xDC));
    p.setColor(QPalette::WindowText, QColor(0x3A, 0x2E, 0x00));
    setPalette(p);
    setFrameShape(QFrame::Box);
    setToolTip(QStringLiteral("Pulsa para ocultar el aviso"));
    ocultar_ = new QTimer(this);
    ocultar_->setSingleShot(true);
    connect(ocultar_, &QTimer::timeout, this, [this] { hide(); });
}

TAviso::~TAviso() { almacen::ponerAviso(nullptr); }

void TAviso::mostrar(const QString& texto) {
    setText(texto);
    setAccessibleName(texto);
    adjustSize();
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        // The size must be settled first, because the position is reckoned from it: with a right
        // edge at 1919, x is 1919 - 380 - 16 = 1523.
        move(r.right() - width() - 16, r.bottom() - height() - 16);
    }
    show();
    raise();
    QAccessibleEvent alerta(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alerta);
    // Starting a running timer restarts it, so a newer message gets its full time.
    ocultar_->start(mostradoMs);
}

void TAviso::mousePressEvent(QMouseEvent*) { hide(); }

void instalarAvisos(TVentanas& v) {
    auto* aviso = new TAviso(v.principal());
    almacen::ponerAviso([aviso](const QString& texto) { aviso->mostrar(texto); });
}
