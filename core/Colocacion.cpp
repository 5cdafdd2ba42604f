#include "core/Colocacion.h"
#include <algorithm>
#include <cmath>

namespace colocacion {

bool solapan(const TRect& a, const TRect& b) {
    return a.x < b.derecha() && b.x < a.derecha() && a.y < b.abajo() && b.y < a.abajo();
}

bool dentro(const TRect& a, const TRect& b) {
    return a.x >= b.x && a.y >= b.y && a.derecha() <= b.derecha() && a.abajo() <= b.abajo();
}

TRect conMarco(const TRect& c, const TMarcos& m) {
    return {c.x - m.izquierda, c.y - m.arriba, c.ancho + m.izquierda + m.derecha,
            c.alto + m.arriba + m.abajo};
}

TPar centrarPar(int anchoArea, int anchoTeclado, int anchoDedos, TPar actual) {
    if (anchoArea < 800)
        return actual;
    const int m = (anchoArea - anchoDedos - anchoTeclado) / 2; // truncated toward zero
    return {m - 2, anchoArea - m - anchoDedos + 2};
}

TRect dentroDelArea(const TRect& e, const TRect& a) {
    TRect r = e;
    r.x = std::max(a.x, std::min(r.x, a.derecha() - r.ancho));
    r.y = std::max(a.y, std::min(r.y, a.abajo() - r.alto));
    return r;
}

namespace {

int redondear(double v) { return int(std::lround(v)); }

int horizontal(const TMarcos& m) { return m.izquierda + m.derecha; }
int vertical(const TMarcos& m) { return m.arriba + m.abajo; }

// The keyboard and the hands at scale s, their frames' tops at `arriba`, as the pair
// rule places them across the area.
void colocarFila(TColocacion& c, const TPantalla& p, double s, int arriba) {
    const int ancho3 = redondear(anchoTeclado * s), ancho4 = redondear(anchoDedos * s);
    const int fuera3 = ancho3 + horizontal(p.teclado), fuera4 = ancho4 + horizontal(p.dedos);
    const TPar par = centrarPar(p.area.ancho, fuera3, fuera4, {0, fuera3});
    c.teclado = {p.area.x + par.teclado + p.teclado.izquierda, arriba + p.teclado.arriba, ancho3,
                 redondear(altoTeclado * s)};
    c.dedos = {p.area.x + par.dedos + p.dedos.izquierda, arriba + p.dedos.arriba, ancho4,
               redondear(altoDedos * s)};
    c.escala = s;
}

// The outer height of the keyboard row at scale s.
int altoFila(const TPantalla& p, double s) {
    return std::max(redondear(altoTeclado * s) + vertical(p.teclado),
                    redondear(altoDedos * s) + vertical(p.dedos));
}

// No window leaves the area and no two overlap.
bool cabe(const TColocacion& c, const TPantalla& p) {
    const TRect fuera[5] = {conMarco(c.principal, p.principal), conMarco(c.ejercicio, p.ejercicio),
                            conMarco(c.teclado, p.teclado), conMarco(c.dedos, p.dedos),
                            conMarco(c.estadisticas, p.estadisticas)};
    for (int i = 0; i < 5; ++i) {
        if (fuera[i].ancho <= 0 || fuera[i].alto <= 0 || !dentro(fuera[i], p.area))
            return false;
        for (int k = i + 1; k < 5; ++k)
            if (solapan(fuera[i], fuera[k]))
                return false;
    }
    return true;
}

} // namespace

TColocacion colocar(const TPantalla& p) {
    const TRect& a = p.area;
    const TMarcos& e = p.ejercicio;
    const TMarcos& st = p.estadisticas;
    TColocacion c;
    // The strip across the top of the area, whatever else happens.
    c.principal = {a.x + p.principal.izquierda, a.y + p.principal.arriba, a.ancho - horizontal(p.principal),
                   altoTira};
    const int anchoEstadisticasFuera = anchoEstadisticas + horizontal(st);
    const int anchoFila = anchoTeclado + anchoDedos;
    const int marcosFila = horizontal(p.teclado) + horizontal(p.dedos) + 4;

    // The classic arrangement: the exercise window's frame at 150 and the keyboard's
    // right under it, the statistics window beside it as tall, 4 pixels from the edge.
    TColocacion d = c;
    d.ejercicio = {a.x + e.izquierda, a.y + arribaEjercicio + e.arriba, a.ancho - margenEjercicio,
                   altoEjercicio};
    const int fila = conMarco(d.ejercicio, e).abajo();
    colocarFila(d, p, 1.0, fila);
    d.estadisticas = {a.derecha() - separacionEstadisticas - anchoEstadisticasFuera + st.izquierda,
                      d.ejercicio.y - e.arriba + st.arriba, anchoEstadisticas,
                      d.ejercicio.alto + vertical(e) - vertical(st)};
    if (cabe(d, p)) {
        d.clasica = true;
        // A large screen: the two pictures grow into the room below, in quarter steps.
        if (p.pantalla.ancho >= 1920 && p.pantalla.alto >= 1080) {
            const double porAncho = double(a.ancho - marcosFila) / anchoFila;
            const double porAlto =
                double(a.abajo() - fila - std::max(vertical(p.teclado), vertical(p.dedos))) /
                std::max(altoTeclado, altoDedos);
            const double s = std::floor(std::min({porAncho, porAlto, escalaMaxima}) * 4) / 4;
            if (s > 1) {
                TColocacion g = d;
                colocarFila(g, p, s, fila);
                if (cabe(g, p))
                    return g;
            }
        }
        return d;
    }

    // It does not fit: everything right under the strip, the statistics window at the
    // right edge, the exercise window up to it, and the exercise window and the
    // pictures made smaller together until the two rows fit the height left.
    TColocacion f = c;
    const int arriba = conMarco(f.principal, p.principal).abajo();
    const int alto = a.abajo() - arriba;
    const int separacion =
        a.ancho >= anchoEstadisticasFuera + 2 * separacionEstadisticas + 200 ? separacionEstadisticas : 0;
    const int xEstadisticas = a.derecha() - separacion - anchoEstadisticasFuera;
    const int anchoEjercicio = std::min(a.ancho - margenEjercicio, xEstadisticas - a.x - horizontal(e));
    double s = 1;
    int c2 = altoEjercicio;
    if (altoEjercicio + vertical(e) + altoFila(p, 1) > alto) {
        const int total = alto - vertical(e) - std::max(vertical(p.teclado), vertical(p.dedos));
        c2 = total * altoEjercicio / (altoEjercicio + altoTeclado);
        s = double(total - c2) / altoTeclado;
    }
    s = std::min(s, double(a.ancho - marcosFila) / anchoFila);
    if (s < 1)
        c2 = std::min(altoEjercicio, alto - vertical(e) - altoFila(p, s));
    f.ejercicio = {a.x + e.izquierda, arriba + e.arriba, anchoEjercicio, c2};
    colocarFila(f, p, s, conMarco(f.ejercicio, e).abajo());
    f.estadisticas = {xEstadisticas + st.izquierda, arriba + st.arriba, anchoEstadisticas,
                      c2 + vertical(e) - vertical(st)};
    return f;
}

} // namespace colocacion
