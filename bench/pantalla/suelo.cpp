// pulsaro-suelo-x and pulsaro-suelo-qt: the floor under key press → screen update on
// this display, for bench/pantalla.sh. Each shows one window that fills a small square
// with a new colour at every key press and release, and does nothing else: the first
// with plain Xlib (the X server and the two hops of the events, no toolkit), the second
// as a one-widget Qt Widgets program (Qt's path for the key and the paint, no program).
#ifdef SUELO_QT
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QWidget>

namespace {
class Cuadro : public QWidget {
    int n_ = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { cambiar(); }
    void keyReleaseEvent(QKeyEvent*) override { cambiar(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(10, 10, 30, 30, QColor::fromHsv((n_ * 37) % 360, 200, 200));
    }

private:
    void cambiar() {
        ++n_;
        update(10, 10, 30, 30);
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Cuadro w;
    w.setWindowTitle(QStringLiteral("Suelo Qt"));
    w.resize(300, 200);
    w.show();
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
