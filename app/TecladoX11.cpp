/*
 * Sets key repeat and reads the keyboard rules over the X connection Qt already holds, so both
 * functions need the QGuiApplication to exist first and neither closes the display.
 */
#include "app/TecladoX11.h"
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>

void repeticionSinSoltar() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pantalla = x11 ? x11->display() : nullptr;
    if (!pantalla)
        return;
    Bool admitida = False;
    XkbSetDetectableAutoRepeat(pantalla, True, &admitida);
    XFlush(pantalla);
}

std::string reglasXkb() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pantalla = x11 ? x11->display() : nullptr;
    if (!pantalla)
        return {};
    // True looks the atom up without creating it; None means the property cannot exist.
    const Atom nombre = XInternAtom(pantalla, "_XKB_RULES_NAMES", True);
    if (nombre == None)
        return {};
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, quedan = 0;
    unsigned char* datos = nullptr;
    // A few hundred bytes at most; 1024 four-byte units is far more than any desktop sets.
    const int r = XGetWindowProperty(pantalla, DefaultRootWindow(pantalla), nombre, 0, 1024, False, XA_STRING,
                                     &tipo, &formato, &n, &quedan, &datos);
    std::string reglas;
    // With format 8, n counts bytes, so the zeros between names survive: "evdev", "pc105", each
    // with its zero, give 12.
    if (r == Success && datos && tipo == XA_STRING && formato == 8)
        reglas.assign(reinterpret_cast<const char*>(datos), n);
    // Xlib allocates even for an empty property, hence freeing outside the check.
    if (datos)
        XFree(datos);
    return reglas;
}
