// pulsaro-suelo-x and pulsaro-suelo-qt: the floor under key press → screen update on
// this display, for bench/pantalla.sh and bench/medir.sh. Each shows one window that
// fills a small square with a new colour at every key press and release, and does
// nothing else: the first with plain Xlib (the X server and the two hops of the events,
// no toolkit), the second as a one-widget Qt Widgets program (Qt's path for the key and
// the paint, no program).
// pulsaro-suelo-qt --ventanas: the same Qt program with a drill's four windows (the
// window that takes the keys, the figures, the keyboard, the hands): a press fills a
// square in each of the four, a release in the keyboard and the hands, as a drill
// repaints them. --guia adds the next-key guide's share: on each press a small opaque
// child moves to another place in the keyboard and in the hands window, showing a kept
// image, and the window paints the place it left.
#ifdef SUELO_QT
#include "../HijoDesnudo.h"
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <vector>

namespace {
class Cuadro : public QWidget {
public:
    explicit Cuadro(Cuadro* principal = nullptr) : QWidget(principal, principal ? Qt::Tool : Qt::Window) {}
    std::vector<Cuadro*> alPulsar, alSoltar; // the windows a press and a release repaint
    HijoDesnudo* aro = nullptr;
    void cambiar(int paso) {
        ++n_;
        update(10, 10, 30, 30);
        if (aro && paso >= 0)
            aro->move(50 + (paso % 10) * 27, 60);
    }

protected:
    void keyPressEvent(QKeyEvent*) override {
        ++pulsaciones_;
        if (alPulsar.empty())
            cambiar(-1);
        for (Cuadro* c : alPulsar)
            c->cambiar(pulsaciones_);
    }
    void keyReleaseEvent(QKeyEvent*) override {
        if (alPulsar.empty())
            cambiar(-1);
        for (Cuadro* c : alSoltar)
            c->cambiar(-1);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(10, 10, 30, 30, QColor::fromHsv((n_ * 37) % 360, 200, 200));
    }

private:
    int n_ = 0;
    int pulsaciones_ = 0;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool ventanas = false, guia = false;
    for (int i = 1; i < argc; ++i) {
        ventanas = ventanas || std::strcmp(argv[i], "--ventanas") == 0 || std::strcmp(argv[i], "--guia") == 0;
        guia = guia || std::strcmp(argv[i], "--guia") == 0;
    }
    Cuadro w;
    w.setWindowTitle(QStringLiteral("Suelo Qt"));
    w.resize(300, 200);
    w.show();
    std::vector<Cuadro*> otras;
    if (ventanas) {
        const char* titulos[] = {"Suelo figuras", "Suelo teclado", "Suelo manos"};
        for (int i = 0; i < 3; ++i) {
            auto* c = new Cuadro(&w);
            c->setWindowTitle(QString::fromLatin1(titulos[i]));
            c->setGeometry(320 + i * 320, 0, 300, 200);
            if (guia && i > 0)
                c->aro = new HijoDesnudo(c, QSize(32, 30));
            c->show();
            otras.push_back(c);
        }
        w.alPulsar = {&w, otras[0], otras[1], otras[2]};
        w.alSoltar = {otras[1], otras[2]};
    }
    return app.exec();
}
#else
#include <X11/Xlib.h>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const int s = DefaultScreen(d);
    const Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, 300, 200, 0, 0, WhitePixel(d, s));
    XStoreName(d, w, "Suelo X");
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    unsigned long color = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress || e.type == KeyRelease) {
            XSetForeground(d, gc, color = (color + 0x113355) & 0xFFFFFF);
            XFillRectangle(d, w, gc, 10, 10, 30, 30);
            XFlush(d);
        }
    }
}
#endif
