#include "ventanas/lessons/ControlTexto.h"
#include "app/Accesible.h"
#include "app/Colores.h"
#include "core/Codec.h"
#include "ventanas/lessons/AccesibleTexto.h"
#include "ventanas/lessons/ControlTexto.h"
#include <QAccessible>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Whether the typeface itself has the Control Pictures (U+2400...). Only the face is
// asked: asking the font would look through every fallback face on the system for one.
bool muestraFigurasDeControl(const QString& familia) {
    return QRawFont::fromFont(QFont(familia)).supportsCharacter(0x2400u);
}

constexpr qreal margen = 2; // blank pixels around the text, as an edit control keeps
// The largest size in points: no dialog offers it; larger ones would only exhaust memory.
constexpr int tamaMaximo = 1000;
constexpr int tramoMaximo = 64; // characters per layout item (see disponer)

// What a byte shows as. Control bytes (a text file may hold any) get a visible
// stand-in so they neither vanish nor break the layout; the cell keeps the byte.
// The Control Pictures name each byte, but few fonts carry them: without them a
// white bullet stands in, which at least is no character the learner could type.
QChar mostrado(unsigned char b, bool figuras) {
    if (b < 0x20 || b == 0x7F) {
        if (!figuras)
            return QChar(char16_t(0x25E6));
        return QChar(char16_t(b == 0x7F ? 0x2421 : 0x2400 + b));
    }
    char16_t u = cp1252::aUnicode(b);
    if (u >= 0x80 && u < 0xA0)
        return QChar(char16_t(0xFFFD)); // the five bytes CP-1252 leaves unassigned
    if (u == 0xAD)
        return QChar(u'-'); // a soft hyphen would show only at a line end
    return QChar(u);
}

int tamaEfectivo(int tama) { return tama <= 0 ? TControlTexto::tamaPorDefecto : std::min(tama, tamaMaximo); }

// Attributes that change the width or the height of a character.
bool mismaMetrica(const TAtributos& a, const TAtributos& b) {
    return tamaEfectivo(a.tama) == tamaEfectivo(b.tama) && a.negrita == b.negrita && a.cursiva == b.cursiva;
}

// Attributes that only change how the glyphs are painted.
bool mismoDibujo(const TAtributos& a, const TAtributos& b) {
    return a.color == b.color && a.subrayado == b.subrayado && a.tachado == b.tachado;
}

// The display line that holds offset desp of a paragraph. Past the end of its text Qt
// finds none: the last line is the one then. Invalid only for a paragraph with no line.
inline QTextLine lineaDe(const QTextLayout& d, int desp) {
    QTextLine l = d.lineForTextPosition(desp);
    if (!l.isValid() && d.lineCount() > 0)
        l = d.lineAt(d.lineCount() - 1);
    return l;
}

// One glyph of a display line, with its place and its face (an index into the line's faces).
struct Glifo {
    QPointF sitio;
    quint32 indice;
    quint8 fuente;
};

// The glyphs of a display line of n cells, in the order of their places, when they
// stand one to a cell: as many as the cells, or fewer only by the blanks where the
// line wraps (those have no glyph and end the line). Their faces are added to fuentes.
// Nothing when they do not: a line with glyphs shaped together takes the slow road.
std::optional<std::vector<Glifo>> glifosPorCelda(const QTextLine& linea, const QList<QGlyphRun>& tramos,
                                                 int n, int blancos, std::vector<QRawFont>& fuentes) {
    qsizetype total = 0;
    for (const QGlyphRun& g : tramos)
        total += g.glyphIndexes().size();
    if (tramos.size() > 255 || !(total == n || (total < n && total >= n - blancos)))
        return std::nullopt;
    std::vector<Glifo> todos;
    todos.reserve(std::size_t(n));
    for (const QGlyphRun& g : tramos) {
        const QRawFont f = g.rawFont();
        auto it = std::find(fuentes.begin(), fuentes.end(), f);
        if (it == fuentes.end())
            it = fuentes.insert(fuentes.end(), f);
        const quint8 cual = quint8(it - fuentes.begin());
        const QList<quint32> indices = g.glyphIndexes();
        const QList<QPointF> sitios = g.positions();
        for (qsizetype i = 0; i < indices.size(); ++i)
            todos.push_back({sitios[i], indices[i], cual});
    }
    std::stable_sort(todos.begin(), todos.end(),
                     [](const Glifo& a, const Glifo& b) { return a.sitio.x() < b.sitio.x(); });
    // Should a glyph be missing elsewhere than at the end, the last one would sit at
    // another cell's edge.
    if (total > 0 &&
        std::abs(todos.back().sitio.x() - linea.cursorToX(linea.textStart() + int(total) - 1)) > 0.5)
        return std::nullopt;
    return todos;
}

// The slow road: the glyph runs Qt lays out for cells [desde, hasta) of the line.
void dibujarTramos(QPainter& pintor, const QTextLine& linea, const QPointF& origen, int desde, int hasta) {
    const QList<QGlyphRun> tramos = linea.glyphRuns(linea.textStart() + desde, hasta - desde);
    for (const QGlyphRun& g : tramos)
        pintor.drawGlyphRun(origen, g);
}

} // namespace

// What drawing a display line again needs, kept from its first use until its
// paragraph is laid out again: the x of each cell's left edge and, where each cell
// is one glyph (always so for text that needs no shaping), the glyphs and their
// places in character order. Qt hands out the glyphs of a stretch of characters,
// or the x of a character, only by walking the line's items again; a keystroke's
// repaint takes slices of these instead.
struct TControlTexto::Linea {
    bool listo = false;
    bool porCelda = false;
    int conGlifo = 0;           // porCelda: the cells before the blanks that end a wrapped line
    std::vector<qreal> x;       // cells + 1 edges, layout coordinates
    QList<quint32> glifos;      // porCelda: the glyph of each cell
    QList<QPointF> sitios;      // and its place
    std::vector<quint8> fuente; // and its face, an index into fuentes
    std::vector<QRawFont> fuentes;
    mutable QGlyphRun trozo; // a slice of the above, drawn and drawn again
    mutable int fuenteTrozo = -1;
};

struct TControlTexto::Parrafo {
    int inicio = 0;      // first cell
    int largo = 0;       // characters (the break after it is not counted)
    int inicioTexto = 0; // 0-based index of its first character in textoEjercicio
    QTextLayout disposicion;
    qreal y = 0; // top, in document coordinates (margin excluded)
    qreal alto = 0;
    bool sucio = true;                                // waits for a layout
    mutable std::vector<TControlTexto::Linea> lineas; // one per display line, filled on first use
};

TControlTexto::TControlTexto(QWidget* padre) : QAbstractScrollArea(padre) {
    static const bool fabricaInstalada = (QAccessible::installFactory(&TAccesibleTexto::fabrica), true);
    (void)fabricaInstalada;
    familia_ = font().family();
    figurasControl_ = muestraFigurasDeControl(familia_);
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // one that came and went would change the wrap width
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
}

TControlTexto::~TControlTexto() = default;

QFont TControlTexto::fuenteDe(const TAtributos& a) const {
    QFont f(familia_);
    f.setPointSize(tamaEfectivo(a.tama));
    f.setBold(a.negrita);
    f.setItalic(a.cursiva);
    // Latin text needs no shaping; without it a cell is always one glyph, so a colour
    // run never splits a ligature, and a long paragraph lays out faster.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void TControlTexto::limpiar() {
    QString antes;
    if (QAccessible::isActive())
        antes = textoVisible();
    celdas_.clear();
    atributos_.clear();
    parrafos_.clear();
    texto_.clear();
    marcaInicial_ = TAtributos();
    cursor_ = 0;
    disposicionSucia_ = true;
    altoTotal_ = 0;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive() && !antes.isEmpty()) {
        QAccessibleTextRemoveEvent ev(this, 0, antes);
        QAccessible::updateAccessibility(&ev);
    }
}

void TControlTexto::agregarUnParrafo(const char* datos, std::size_t n, const TAtributos& a) {
    if (!parrafos_.empty()) {
        celdas_.push_back('\n');
        atributos_.push_back(a);
    } else {
        marcaInicial_ = a;
    }
    auto p = std::make_unique<Parrafo>();
    p->inicio = int(celdas_.size());
    p->largo = int(n);
    p->inicioTexto = int(texto_.size());
    celdas_.append(datos, n);
    atributos_.insert(atributos_.end(), n, a);
    texto_.append(datos, n);
    texto_ += "\r\n";

    QString visible(qsizetype(n), Qt::Uninitialized);
    QChar* d = visible.data();
    for (std::size_t i = 0; i < n; ++i)
        d[i] = mostrado(static_cast<unsigned char>(datos[i]), figurasControl_);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->disposicion.setTextOption(opcion);
    p->disposicion.setCacheEnabled(true); // keeps the glyphs, so a repaint never shapes the paragraph again
    p->disposicion.setText(visible);
    parrafos_.push_back(std::move(p));
}

void TControlTexto::agregarParrafo(const std::string& texto, const TAtributos& a) {
    const int antes = longitud();
    const bool habiaTexto = !parrafos_.empty();
    // CR LF and a lone CR break a paragraph as a line feed does: a CR left in the
    // text would read as a line end in textoEjercicio.
    std::size_t desde = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        if (c != '\n' && c != '\r')
            continue;
        agregarUnParrafo(texto.data() + desde, i - desde, a);
        if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            ++i;
        desde = i + 1;
    }
    agregarUnParrafo(texto.data() + desde, texto.size() - desde, a);
    disposicionSucia_ = true;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent ev(this, habiaTexto ? antes : 0, textoVisible(antes, longitud()));
        QAccessible::updateAccessibility(&ev);
    }
}

unsigned char TControlTexto::caracter(int celda) const {
    if (celda < 0 || celda >= longitud())
        return 0;
    return static_cast<unsigned char>(celdas_[std::size_t(celda)]);
}

const TAtributos& TControlTexto::atributos(int celda) const {
    static const TAtributos ninguno;
    if (celda < 0 || celda >= longitud())
        return ninguno;
    return atributos_[std::size_t(celda)];
}

int TControlTexto::parrafoDeCelda(int celda) const {
    auto it = std::upper_bound(parrafos_.begin(), parrafos_.end(), celda,
                               [](int c, const std::unique_ptr<Parrafo>& p) { return c < p->inicio; });
    return std::max(0, int(it - parrafos_.begin()) - 1);
}

int TControlTexto::celdaDePosicion(int posicion) const {
    const long i = long(posicion) - 1;
    if (i < 0 || i >= long(texto_.size()))
        return -1;
    auto it = std::upper_bound(parrafos_.begin(), parrafos_.end(), i,
                               [](long x, const std::unique_ptr<Parrafo>& p) { return x < p->inicioTexto; });
    const Parrafo& p = **(it - 1);
    const long desp = i - p.inicioTexto;
    return desp < p.largo ? p.inicio + int(desp) : -1;
}

inline void TControlTexto::marcarSucio(int k, int celda) {
    parrafos_[std::size_t(k)]->sucio = true;
    const Parrafo& p = *parrafos_[std::size_t(k)];
    if (celda == p.inicio + p.largo && k + 1 < int(parrafos_.size()))
        parrafos_[std::size_t(k + 1)]->sucio = true; // a break cell sets the height of an empty neighbour
    disposicionSucia_ = true;
}

void TControlTexto::ponerAtributos(int celda, const TAtributos& a) {
    if (celda < 0 || celda >= longitud())
        return;
    TAtributos& v = atributos_[std::size_t(celda)];
    if (v == a)
        return;
    const bool metrica = !mismaMetrica(v, a);
    v = a;
    const int k = parrafoDeCelda(celda);
    const Parrafo& p = *parrafos_[std::size_t(k)];
    if (metrica) {
        marcarSucio(k, celda);
        viewport()->update();
    } else if (celda < p.inicio + p.largo) {
        if (disposicionSucia_)
            viewport()->update();
        else
            viewport()->update(rectanguloCelda(k, celda - p.inicio).toAlignedRect().adjusted(0, -1, 0, 1));
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent ev(this, QAccessible::TextAttributeChanged);
        QAccessible::updateAccessibility(&ev);
    }
}

void TControlTexto::recorrer(const std::function<void(TAtributos&)>& regla) {
    bool cambio = false;
    const int n = int(parrafos_.size());
    for (int k = 0; k < n; ++k) {
        const Parrafo& p = *parrafos_[std::size_t(k)];
        const int fin = k + 1 < n ? parrafos_[std::size_t(k + 1)]->inicio : longitud();
        for (int c = p.inicio; c < fin; ++c) {
            TAtributos& a = atributos_[std::size_t(c)];
            const TAtributos antes = a;
            regla(a);
            if (a == antes)
                continue;
            cambio = true;
            if (!mismaMetrica(a, antes))
                marcarSucio(k, c);
        }
    }
    if (!cambio)
        return;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent ev(this, QAccessible::TextAttributeChanged);
        QAccessible::updateAccessibility(&ev);
    }
}

void TControlTexto::ponerCursor(int celda) {
    celda = std::clamp(celda, 0, longitud());
    if (celda == cursor_)
        return;
    actualizarCursor();
    cursor_ = celda;
    actualizarCursor();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent ev(this, cursor_);
        QAccessible::updateAccessibility(&ev);
    }
}

void TControlTexto::actualizarCursor() {
    if (!hasFocus() || parrafos_.empty())
        return;
    if (disposicionSucia_) {
        viewport()->update();
        return;
    }
    const int k = parrafoDeCelda(cursor_);
    const int desp = std::min(cursor_ - parrafos_[std::size_t(k)]->inicio, parrafos_[std::size_t(k)]->largo);
    viewport()->update(rectanguloCelda(k, desp).toAlignedRect().adjusted(0, -1, 0, 1));
}

void TControlTexto::ponerFondo(TColor c) {
    if (c == fondo_)
        return;
    fondo_ = c;
    viewport()->update();
}

void TControlTexto::ponerFamilia(const QString& familia) {
    if (familia == familia_)
        return;
    familia_ = familia;
    const bool figuras = muestraFigurasDeControl(familia_);
    const bool rehacer = figuras != figurasControl_;
    figurasControl_ = figuras;
    for (auto& p : parrafos_) {
        p->sucio = true;
        if (rehacer)
            p->disposicion.setText(textoVisible(p->inicio, p->inicio + p->largo));
    }
    disposicionSucia_ = true;
    viewport()->update();
}

// ---------------------------------------------------------------- layout

qreal TControlTexto::anchuraLinea() const { return std::max<qreal>(viewport()->width() - 2 * margen, 8); }

TAtributos TControlTexto::marcaDe(int k) const {
    const Parrafo& p = *parrafos_[std::size_t(k)];
    if (p.largo > 0)
        return atributos_[std::size_t(p.inicio)];
    if (k > 0)
        return atributos_[std::size_t(p.inicio - 1)]; // the break that opened it
    if (parrafos_.size() > 1)
        return atributos_[std::size_t(p.inicio)]; // the break that closes it
    return marcaInicial_;
}

void TControlTexto::disponer(int k, qreal anchura) {
    Parrafo& p = *parrafos_[std::size_t(k)];
    const TAtributos base = marcaDe(k);
    QTextLayout& d = p.disposicion;
    d.setFont(fuenteDe(base));
    // Empty formats cut the paragraph into short items: Qt measures a position by
    // walking back to the start of its item, so with one item per 10,000-character
    // paragraph every x of a character near its end would cost thousands of steps.
    QList<QTextLayout::FormatRange> formatos;
    for (int i = 0; i < p.largo; i += tramoMaximo) {
        QTextLayout::FormatRange r;
        r.start = i;
        r.length = std::min(tramoMaximo, p.largo - i);
        formatos.append(r);
    }
    // Only runs whose metrics differ from the paragraph's font need a font.
    for (int i = 0; i < p.largo;) {
        const TAtributos& a = atributos_[std::size_t(p.inicio + i)];
        int j = i + 1;
        while (j < p.largo && mismaMetrica(atributos_[std::size_t(p.inicio + j)], a))
            ++j;
        if (!mismaMetrica(a, base)) {
            QTextLayout::FormatRange r;
            r.start = i;
            r.length = j - i;
            r.format.setFont(fuenteDe(a));
            formatos.append(r);
        }
        i = j;
    }
    d.setFormats(formatos);
    d.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine l = d.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(anchura);
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    d.endLayout();
    p.alto = y;
    p.sucio = false;
    p.lineas.clear();
    p.lineas.resize(std::size_t(d.lineCount()));
}

const TControlTexto::Linea& TControlTexto::lineaLista(const Parrafo& p, const QTextLine& linea) const {
    Linea& c = p.lineas[std::size_t(linea.lineNumber())];
    if (!c.listo) {
        llenarLinea(c, p, linea);
        c.listo = true;
    }
    return c;
}

void TControlTexto::llenarLinea(Linea& c, const Parrafo& p, const QTextLine& linea) const {
    const int inicio = linea.textStart();
    const int n = std::max(0, std::min(inicio + linea.textLength(), p.largo) - inicio);
    int blancos = 0;
    while (blancos < n && celdas_[std::size_t(p.inicio + inicio + n - 1 - blancos)] == ' ')
        ++blancos;
    const QList<QGlyphRun> tramos = n > 0 ? linea.glyphRuns(inicio, n) : QList<QGlyphRun>();
    const std::optional<std::vector<Glifo>> glifos = glifosPorCelda(linea, tramos, n, blancos, c.fuentes);
    c.porCelda = glifos.has_value();
    c.x.resize(std::size_t(n) + 1);
    // Each cell one glyph: the glyphs in the order of their places are the cells' in
    // order, and each one's place is its cell's left edge. Qt measures the rest.
    int medidas = 0;
    if (glifos) {
        const int total = int(glifos->size());
        c.conGlifo = total;
        c.glifos.resize(total);
        c.sitios.resize(total);
        c.fuente.resize(std::size_t(total));
        for (int i = 0; i < total; ++i) {
            const Glifo& g = (*glifos)[std::size_t(i)];
            c.glifos[i] = g.indice;
            c.sitios[i] = g.sitio;
            c.fuente[std::size_t(i)] = g.fuente;
            c.x[std::size_t(i)] = g.sitio.x();
        }
        medidas = total;
    }
    for (int i = medidas; i <= n; ++i)
        c.x[std::size_t(i)] = linea.cursorToX(inicio + i);
}

void TControlTexto::asegurarDisposicion() {
    const qreal anchura = anchuraLinea();
    const bool todo = anchura != anchuraDispuesta_;
    if (!disposicionSucia_ && !todo)
        return;
    qreal y = 0;
    for (std::size_t k = 0; k < parrafos_.size(); ++k) {
        Parrafo& p = *parrafos_[k];
        if (todo || p.sucio)
            disponer(int(k), anchura);
        p.y = y;
        y += p.alto;
    }
    altoTotal_ = y;
    anchuraDispuesta_ = anchura;
    disposicionSucia_ = false;
    actualizarBarra();
}

void TControlTexto::actualizarBarra() {
    QScrollBar* barra = verticalScrollBar();
    const int alto = viewport()->height();
    barra->setPageStep(std::max(1, alto));
    barra->setSingleStep(std::max(1, QFontMetrics(fuenteDe(TAtributos())).height()));
    barra->setRange(0, std::max(0, int(std::ceil(altoTotal_ + 2 * margen)) - alto));
}

QRectF TControlTexto::rectanguloLinea(int k, int desp) {
    asegurarDisposicion();
    const Parrafo& p = *parrafos_[std::size_t(k)];
    const QTextLine l = lineaDe(p.disposicion, std::min(desp, p.largo));
    const qreal arriba = margen + p.y - verticalScrollBar()->value();
    if (!l.isValid())
        return QRectF(0, arriba, viewport()->width(), p.alto);
    return QRectF(0, arriba + l.y(), viewport()->width(), l.height());
}

QRectF TControlTexto::rectanguloCelda(int k, int desp) {
    asegurarDisposicion();
    const Parrafo& p = *parrafos_[std::size_t(k)];
    desp = std::min(desp, p.largo);
    QTextLine l = p.disposicion.lineForTextPosition(desp);
    if (!l.isValid())
        return rectanguloLinea(k, desp);
    const qreal arriba = margen + p.y - verticalScrollBar()->value();
    const Linea& c = lineaLista(p, l);
    const int i = std::clamp(desp - l.textStart(), 0, int(c.x.size()) - 1);
    const qreal x1 = margen + c.x[std::size_t(i)];
    const qreal x2 = i + 1 < int(c.x.size()) ? margen + c.x[std::size_t(i) + 1] : x1;
    const qreal holgura = l.height();
    return QRectF(std::min(x1, x2) - holgura, arriba + l.y(), std::abs(x2 - x1) + 2 * holgura, l.height());
}

void TControlTexto::asegurarVisible(int celda) {
    // A cell outside the text (such as -1 for a line end) leaves the view where it is.
    if (parrafos_.empty() || celda < 0 || celda > longitud())
        return;
    const int k = parrafoDeCelda(celda);
    const QRectF r = rectanguloLinea(k, celda - parrafos_[std::size_t(k)]->inicio);
    QScrollBar* barra = verticalScrollBar();
    const int alto = viewport()->height();
    if (r.top() < 0)
        barra->setValue(barra->value() + int(std::floor(r.top() - margen)));
    else if (r.bottom() > alto)
        barra->setValue(barra->value() + int(std::ceil(r.bottom() + margen - alto)));
}

// ---------------------------------------------------------------- painting

inline void TControlTexto::dibujarCeldas(QPainter& pintor, const Linea& c, const QPointF& origen, int desde,
                                         int hasta) {
    // Blanks that end a wrapped line have no glyph.
    hasta = std::min(hasta, c.conGlifo);
    // One slice per face.
    for (int k = desde; k < hasta;) {
        const int f = c.fuente[std::size_t(k)];
        int m = k + 1;
        while (m < hasta && c.fuente[std::size_t(m)] == f)
            ++m;
        if (c.fuenteTrozo != f) {
            c.trozo.setRawFont(c.fuentes[std::size_t(f)]);
            c.fuenteTrozo = f;
        }
        c.trozo.setRawData(c.glifos.constData() + k, c.sitios.constData() + k, m - k);
        pintor.drawGlyphRun(origen, c.trozo);
        k = m;
    }
}

void TControlTexto::dibujarLinea(QPainter& pintor, const Parrafo& p, const QTextLine& linea,
                                 const QPointF& origen, const QRect& zona) const {
    const Linea& c = lineaLista(p, linea);
    const int n = int(c.x.size()) - 1;
    // A keystroke repaints a few cells, not the whole line: only the characters
    // under the zone are drawn, with a few on each side whose ink may reach into it.
    // The positions still come from the whole line, so the pixels are the same.
    constexpr int vecinos = 3;
    const qreal izquierda = zona.left() - origen.x(), derecha = zona.right() + 1 - origen.x();
    const auto bordes = c.x.begin();
    const int desde =
        std::max(0, int(std::upper_bound(bordes, bordes + n, izquierda) - bordes) - 1 - vecinos);
    const int hasta = std::min(n, int(std::lower_bound(bordes, bordes + n, derecha) - bordes) + vecinos);
    const TAtributos* at = atributos_.data() + p.inicio + linea.textStart();
    QFontMetricsF fm(font());
    const TAtributos* medidas = nullptr; // whose metrics fm holds
    // One glyph run per stretch of equal colour and decoration: the positions come
    // from the paragraph's layout, so alternating colours cost no layout at all.
    for (int i = desde; i < hasta;) {
        const TAtributos& a = at[i];
        const bool decorado = a.subrayado || a.tachado;
        int j = i + 1;
        while (j < hasta && mismoDibujo(at[j], a) && (!decorado || mismaMetrica(at[j], a)))
            ++j;
        const QColor color = aQColor(a.color);
        pintor.setPen(color);
        if (c.porCelda)
            dibujarCeldas(pintor, c, origen, i, j);
        else
            dibujarTramos(pintor, linea, origen, i, j);
        // The lines are drawn here rather than by the glyph runs, which leave out
        // blanks: an underlined space (a typed space) must show its line too.
        if (decorado) {
            if (!medidas || !mismaMetrica(*medidas, a)) {
                fm = QFontMetricsF(fuenteDe(a));
                medidas = &a;
            }
            const qreal x1 = origen.x() + c.x[std::size_t(i)], x2 = origen.x() + c.x[std::size_t(j)];
            const qreal base = origen.y() + linea.y() + linea.ascent();
            const qreal grosor = std::max<qreal>(1, fm.lineWidth());
            if (a.subrayado)
                pintor.fillRect(QRectF(x1, base + fm.underlinePos(), x2 - x1, grosor), color);
            if (a.tachado)
                pintor.fillRect(QRectF(x1, base - fm.strikeOutPos(), x2 - x1, grosor), color);
        }
        i = j;
    }
}

void TControlTexto::paintEvent(QPaintEvent* e) {
    pintando_ = true;
    asegurarDisposicion(); // may move the bar: see scrollContentsBy
    pintando_ = false;
    QPainter pintor(viewport());
    const QRect zona = e->rect();
    const QRegion& region = e->region();
    for (const QRect& r : region)
        pintor.fillRect(r, aQColor(fondo_));
    const qreal arriba = margen - verticalScrollBar()->value(); // document y 0 in the viewport
    // The first paragraph that reaches into the zone.
    auto it = std::upper_bound(parrafos_.begin(), parrafos_.end(), zona.top() - arriba,
                               [](qreal y, const std::unique_ptr<Parrafo>& p) { return y < p->y + p->alto; });
    for (; it != parrafos_.end(); ++it) {
        const Parrafo& p = **it;
        const QPointF origen(margen, arriba + p.y);
        if (origen.y() > zona.bottom())
            break;
        const int lineas = p.disposicion.lineCount();
        for (int i = 0; i < lineas; ++i) {
            const QTextLine l = p.disposicion.lineAt(i);
            const qreal y = origen.y() + l.y();
            if (y + l.height() < zona.top())
                continue;
            if (y > zona.bottom())
                break;
            // A scroll asks for the new line at the bottom and the typed character's
            // patch some lines above: each line draws only what lies under its part.
            const QRect franja(zona.left(), int(std::floor(y)), zona.width(), int(std::ceil(l.height())) + 1);
            const QRect parte = region.rectCount() > 1 ? (region & franja).boundingRect() : zona;
            if (!parte.isEmpty())
                dibujarLinea(pintor, p, l, origen, parte);
        }
    }
    if (hasFocus() && !parrafos_.empty()) {
        const int k = parrafoDeCelda(cursor_);
        const Parrafo& p = *parrafos_[std::size_t(k)];
        const int desp = std::min(cursor_ - p.inicio, p.largo);
        const QTextLine l = lineaDe(p.disposicion, desp);
        if (l.isValid()) {
            const qreal x = margen + l.cursorToX(desp);
            const qreal y = arriba + p.y + l.y();
            const QColor f = aQColor(fondo_);
            pintor.setPen(f.lightness() > 128 ? Qt::black : Qt::white);
            pintor.drawLine(QPointF(x, y), QPointF(x, y + l.height() - 1));
        }
    }
}

void TControlTexto::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The layout itself waits for the next paint; the bar's page follows the height now.
    if (anchuraLinea() != anchuraDispuesta_)
        disposicionSucia_ = true;
    else
        actualizarBarra();
    viewport()->update();
}

void TControlTexto::scrollContentsBy(int, int dy) {
    // A layout made inside a paint can shorten the text under the bar; the paint
    // under way already uses the new position, so only a fresh paint is asked for.
    if (pintando_)
        viewport()->update();
    else
        viewport()->scroll(0, dy);
}

// ---------------------------------------------------------------- input

bool TControlTexto::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // Read-only: the keys belong to the window that owns the control (Tab too,
        // which would otherwise move the focus).
        e->ignore();
        return false;
    default: return QAbstractScrollArea::event(e);
    }
}

// A click only gives the focus (which the click focus policy already does); the
// caret and the text stay as they are.
void TControlTexto::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TControlTexto::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void TControlTexto::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void TControlTexto::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void TControlTexto::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    actualizarCursor();
    // After the focus event Qt sends for this change (see anunciar).
    if (!anuncioPendiente_.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { enviarAnuncio(); }, Qt::QueuedConnection);
}

void TControlTexto::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update(); // the caret goes; hasFocus() is already false here
}

void TControlTexto::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    if (focoDelegado_)
        anunciarFoco(); // back from the game with the keyboard on the main window
}

void TControlTexto::ponerFocoDelegado(bool si) {
    if (si == focoDelegado_)
        return;
    focoDelegado_ = si;
    if (si)
        anunciarFoco();
}

void TControlTexto::anunciarFoco() {
    if (!QAccessible::isActive())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!focoAccesible())
                return;
            QAccessibleEvent foco(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&foco);
            QAccessibleTextCursorEvent cursor(this, cursor_);
            QAccessible::updateAccessibility(&cursor);
            enviarAnuncio();
        },
        Qt::QueuedConnection);
}

void TControlTexto::anunciar(const QString& texto) {
    anuncioPendiente_ = texto;
    if (focoAccesible())
        QMetaObject::invokeMethod(
            this, [this] { enviarAnuncio(); }, Qt::QueuedConnection);
}

void TControlTexto::enviarAnuncio() {
    if (anuncioPendiente_.isEmpty() || !focoAccesible())
        return;
    accesible::anunciar(window(), std::exchange(anuncioPendiente_, QString()));
}

// ---------------------------------------------------------------- for screen readers

QString TControlTexto::textoVisible() const { return textoVisible(0, longitud()); }

QString TControlTexto::textoVisible(int desde, int hasta) const {
    desde = std::clamp(desde, 0, longitud());
    hasta = std::clamp(hasta, desde, longitud());
    QString s(hasta - desde, Qt::Uninitialized);
    QChar* d = s.data();
    for (int i = desde; i < hasta; ++i) {
        // A line feed is never a character cell: the paragraphs are split at each one.
        const unsigned char b = static_cast<unsigned char>(celdas_[std::size_t(i)]);
        d[i - desde] = b == '\n' ? QChar(u'\n') : mostrado(b, figurasControl_);
    }
    return s;
}

void TControlTexto::lineaDeCelda(int celda, int* inicio, int* fin) {
    *inicio = *fin = 0;
    if (parrafos_.empty())
        return;
    asegurarDisposicion();
    celda = std::clamp(celda, 0, longitud());
    const int k = parrafoDeCelda(celda);
    const Parrafo& p = *parrafos_[std::size_t(k)];
    const int salto = k + 1 < int(parrafos_.size()) ? 1 : 0; // the break cell ends the paragraph's last line
    const QTextLine l = lineaDe(p.disposicion, std::min(celda - p.inicio, p.largo));
    if (p.largo == 0 || !l.isValid()) {
        *inicio = p.inicio;
        *fin = p.inicio + p.largo + salto;
        return;
    }
    const int final = std::min(l.textStart() + l.textLength(), p.largo);
    *inicio = p.inicio + l.textStart();
    *fin = p.inicio + final + (final >= p.largo ? salto : 0);
}

QRect TControlTexto::rectanguloDeCelda(int celda) {
    if (parrafos_.empty() || celda < 0 || celda > longitud())
        return QRect();
    asegurarDisposicion();
    const int k = parrafoDeCelda(celda);
    const Parrafo& p = *parrafos_[std::size_t(k)];
    const int desp = std::min(celda - p.inicio, p.largo);
    const QTextLine l = lineaDe(p.disposicion, desp);
    if (!l.isValid())
        return QRect();
    const qreal x1 = l.cursorToX(desp);
    const qreal x2 = desp < p.largo ? l.cursorToX(desp + 1) : x1 + 1;
    const qreal y = margen - verticalScrollBar()->value() + p.y + l.y();
    return QRectF(margen + x1, y, std::max<qreal>(1, x2 - x1), l.height()).toAlignedRect();
}

int TControlTexto::celdaEnPunto(const QPoint& punto) {
    if (parrafos_.empty())
        return -1;
    asegurarDisposicion();
    const qreal y = punto.y() - margen + verticalScrollBar()->value();
    auto it = std::upper_bound(parrafos_.begin(), parrafos_.end(), y,
                               [](qreal v, const std::unique_ptr<Parrafo>& p) { return v < p->y + p->alto; });
    if (y < 0 || it == parrafos_.end())
        return -1;
    const Parrafo& p = **it;
    const bool ultimo = it + 1 == parrafos_.end();
    if (p.largo == 0)
        return ultimo ? -1 : p.inicio;
    for (int i = 0; i < p.disposicion.lineCount(); ++i) {
        const QTextLine l = p.disposicion.lineAt(i);
        if (y >= p.y + l.y() + l.height())
            continue;
        const int desp = l.xToCursor(punto.x() - margen, QTextLine::CursorOnCharacter);
        return p.inicio + std::clamp(desp, 0, p.largo - 1);
    }
    return -1;
}

void TControlTexto::tramoDeCelda(int celda, int* inicio, int* fin) const {
    if (celda < 0 || celda >= longitud()) {
        *inicio = *fin = -1;
        return;
    }
    const TAtributos& a = atributos_[std::size_t(celda)];
    int i = celda, f = celda + 1;
    while (i > 0 && atributos_[std::size_t(i - 1)] == a)
        --i;
    while (f < longitud() && atributos_[std::size_t(f)] == a)
        ++f;
    *inicio = i;
    *fin = f;
}
