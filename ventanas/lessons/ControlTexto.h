#pragma once
// The exercise text: a read-only rich-text view of our own over an array of
// (CP-1252 character, attributes), one QTextLayout per paragraph. A keystroke
// changes one character's colour, so the view repaints only that character's line
// and lays nothing out again; the whole text is laid out again only when a size or
// a style changes, when the width changes, or when the text itself changes.
#include "core/Tipos.h"
#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTextLayout;
class QTextLine;

// One character's look.
struct TAtributos {
    TColor color = 0; // 0x00BBGGRR
    int tama = 0;     // points; <= 0 shows at the control's default size
    bool negrita = false, cursiva = false, subrayado = false, tachado = false;
    bool operator==(const TAtributos& o) const {
        return color == o.color && tama == o.tama && negrita == o.negrita && cursiva == o.cursiva &&
               subrayado == o.subrayado && tachado == o.tachado;
    }
    bool operator!=(const TAtributos& o) const { return !(*this == o); }
};

// Shows the exercise text with per-character colour, size and style, word-wrapped, with a caret.
class TControlTexto : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int tamaPorDefecto = 10; // points, for characters whose size is <= 0

    explicit TControlTexto(QWidget* padre = nullptr);
    ~TControlTexto() override;

    void limpiar();
    // Starts a new paragraph holding the text; a line feed (or CR LF, or a lone CR)
    // inside it starts a further one. An empty text adds an empty line.
    void agregarParrafo(const std::string& textoCp1252, const TAtributos& a);

    // Cells: the characters, plus one cell ('\n') per break between two paragraphs.
    int longitud() const { return int(celdas_.size()); }
    unsigned char caracter(int celda) const;
    const TAtributos& atributos(int celda) const;
    void ponerAtributos(int celda, const TAtributos& a);

    // Each paragraph followed by CR LF, the last one too. Built when the text changes,
    // so reading it at every keystroke costs nothing.
    const std::string& textoEjercicio() const { return texto_; }
    // 1-based position in textoEjercicio -> cell, or -1 for a CR, an LF or a place outside.
    int celdaDePosicion(int posicion) const;

    int cursor() const { return cursor_; }
    void ponerCursor(int celda);

    // Applies the rule to every cell's attributes, first to last, in one batch:
    // the caret stays, and the text is laid out again at most once.
    void recorrer(const std::function<void(TAtributos&)>& regla);

    void ponerFondo(TColor c);
    TColor fondo() const { return fondo_; }

    void asegurarVisible(int celda);
    void ponerFamilia(const QString& familia);
    QString familia() const { return familia_; }

    // --- for the accessibility interface ---
    // The main window holds the keyboard on the text's behalf (every keystroke of an
    // exercise passes there): while that is so and the text is shown, assistive
    // technology is told the text is the focus, so a screen reader follows its caret.
    void ponerFocoDelegado(bool si);
    // Has the screen reader say the text, after it has heard of this text as its focus:
    // at once (after the events of the change in progress) while the text is the focus,
    // else right after the focus event that makes it so, so that the reader's own
    // reading of the newly focused text does not cut it short. A newer text replaces
    // one still waiting.
    void anunciar(const QString& texto);
    bool focoAccesible() const { return hasFocus() || (focoDelegado_ && isVisible()); }
    // The text as shown: one UTF-16 unit per cell, '\n' for a break, placeholders for control bytes.
    QString textoVisible() const;
    QString textoVisible(int desde, int hasta) const;
    // The cells [inicio, fin) of the display line that holds the cell.
    void lineaDeCelda(int celda, int* inicio, int* fin);
    // The cell's rectangle in viewport coordinates (empty when there is none).
    QRect rectanguloDeCelda(int celda);
    // The cell under a viewport point, or -1.
    int celdaEnPunto(const QPoint& p);
    // The run of equal attributes around the cell: [inicio, fin).
    void tramoDeCelda(int celda, int* inicio, int* fin) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Linea;
    struct Parrafo;

    int parrafoDeCelda(int celda) const; // the paragraph whose characters or end hold the cell
    void agregarUnParrafo(const char* datos, std::size_t n, const TAtributos& a);
    void disponer(int parrafo, qreal anchura);
    void asegurarDisposicion();
    void actualizarBarra();
    qreal anchuraLinea() const;
    QRectF rectanguloLinea(int parrafo, int desplazamiento); // viewport coordinates
    // The stretch of one character on its line, widened by the line's height on each
    // side so that a glyph's ink beyond its advance is covered too.
    QRectF rectanguloCelda(int parrafo, int desplazamiento); // viewport coordinates
    // The paragraph k waits for a layout: the cell's metrics changed.
    void marcarSucio(int k, int celda);
    // The line's cache, filled on its first use by llenarLinea: the x of each cell's
    // edge and, where each cell is one glyph, the glyphs to draw.
    const Linea& lineaLista(const Parrafo& p, const QTextLine& linea) const;
    void llenarLinea(Linea& c, const Parrafo& p, const QTextLine& linea) const;
    void dibujarLinea(QPainter& pintor, const Parrafo& p, const QTextLine& linea, const QPointF& origen,
                      const QRect& zona) const;
    // The fast road: slices of the glyphs the line keeps, cells [desde, hasta).
    static void dibujarCeldas(QPainter& pintor, const Linea& c, const QPointF& origen, int desde, int hasta);
    void actualizarCursor();
    TAtributos marcaDe(int parrafo) const;
    QFont fuenteDe(const TAtributos& a) const;

    std::string celdas_;                // CP-1252 bytes, '\n' for a break cell
    std::vector<TAtributos> atributos_; // one per cell
    std::vector<std::unique_ptr<Parrafo>> parrafos_;
    std::string texto_;       // textoEjercicio
    TAtributos marcaInicial_; // look of a first paragraph that has no character
    int cursor_ = 0;
    TColor fondo_ = clBlanco;
    QString familia_;
    // Tells assistive technology the text has the focus, after the events of the
    // change in progress (the main window's own focus event comes first).
    void anunciarFoco();
    bool focoDelegado_ = false;
    QString anuncioPendiente_; // waits for the focus event (see anunciar)
    void enviarAnuncio();
    bool figurasControl_ = false;   // the typeface shows the Control Pictures
    bool disposicionSucia_ = false; // some paragraph waits for its layout
    bool pintando_ = false;
    qreal altoTotal_ = 0;
    qreal anchuraDispuesta_ = -1;
};
