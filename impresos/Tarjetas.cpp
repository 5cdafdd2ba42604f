/*
 * Lays cards out in a grid on A4 sheets. escribirTarjetas hands escribirPdf a function that walks
 * the list, works out each card's cell from its index, opens a page and draws its cutting lines
 * when a sheet begins, and leaves the card's text to `dibujar`. Measures are in points, which
 * holds because escribirPdf sets 72 units an inch.
 */
#include "impresos/Tarjetas.h"
#include "impresos/Pdf.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace impresos {
namespace {

constexpr int columnas = 2;
// Whole division, 8 / 2 = 4 rows. tarjetasPorPagina has to stay a multiple of `columnas`: with 9,
// the ninth card would land in a fifth row, below the sheet.
constexpr int filas = tarjetasPorPagina / columnas;

// One card inside its cell, in the painter's units (1/72 inch: points).
void dibujar(QPainter& p, const QRectF& celda, const TTarjeta& t, const QString& instrucciones) {
    const QRectF r = celda.adjusted(18, 16, -18, -14);
    QFont titulo(QStringLiteral("DejaVu Sans"));
    titulo.setPointSizeF(9);
    titulo.setBold(true);
    QFont etiqueta(QStringLiteral("DejaVu Sans"));
    etiqueta.setPointSizeF(8);
    QFont dato(QStringLiteral("DejaVu Sans"));
    dato.setPointSizeF(13);
    dato.setBold(true);
    QFont clave(QStringLiteral("DejaVu Sans Mono"));
    clave.setPointSizeF(15);
    clave.setBold(true);
    QFont letraPequena(QStringLiteral("DejaVu Sans"));
    letraPequena.setPointSizeF(7.5);

    double y = r.top();
    // Draws one line and moves `y` down by its height plus `despues`, so the order of the calls is
    // the order on the card. drawText takes the baseline, hence the ascent added to the top. A
    // name too wide for the card is cut with an ellipsis.
    const auto linea = [&](const QFont& f, const QString& texto, double despues) {
        p.setFont(f);
        const QFontMetricsF m(f, p.device());
        const QString visto = m.elidedText(texto, Qt::ElideRight, r.width());
        p.drawText(QPointF(r.left(), y + m.ascent()), visto);
        y += m.height() + despues;
    };
    linea(titulo, QStringLiteral("Pulsaro · tarjeta de entrada"), 8);
    linea(etiqueta, QStringLiteral("Nombre"), 0);
    linea(dato, t.nombre, 5);
    linea(etiqueta, QStringLiteral("Contraseña"), 0);
    linea(clave, t.clave, 5);
    // Without a class both lines are left out and the instructions, which start at `y`, move up.
    if (!t.clase.isEmpty()) {
        linea(etiqueta, QStringLiteral("Clase"), 0);
        linea(dato, t.clase, 5);
    }
    p.setFont(letraPequena);
    p.drawText(QRectF(r.left(), y, r.width(), r.bottom() - y),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, instrucciones);
}

} // namespace

QString instruccionesPorOmision() {
    return QStringLiteral(
        "Abre Pulsaro, escribe tu nombre y tu contraseña tal como aparecen aquí (las mayúsculas "
        "dan igual) y pulsa Intro. La primera vez el programa te pedirá una contraseña nueva: "
        "elige una que recuerdes y no se la digas a nadie.");
}

bool escribirTarjetas(const QString& ruta, const std::vector<TTarjeta>& tarjetas,
                      const QString& instrucciones, QString& error) {
    // Zero margins put the painter's origin at the sheet's corner, so the cells divide the whole
    // sheet.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    const QString texto = instrucciones.isEmpty() ? instruccionesPorOmision() : instrucciones;
    return escribirPdf(
        ruta, QStringLiteral("Tarjetas de entrada de Pulsaro"), a4, QStringLiteral("las tarjetas"),
        [&](QPdfWriter& pdf, QPainter& p) {
            const QRectF hoja(QPointF(0, 0), QPageSize(QPageSize::A4).size(QPageSize::Point));
            const double ancho = hoja.width() / columnas, alto = hoja.height() / filas;
            for (std::size_t i = 0; i < tarjetas.size(); ++i) {
                const int enPagina = int(i % tarjetasPorPagina);
                // The writer starts with a page already open, so the first card must not ask for
                // another.
                if (i > 0 && enPagina == 0)
                    pdf.newPage();
                if (enPagina == 0) {
                    // The lines to cut along.
                    QPen corte(QColor(0x80, 0x80, 0x80));
                    corte.setStyle(Qt::DashLine);
                    corte.setWidthF(0.5);
                    p.setPen(corte);
                    for (int c = 1; c < columnas; ++c)
                        p.drawLine(QPointF(c * ancho, 0), QPointF(c * ancho, hoja.height()));
                    for (int f = 1; f < filas; ++f)
                        p.drawLine(QPointF(0, f * alto), QPointF(hoja.width(), f * alto));
                    // Text is drawn with the pen's colour: back to black, or the cards would come
                    // out grey.
                    p.setPen(Qt::black);
                }
                // Card 13 has enPagina 5: column 5 % 2 = 1, row 5 / 2 = 2.
                const QRectF celda((enPagina % columnas) * ancho, (enPagina / columnas) * alto, ancho, alto);
                dibujar(p, celda, tarjetas[i], texto);
            }
        },
        error);
}

} // namespace impresos
