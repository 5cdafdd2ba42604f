/*
 * Writes the class report as a portrait A4 PDF: a table with one row per learner, then a chart for
 * each on pages of their own. The column widths are settled once, before anything is drawn, by
 * measuring the texts and passing the minimums to anchosDe. The row and heading lambdas share `y`,
 * the top of the next row, and each call moves it down. escribirPdf supplies the writer and the
 * painter to the drawing callback, and its result is returned.
 */
#include "impresos/Informe.h"
#include "impresos/Pdf.h"
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <array>

namespace impresos {
namespace {

// In points, like every length here, and kept on all four sides, since the page layout itself has
// zero margins.
constexpr double margen = 42;
constexpr double alto = 16;          // a table row
// The chart loop also divides by 2 across and 3 down, so this number cannot change alone.
constexpr int graficosPorPagina = 6; // two across, three down

// Draws one chart inside `r`: the name on top, a framed area, and the series as a line from 0 to
// `maximo`. Pen, brush and font are left changed, so each call sets what it needs.
void graficoDe(QPainter& p, const QRectF& r, const TFilaInforme& f) {
    QFont nombre(QStringLiteral("DejaVu Sans"));
    nombre.setPointSizeF(9);
    nombre.setBold(true);
    QFont letra(QStringLiteral("DejaVu Sans"));
    letra.setPointSizeF(7);
    p.setPen(Qt::black);
    p.setFont(nombre);
    p.drawText(QRectF(r.left(), r.top(), r.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, f.nombre);
    // The strips left free hold the scale figures on the left, the name above and the caption
    // below.
    const QRectF area = r.adjusted(26, 20, -6, -16);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.6));
    p.drawRect(area);
    p.setFont(letra);
    // Must come before the maximum is taken: an empty series has no element to read.
    if (f.serie.empty()) {
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Sin intentos todavía"));
        return;
    }
    // The scale reaches at least 10, so a series of zeros does not divide by zero and a best of 4
    // stays at 40 % of the height.
    const double maximo = std::max(10.0, *std::max_element(f.serie.begin(), f.serie.end()));
    const QLocale l;
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left(), area.top() - 5, 24, 10), Qt::AlignRight | Qt::AlignVCenter,
               l.toString(maximo, 'f', 0));
    p.drawText(QRectF(r.left(), area.bottom() - 5, 24, 10), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("0"));
    p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 12), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("palabras por minuto en %1 intentos").arg(f.serie.size()));
    QPainterPath linea;
    const std::size_t n = f.serie.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Attempts are spread evenly from edge to edge: with five, the second lies a quarter of
        // the way across. A single one goes in the middle, as n - 1 would be zero.
        const double x = area.left() + (n == 1 ? area.width() / 2 : area.width() * double(i) / double(n - 1));
        // Page heights grow downwards, so the value is taken off the bottom: 30 on a scale of 40
        // lies three quarters of the way up.
        const double y = area.bottom() - area.height() * f.serie[i] / maximo;
        if (i == 0)
            linea.moveTo(x, y);
        else
            linea.lineTo(x, y);
    }
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1.2));
    p.setBrush(Qt::NoBrush);
    // A path with one point has no line to stroke, so a lone attempt is drawn as a small circle.
    if (n == 1)
        p.drawEllipse(linea.currentPosition(), 1.5, 1.5);
    else
        p.drawPath(linea);
}

// The columns' widths across the page: each at least as wide as its title and its widest
// figure, the rest of the page shared as the proportions say. A column wider than its share
// takes from those with room to spare, in proportion to that room.
template <std::size_t N>
std::array<double, N> anchosDe(double ancho, const double (&partes)[N],
                               const std::array<double, N>& minimos) {
    // For example, a width of 100 shared 0.5, 0.3, 0.2 with minimums 20, 30, 30 starts as 50, 30,
    // 20. The third lacks 10 and only the first has room, 30, so it gives 10 and the result is 40,
    // 30, 30.
    std::array<double, N> w{};
    double falta = 0, holgura = 0;
    for (std::size_t c = 0; c < N; ++c) {
        w[c] = ancho * partes[c];
        if (minimos[c] > w[c])
            falta += minimos[c] - w[c];
        else
            holgura += w[c] - minimos[c];
    }
    if (falta <= 0)
        return w;
    // Two columns that need 60 each in a width of 100 end at 50 each.
    if (falta > holgura) { // not even the titles fit: everyone their minimum, scaled to the page
        double total = 0;
        for (double m : minimos)
            total += m;
        for (std::size_t c = 0; c < N; ++c)
            w[c] = ancho * minimos[c] / total;
        return w;
    }
    // From here `holgura` is at least `falta`, which is above zero, so the division holds and no
    // column gives up more than its room.
    for (std::size_t c = 0; c < N; ++c) {
        if (minimos[c] > w[c])
            w[c] = minimos[c];
        else
            w[c] -= (w[c] - minimos[c]) * falta / holgura;
    }
    return w;
}

} // namespace

bool escribirInforme(const QString& ruta, const QString& titulo, const std::vector<TFilaInforme>& filas,
                     QString& error) {
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    return escribirPdf(
        ruta, titulo, a4, QStringLiteral("el informe de la clase"),
        [&](QPdfWriter& pdf, QPainter& p) {
            const QSizeF hoja = QPageSize(QPageSize::A4).size(QPageSize::Point);
            const double ancho = hoja.width() - 2 * margen;
            QFont cabeza(QStringLiteral("DejaVu Sans"));
            cabeza.setPointSizeF(14);
            cabeza.setBold(true);
            QFont negrita(QStringLiteral("DejaVu Sans"));
            negrita.setPointSizeF(7.5); // the column titles: eight fit across the page
            negrita.setBold(true);
            QFont normal(QStringLiteral("DejaVu Sans"));
            normal.setPointSizeF(8.5);
            // Columns: name, lesson, words per minute, its trend, accuracy, assignments done
            // and late, last activity.
            constexpr int columnas = 8;
            // In the order of `titulos` and `celdas`. The shares add up to 1, which makes the
            // table exactly as wide as `ancho`.
            const double partes[columnas] = {0.24, 0.08, 0.13, 0.11, 0.09, 0.07, 0.11, 0.17};
            const QString titulos[columnas] = {
                QStringLiteral("Alumno"),       QStringLiteral("Lección"),
                QStringLiteral("Palabras/min"), QStringLiteral("Tendencia"),
                QStringLiteral("Aciertos"),     QStringLiteral("Tareas"),
                QStringLiteral("Atrasadas"),    QStringLiteral("Última actividad")};
            // Measured as the page draws them, with 2 points of room each side. The name and
            // the last activity may be cut; every other column keeps its widest figure whole.
            constexpr double aire = 6;
            // A cell's text gets its column's width less 4, so a minimum of the text plus 6 leaves
            // 2 points to spare before it would be cut.
            std::array<double, columnas> minimos{};
            {
                // Inside this block `titulo` is the metrics of the heading font and hides the
                // report's title.
                const QFontMetricsF titulo(negrita, &pdf), cifra(normal, &pdf);
                for (int c = 0; c < columnas; ++c)
                    minimos[c] = titulo.horizontalAdvance(titulos[c]) + aire;
                for (const TFilaInforme& f : filas) {
                    const QString medidas[] = {f.leccion,   f.palabras, f.tendencia,
                                               f.precision, f.tareas,   f.atrasadas};
                    // `medidas` starts at the second column, hence c - 1: column 3 reads
                    // `tendencia`. Columns 0 and 7 are held only to their titles.
                    for (int c = 1; c <= 6; ++c)
                        minimos[c] = std::max(minimos[c], cifra.horizontalAdvance(medidas[c - 1]) + aire);
                }
            }
            const std::array<double, columnas> anchos = anchosDe(ancho, partes, minimos);
            double y = margen;
            // Draws one row at `y` and moves `y` below it. Headings and learners both go through
            // here, so they share the same column edges.
            const auto fila = [&](const QString(&celdas)[columnas], const QFont& f) {
                p.setFont(f);
                const QFontMetricsF medida(f, &pdf);
                double x = margen;
                for (int c = 0; c < columnas; ++c) {
                    const double w = anchos[std::size_t(c)];
                    // A text longer than its column ends in "…" rather than run into the next.
                    p.drawText(QRectF(x + 2, y, w - 4, alto),
                               (c == 0 || c == columnas - 1 ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter,
                               medida.elidedText(celdas[c], Qt::ElideRight, w - 4));
                    x += w;
                }
                p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0.5));
                p.drawLine(QPointF(margen, y + alto), QPointF(margen + ancho, y + alto));
                // Back to black after the grey rule, or the next row's text would come out grey.
                p.setPen(Qt::black);
                y += alto;
            };
            // Takes 48 points in all: 32 for the title and 16 for the row of column titles.
            const auto encabezar = [&] {
                p.setFont(cabeza);
                p.drawText(QRectF(margen, y, ancho, 24), Qt::AlignLeft | Qt::AlignVCenter, titulo);
                y += 32;
                fila(titulos, negrita);
            };
            encabezar();
            for (const TFilaInforme& f : filas) {
                // Checked before drawing, so no row enters the bottom margin. On a page 842 high
                // the rows start at 90 and must end by 800, which gives 44 learners a page.
                if (y + alto > hoja.height() - margen) {
                    pdf.newPage();
                    y = margen;
                    encabezar();
                }
                const QString celdas[columnas] = {f.nombre,    f.leccion, f.palabras,  f.tendencia,
                                                  f.precision, f.tareas,  f.atrasadas, f.ultima};
                fila(celdas, normal);
            }
            // Each learner's chart, six a page.
            const double celdaAncho = ancho / 2, celdaAlto = (hoja.height() - 2 * margen) / 3;
            // With no learners the report is just the title and the headings, as this loop adds no
            // page.
            for (std::size_t i = 0; i < filas.size(); ++i) {
                const int enPagina = int(i % graficosPorPagina);
                // True for the first chart too, so the charts never share a page with the table.
                if (enPagina == 0)
                    pdf.newPage();
                // The remainder picks the column and the quotient the row: the tenth learner has
                // `i` 9, so `enPagina` 3, the right-hand chart of the middle row on the second
                // chart page. The 12 and 18 taken off keep neighbours apart.
                const QRectF r(margen + (enPagina % 2) * celdaAncho, margen + (enPagina / 2) * celdaAlto,
                               celdaAncho - 12, celdaAlto - 18);
                graficoDe(p, r, filas[i]);
            }
        },
        error);
}

} // namespace impresos
