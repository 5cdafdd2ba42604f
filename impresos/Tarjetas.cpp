#include "impresos/Tarjetas.h"
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace impresos {
namespace {

constexpr int columnas = 2;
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
    if (!t.clase.isEmpty()) {
        linea(etiqueta, QStringLiteral("Clase"), 0);
        linea(dato, t.clase, 5);
    }
    p.setFont(letraPequena);
    p.drawText(QRectF(r.left(), y, r.width(), r.bottom() - y), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               instrucciones);
}

} // namespace

QString instruccionesPorOmision() {
    return QStringLiteral("Abre Pulsaro, escribe tu nombre y tu contraseña tal como aparecen aquí (las mayúsculas "
                          "dan igual) y pulsa Intro. La primera vez el programa te pedirá una contraseña nueva: "
                          "elige una que recuerdes y no se la digas a nadie.");
}

bool escribirTarjetas(const QString& ruta, const std::vector<TTarjeta>& tarjetas, const QString& instrucciones,
                      QString& error) {
    // Written whole or not at all: a half-written file must not be printed.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("No se pueden escribir las tarjetas en «%1»: %2.").arg(ruta, archivo.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&archivo);
        pdf.setTitle(QStringLiteral("Tarjetas de entrada de Pulsaro"));
        pdf.setCreator(QStringLiteral("Pulsaro"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(72); // one unit a point
        QPainter p;
        if (!p.begin(&pdf)) {
            archivo.cancelWriting();
            error = QStringLiteral("No se pueden dibujar las tarjetas en «%1».").arg(ruta);
            return false;
        }
        const QRectF hoja(QPointF(0, 0), QPageSize(QPageSize::A4).size(QPageSize::Point));
        const double ancho = hoja.width() / columnas, alto = hoja.height() / filas;
        for (std::size_t i = 0; i < tarjetas.size(); ++i) {
            const int enPagina = int(i % tarjetasPorPagina);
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
                p.setPen(Qt::black);
            }
            const QRectF celda((enPagina % columnas) * ancho, (enPagina / columnas) * alto, ancho, alto);
            dibujar(p, celda, tarjetas[i], instrucciones.isEmpty() ? instruccionesPorOmision() : instrucciones);
        }
        p.end();
    }
    if (!archivo.commit()) {
        error = QStringLiteral("No se pueden escribir las tarjetas en «%1»: %2.").arg(ruta, archivo.errorString());
        return false;
    }
    return true;
}

} // namespace impresos
