#pragma once
// One PDF written whole or not at all, in points (1/72 inch), with Spanish messages:
// what every printed thing of the program shares.
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;
class QPdfWriter;

namespace impresos {

// Draws `dibujar` into a new PDF at `ruta` (replacing what is there, only once it is
// whole). `que` names the thing in messages ("las tarjetas", "el certificado"). False,
// and `error`, when it cannot be written; nothing is left at `ruta` then.
bool escribirPdf(const QString& ruta, const QString& titulo, const QPageLayout& pagina, const QString& que,
                 const std::function<void(QPdfWriter& pdf, QPainter& p)>& dibujar, QString& error);

} // namespace impresos
