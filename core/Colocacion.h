#pragma once
// Where the windows that stand together while the learner types go on a screen: the
// main strip across the top, the exercise window below it at the left, the live
// statistics at the right edge beside it, the keyboard and the hands side by side
// under the exercise window. The classic arrangement is kept whenever it fits the
// screen's available area with the frames the desktop draws; otherwise the windows are
// moved together and the exercise window and the two pictures made smaller, so that no
// two overlap and none leaves the area. On a screen of 1920 x 1080 or more the keyboard
// and the hands may grow into the room left below (they are drawn, so they stay sharp).
// Rectangles are in screen pixels; windows are placed by their client area, the frame
// lying around it.

namespace colocacion {

struct TRect {
    int x = 0, y = 0, ancho = 0, alto = 0;
    int derecha() const { return x + ancho; } // one past the last column
    int abajo() const { return y + alto; }    // one past the last row
    bool operator==(const TRect& o) const {
        return x == o.x && y == o.y && ancho == o.ancho && alto == o.alto;
    }
};
// Whether two rectangles share a pixel (touching edges do not).
bool solapan(const TRect& a, const TRect& b);
// Whether a lies wholly inside b.
bool dentro(const TRect& a, const TRect& b);

// A frame's thickness on each side of a client area.
struct TMarcos {
    int izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
};
// The client rectangle framed: the window's outer rectangle.
TRect conMarco(const TRect& cliente, const TMarcos& m);

struct TPantalla {
    TRect pantalla; // the screen
    TRect area;     // its available area (the screen less the desktop's panels)
    // The frame the desktop draws around each window (a sizeable one may have a
    // thicker edge than a fixed one).
    TMarcos principal, ejercicio, teclado, dedos, estadisticas;
};

struct TColocacion {
    // Client rectangles.
    TRect principal, ejercicio, teclado, dedos, estadisticas;
    double escala = 1;    // of the keyboard and hands pictures (1: their designed size)
    bool clasica = false; // the classic arrangement was kept
};

// The designed sizes the rule works from.
constexpr int altoTira = 80;         // the main window's client height, once shown
constexpr int arribaEjercicio = 150; // the exercise window's top (the main window's first height)
constexpr int altoEjercicio = 298;   // the exercise window's client height
constexpr int margenEjercicio = 256; // the exercise window is this much narrower than the area
constexpr int anchoTeclado = 411, altoTeclado = 143;
constexpr int anchoDedos = 370, altoDedos = 143;
constexpr int anchoEstadisticas = 243;    // client width; its height is the exercise window's
constexpr int separacionEstadisticas = 4; // from the area's right edge
constexpr double escalaMaxima = 3;

TColocacion colocar(const TPantalla& p);

// The keyboard and hands windows' left edges (outer), side by side: centred on an area at
// least 800 pixels wide, 4 pixels apart; a narrower area keeps `actual`.
struct TPar {
    int teclado, dedos;
};
TPar centrarPar(int anchoArea, int anchoTeclado, int anchoDedos, TPar actual);

// A window placed on its own (the login, the results, About...), moved the least that
// keeps its outer rectangle inside the area (at the area's top left when too big).
TRect dentroDelArea(const TRect& exterior, const TRect& area);

} // namespace colocacion
