/*
 * Turns on detectable auto-repeat over Qt's own X11 connection, and returns early without an
 * application or an X11 display.
 */
#include "app/TecladoX11.h"
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>

void repeticionSinSoltar() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pantalla = x11 ? x11->display() : nullptr;
    if (!pantalla)
        return;
    Bool admitida = False;
    XkbSetDetectableAutoRepeat(pantalla, True, &admitida);
    XFlush(pantalla);
}
