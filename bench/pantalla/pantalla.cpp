// pulsaro-pantalla: key press → first screen update, as the learner sees it. Watches
// every top-level window of the display with XDamage, presses a key with XTest after a
// moment of quiet, and times the first damage any window reports after the press, and
// the last one before the windows are quiet again (every window the key changes is
// then drawn: the text, the keyboard's mark, the hands, the figures).
// Usage: pulsaro-pantalla [teclas=200] [código de tecla=38] [calma en ms=40]
// Prints the median, the 99th percentile and the worst of the first, the median and
// the 99th percentile of the last, in ms, one "name value" a line.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <vector>

namespace {

double ahoraMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int eventoDamage = 0;
std::vector<Window> vigiladas;

// Every top-level window, watched once (windows the program maps later are added too).
void vigilar(Display* d) {
    Window raiz = DefaultRootWindow(d), padre = 0, *hijos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, raiz, &raiz, &padre, &hijos, &n))
        return;
    for (unsigned i = 0; i < n; ++i) {
        if (std::find(vigiladas.begin(), vigiladas.end(), hijos[i]) != vigiladas.end())
            continue;
        vigiladas.push_back(hijos[i]);
        XDamageCreate(d, hijos[i], XDamageReportNonEmpty);
    }
    if (hijos)
        XFree(hijos);
}

// Handles what has arrived; returns true if any window was damaged (and clears it).
bool huboDamage(Display* d) {
    bool hubo = false;
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == eventoDamage + XDamageNotify) {
            const auto* dn = reinterpret_cast<const XDamageNotifyEvent*>(&e);
            XDamageSubtract(d, dn->damage, None, None);
            hubo = true;
        } else if (e.type == CreateNotify) {
            vigilar(d);
        }
    }
    return hubo;
}

// Waits for a damage until `hastaMs`; the time it arrived, or -1.
double esperarDamage(Display* d, double hastaMs) {
    for (;;) {
        if (huboDamage(d))
            return ahoraMs();
        const double queda = hastaMs - ahoraMs();
        if (queda <= 0)
            return -1;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(queda) + 1);
    }
}

// Waits until no window has been damaged for `calmaMs`.
void esperarCalma(Display* d, double calmaMs) {
    while (esperarDamage(d, ahoraMs() + calmaMs) >= 0) {}
}

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    const int teclas = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned codigo = argc > 2 ? unsigned(std::atoi(argv[2])) : 38;
    const double calma = argc > 3 ? std::atof(argv[3]) : 40;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no se puede abrir la pantalla\n");
        return 1;
    }
    int error = 0, ev = 0, mayor = 0, menor = 0;
    if (!XDamageQueryExtension(d, &eventoDamage, &error) ||
        !XTestQueryExtension(d, &ev, &error, &mayor, &menor)) {
        std::fprintf(stderr, "la pantalla no tiene XDamage o XTest\n");
        return 1;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    vigilar(d);
    XSync(d, False);
    std::vector<double> ms, todas;
    int sinRespuesta = 0;
    // Quiet this long after a damage ends the press's updates: over one frame of the
    // screen, so that a window painted a frame later is still counted.
    const double silencio = 25;
    for (int i = 0; i < teclas; ++i) {
        esperarCalma(d, calma);
        const double t0 = ahoraMs();
        XTestFakeKeyEvent(d, codigo, True, CurrentTime);
        XFlush(d);
        const double t1 = esperarDamage(d, t0 + 500);
        double ultima = t1;
        for (double t; t1 >= 0 && (t = esperarDamage(d, ahoraMs() + silencio)) >= 0;)
            ultima = t;
        XTestFakeKeyEvent(d, codigo, False, CurrentTime);
        XFlush(d);
        if (t1 < 0)
            ++sinRespuesta;
        else {
            ms.push_back(t1 - t0);
            todas.push_back(ultima - t0);
        }
    }
    esperarCalma(d, calma);
    std::printf("mediana %.3f\np99 %.3f\nmaximo %.3f\nsin_respuesta %d\n", percentil(ms, 0.5),
                percentil(ms, 0.99), ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), sinRespuesta);
    std::printf("todas_mediana %.3f\ntodas_p99 %.3f\n", percentil(todas, 0.5), percentil(todas, 0.99));
    XCloseDisplay(d);
    return 0;
}
