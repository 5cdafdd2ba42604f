/*
 * Draws a one-page certificate and hands it to escribirPdf, whose result is returned as it comes.
 * The drawing is a callback that lays out a landscape A4 sheet in points: two nested frames first,
 * then rows of centred text at fixed heights from top to bottom.
 */
#include "impresos/Certificado.h"
#include "impresos/Pdf.h"
#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace impresos {

// Worded to follow "ha completado", hence the small letter and no full stop.
QString cursoCompleto() { return QStringLiteral("el curso de mecanografía de Pulsaro (20 lecciones)"); }

bool escribirCertificado(const QString& ruta, const TCertificado& c, QString& error) {
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
    return escribirPdf(
        ruta, QStringLiteral("Certificado de %1").arg(c.nombre), a4, QStringLiteral("el certificado"),
        [&](QPdfWriter&, QPainter& p) {
            // QPageSize gives A4 upright, 595 x 842 points, so the sides are swapped to match the
            // landscape layout.
            const QSizeF tam = QPageSize(QPageSize::A4).size(QPageSize::Point).transposed();
            const QRectF hoja(QPointF(0, 0), tam);
            QPen marco(QColor(0x1f, 0x4e, 0x79));
            marco.setWidthF(3);
            p.setPen(marco);
            p.drawRect(hoja.adjusted(28, 28, -28, -28));
            marco.setWidthF(0.8);
            // The painter holds its own copy of the pen, so the thinner width counts only once it
            // is set again.
            p.setPen(marco);
            p.drawRect(hoja.adjusted(36, 36, -36, -36));
            p.setPen(Qt::black);
            const auto texto = [&](double y, double alto, double puntos, bool negrita, const QString& t) {
                QFont f(QStringLiteral("DejaVu Serif"));
                f.setPointSizeF(puntos);
                f.setBold(negrita);
                p.setFont(f);
                p.drawText(QRectF(60, y, hoja.width() - 120, alto),
                           Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, t);
            };
            const QLocale es(QLocale::Spanish, QLocale::Spain);
            texto(80, 50, 34, true, QStringLiteral("Certificado"));
            texto(150, 30, 15, false, QStringLiteral("Pulsaro certifica que"));
            texto(185, 50, 28, true, c.nombre);
            texto(245, 50, 15, false, QStringLiteral("ha completado %1").arg(c.logro));
            // Both figures go in through one arg call, so a "%" inside a figure is never read as a
            // place to fill.
            texto(300, 40, 15, false,
                  QStringLiteral("con una velocidad de %1 palabras por minuto y un %2 de aciertos.")
                      .arg(c.palabras, c.precision));
            texto(390, 30, 13, false, es.toString(c.fecha, QStringLiteral("d 'de' MMMM 'de' yyyy")));
            if (!c.firma.isEmpty())
                texto(425, 30, 13, false, c.firma);
        },
        error);
}

} // namespace impresos
