#pragma once
// Login cards for a class a teacher brings in: an A4 PDF with eight cards a page (two
// across, four down, with lines to cut along), each with the learner's name, first
// password and class and the lab's instructions, in Spanish. Drawn with Qt's own PDF
// writer; needs a QGuiApplication (the offscreen platform will do).
#include <QString>
#include <vector>

namespace impresos {

struct TTarjeta {
    QString nombre;
    QString clave;
    QString clase;
};

constexpr int tarjetasPorPagina = 8;

// The instructions a card carries when the lab gives none.
QString instruccionesPorOmision();

// Writes the cards to `ruta` (replacing what is there, once they are whole). False, and
// `error` in Spanish, when the file cannot be written; nothing is left at `ruta` then.
bool escribirTarjetas(const QString& ruta, const std::vector<TTarjeta>& tarjetas,
                      const QString& instrucciones, QString& error);

} // namespace impresos
