/*
 * Opens a temporary save file, lets the caller's function paint into it as a PDF, and puts it in
 * place of `ruta` when commit succeeds.
 */
#include "impresos/Pdf.h"
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace impresos {

bool escribirPdf(const QString& ruta, const QString& titulo, const QPageLayout& pagina, const QString& que,
                 const std::function<void(QPdfWriter& pdf, QPainter& p)>& dibujar, QString& error) {
    // Written whole or not at all: a half-written file must not be printed.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        error =
            QStringLiteral("Pulsaro no puede escribir %1 en «%2»: %3.").arg(que, ruta, archivo.errorString());
        return false;
    }
    {
        // This inner block ends before the commit, so the painter and then the writer are
        // destroyed, and all their output has gone into `archivo`, by the time the file takes its
        // final name.
        QPdfWriter pdf(&archivo);
        pdf.setTitle(titulo);
        pdf.setCreator(QStringLiteral("Pulsaro"));
        pdf.setPageLayout(pagina);
        pdf.setResolution(72); // one unit a point
        QPainter p;
        if (!p.begin(&pdf)) {
            archivo.cancelWriting();
            error = QStringLiteral("Pulsaro no puede dibujar %1 en «%2».").arg(que, ruta);
            return false;
        }
        dibujar(pdf, p);
        p.end();
    }
    if (!archivo.commit()) {
        error =
            QStringLiteral("Pulsaro no puede escribir %1 en «%2»: %3.").arg(que, ruta, archivo.errorString());
        return false;
    }
    return true;
}

} // namespace impresos
