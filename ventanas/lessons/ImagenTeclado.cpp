#include "ventanas/lessons/ImagenTeclado.h"
#include "app/Colores.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "ventanas/lessons/Marcas.h"
#include "ventanas/lessons/Panel.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <cmath>
#include <deque>
#include <string>

// ---------------------------------------------------------------- TImagenTeclado

namespace {

const QColor kCuerpo(0xC8, 0xC8, 0xC8);
const QColor kBorde(0x5A, 0x5A, 0x5A);
const QColor kAtenuada(0xA0, 0xA0, 0xA0);
const QColor kFuncion(0xE4, 0xE4, 0xE4);
const QColor kLeyenda(0x30, 0x30, 0x30);

// The legend of a dead key: the accents of its first two levels.
const char* leyendaMuerta(const teclas::TFisica* f) {
    if (!f)
        return "";
    auto acento = [](teclas::TNivel n) -> const char* {
        switch (n) {
        case teclas::mAguda: return "\xC2\xB4";
        case teclas::mGrave: return "`";
        case teclas::mCircunfleja: return "^";
        case teclas::mDieresis: return "\xC2\xA8";
        default: return "";
        }
    };
    // A handful of combinations; kept for the life of the program (the legends are
    // pointers to text that outlives the table). A deque, whose elements never move as
    // it grows: in a vector a short string's text lives inside the element, and the
    // legend made before went with it when the vector grew.
    static std::deque<std::string> textos;
    std::string t = std::string(acento(f->nivel[0])) + " " + acento(f->nivel[1]);
    for (const std::string& x : textos)
        if (x == t)
            return x.c_str();
    textos.push_back(t);
    return textos.back().c_str();
}

std::vector<TImagenTeclado::Tecla> construirTeclas(TTeclado teclado) {
    using T = TImagenTeclado::Tipo;
    std::vector<TImagenTeclado::Tecla> v;
    // Every table key is a white blank top on exactly its mark cell.
    for (const teclas::TTecla& t : teclas::tablaTeclas(teclado))
        v.push_back({t.celda, T::blanca, "", t.codigo});
    // A dead key of the layout is dimmed, with its accents; the other keys at those two
    // places are in the table, white.
    auto muerta = [&](const teclas::TCelda& celda, quint16 vk) {
        if (!teclas::buscarTecla(static_cast<unsigned char>(vk), teclado))
            v.push_back({celda, T::atenuada,
                         leyendaMuerta(teclas::fisicaDe(static_cast<unsigned char>(vk), teclado)), vk});
    };
    // Escape and the function keys, in groups of four.
    v.push_back({{3, 3, 26, 21}, T::funcion, "Esc", teclas::VK_ESCAPE});
    static const char* const efes[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12"};
    static const int xs[12] = {57, 84, 111, 138, 180, 207, 234, 261, 301, 328, 355, 382};
    for (int i = 0; i < 12; ++i)
        v.push_back({{xs[i], 3, 24, 21}, T::funcion, efes[i], quint16(0x70 + i)});
    v.push_back({teclas::celdaTabulador, T::blanca, "", teclas::VK_TAB});
    muerta(teclas::celdaGrave, teclas::VK_OEM_1);
    v.push_back({{3, 75, 53, 22}, T::atenuada, "Bloq May\xC3\xBAs", teclas::VK_CAPITAL});
    muerta(teclas::celdaAguda, teclas::VK_OEM_7);
    v.push_back({teclas::celdaMayusculaIzquierda, T::atenuada, "May\xC3\xBAs", teclas::VK_SHIFT});
    v.push_back({teclas::celdaMayusculaDerecha, T::atenuada, "May\xC3\xBAs", teclas::VK_SHIFT});
    v.push_back({{3, 121, 52, 21}, T::atenuada, "Ctrl", teclas::VK_CONTROL});
    v.push_back({{58, 121, 54, 21}, T::atenuada, "Alt", teclas::VK_MENU});
    v.push_back({teclas::celdaAltGr, T::atenuada, "Alt Gr", teclas::VK_MENU});
    v.push_back({{318, 121, 34, 21}, T::atenuada, "Men\xC3\xBA", 0x5D});
    v.push_back({{355, 121, 55, 21}, T::atenuada, "Ctrl", teclas::VK_CONTROL});
    return v;
}

} // namespace

TImagenTeclado::TImagenTeclado(QWidget* padre) : QWidget(padre) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

const std::vector<TImagenTeclado::Tecla>& TImagenTeclado::teclasDibujadas(TTeclado teclado) {
    static const std::vector<Tecla> espana = construirTeclas(TTeclado::espana);
    static const std::vector<Tecla> latinoamerica = construirTeclas(TTeclado::latinoamerica);
    return teclado == TTeclado::latinoamerica ? latinoamerica : espana;
}

void TImagenTeclado::dibujar(QPainter& p, const Relleno& relleno, double escala, const QRegion& zona,
                             TTeclado teclado) {
    // Whole-pixel rectangles only, no antialiasing: the edges stay sharp at any
    // device pixel ratio and scale, and every key top covers its cell to the pixel.
    const QRect todo = aPantalla({0, 0, ancho, alto}, escala);
    const bool entero = zona.isEmpty();
    if (entero)
        p.fillRect(todo, kCuerpo);
    else
        for (const QRect& r : zona)
            p.fillRect(r.intersected(todo), kCuerpo);
    QFont f = QApplication::font();
    f.setPixelSize(std::max(8, int(std::lround(8 * escala))));
    p.setFont(f);
    p.setPen(kLeyenda);
    for (const Tecla& t : teclasDibujadas(teclado)) {
        QRect r = aPantalla(t.celda, escala);
        if (!entero && !zona.intersects(r))
            continue;
        p.fillRect(r, kBorde);
        QRect tapa = r.adjusted(1, 1, -1, -1);
        p.fillRect(tapa, t.tipo == Tipo::blanca     ? QColor(Qt::white)
                         : t.tipo == Tipo::atenuada ? kAtenuada
                                                    : kFuncion);
        if (relleno) {
            const QBrush b = relleno(t);
            if (b.style() != Qt::NoBrush)
                p.fillRect(tapa, b);
        }
        if (*t.leyenda)
            p.drawText(tapa, Qt::AlignCenter, QString::fromUtf8(t.leyenda));
    }
}

QImage TImagenTeclado::imagen(qreal dpr, double escala, TTeclado teclado) {
    const QRect r = aPantalla({0, 0, ancho, alto}, escala);
    QImage img(QSize(qRound(r.width() * dpr), qRound(r.height() * dpr)), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    dibujar(p, {}, escala, {}, teclado);
    return img;
}

void TImagenTeclado::ponerEscala(double escala) {
    escala_ = escala;
    update();
}

void TImagenTeclado::ponerTeclado(TTeclado teclado) {
    if (teclado == teclado_)
        return;
    teclado_ = teclado;
    update();
}

void TImagenTeclado::paintEvent(QPaintEvent* e) {
    // The marks move on every keystroke and each move repaints the picture under
    // them: only the keys in that patch are drawn again (the painter is clipped to it;
    // a copy of the whole picture kept for it would cost as much memory as the window).
    QPainter p(this);
    dibujar(p, {}, escala_, e->region(), teclado_);
}
