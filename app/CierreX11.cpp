/*
 * Picks the main window's close request out of the raw X events and carries it out while a modal
 * window is up. The constructors supply the two atoms, nativeEventFilter unpacks client messages,
 * and atender decides and posts the close. While protocolos_ is 0, as without an X connection,
 * every event passes through untouched.
 */
#include "app/CierreX11.h"
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {
std::uint32_t atomo(xcb_connection_t* conexion, const char* nombre) {
    // The 1 asks only for an atom that already exists: an unknown name gives 0, as does a failed
    // request. The reply must be freed by the caller.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        conexion, xcb_intern_atom(conexion, 1, uint16_t(qstrlen(nombre)), nombre), nullptr);
    const std::uint32_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}
} // namespace

CierrePrincipalX11::CierrePrincipalX11(QWidget* principal) : principal_(principal) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* conexion = x11 ? x11->connection() : nullptr) {
        protocolos_ = atomo(conexion, "WM_PROTOCOLS");
        borrar_ = atomo(conexion, "WM_DELETE_WINDOW");
    }
}

CierrePrincipalX11::CierrePrincipalX11(QWidget* principal, std::uint32_t protocolos, std::uint32_t borrar)
    : principal_(principal), protocolos_(protocolos), borrar_(borrar) {}

bool CierrePrincipalX11::nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) {
    if (protocolos_ == 0 || tipo != "xcb_generic_event_t")
        return false;
    auto* evento = static_cast<xcb_generic_event_t*>(mensaje);
    // The top bit marks an event sent by another client, so it is masked off: 161 & 0x7f gives 33,
    // XCB_CLIENT_MESSAGE.
    if ((evento->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    auto* cm = reinterpret_cast<xcb_client_message_event_t*>(evento);
    return cm->format == 32 && atender(cm->window, cm->type, cm->data.data32[0]);
}

bool CierrePrincipalX11::atender(std::uintptr_t ventana, std::uint32_t tipo, std::uint32_t protocolo) {
    if (!principal_ || protocolos_ == 0 || tipo != protocolos_ || protocolo != borrar_)
        return false;
    // The attribute is tested first because winId() would create a native window that does not
    // exist yet.
    if (!principal_->testAttribute(Qt::WA_WState_Created) || std::uintptr_t(principal_->winId()) != ventana)
        return false;
    if (!QApplication::activeModalWidget())
        return false; // nothing blocks it: Qt delivers the close as usual
    // Closed from the event loop, not from inside the X event being read: the close
    // check may show a message box.
    QPointer<QWidget> principal = principal_;
    QTimer::singleShot(0, principal, [principal] {
        if (principal)
            principal->close();
    });
    // Keeps Qt from processing the message as well.
    return true;
}
