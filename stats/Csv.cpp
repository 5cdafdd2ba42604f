/*
 * Builds the CSV text in memory, one learner after another. Free text passes through campo for
 * quoting, while decimal figures come from cifrasVistas in the locale's form and pass through
 * conPunto; both come out as UTF-8. The caller gets one string and does the writing.
 */
#include "stats/Csv.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace csv {

namespace {

const char* const finLinea = "\r\n";

std::string utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

const char* nombreOrigen(historial::TOrigen o) {
    switch (o) {
    case historial::TOrigen::leccion: return "leccion";
    case historial::TOrigen::archivo: return "archivo";
    case historial::TOrigen::debiles: return "practica";
    case historial::TOrigen::prueba: return "prueba";
    }
    // Reached only by a value outside the listed ones, which leaves the column empty.
    return "";
}

} // namespace

std::string campo(const QString& texto, char separador) {
    QString t = texto;
    // The apostrophe goes in before the quoting test, so =1,2 ends as "'=1,2" with its quotes. A
    // negative number passed here would get one too.
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front()))
        t.prepend(QLatin1Char('\''));
    std::string s = utf8(t);
    // Searching bytes is right for an ASCII separator: in UTF-8 the bytes of a longer character
    // are all 0x80 or above.
    if (s.find_first_of("\"\r\n") == std::string::npos && s.find(separador) == std::string::npos)
        return s;
    std::string r = "\"";
    for (char c : s) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + '"';
}

// A figure as the windows show it, with a point for decimals whatever the locale.
std::string conPunto(QString cifra) {
    // These figures are joined without quotes, so a decimal comma left in 8,18 would split it over
    // two columns.
    const QString coma = QLocale().decimalPoint();
    if (coma != QLatin1String("."))
        cifra.replace(coma, QStringLiteral("."));
    return utf8(cifra);
}

std::string historial(const std::vector<TFilas>& alumnos, const QTimeZone& zona) {
    std::string r = "alumno,fecha,tipo,ejercicio,leccion,dificultad,aciertos,errores,segundos,"
                    "pulsaciones_por_segundo,puntuacion,superada,palabras_por_minuto,precision,teclado";
    r += finLinea;
    for (const TFilas& a : alumnos) {
        const std::string alumno = campo(cp1252::aQString(a.alumno));
        for (const historial::TIntento& i : a.intentos) {
            const QString fecha =
                QDateTime::fromSecsSinceEpoch(i.fecha, zona).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The figures the windows show, with a point for the spreadsheet.
            const historial::TCifrasVistas vistas = historial::cifrasVistas(i);
            // The order must match the 15 names in the header; vistas.aciertos is the percentage
            // under "precision". A figure that does not exist stays as an empty field, so later
            // columns keep their place.
            const std::vector<std::string> campos = {
                alumno,
                utf8(fecha),
                nombreOrigen(i.origen),
                campo(historial::nombreEjercicio(i)),
                std::to_string(i.leccion),
                std::to_string(i.dificultad),
                std::to_string(i.aciertos),
                std::to_string(i.errores),
                std::to_string(i.segundos),
                conPunto(vistas.pulsaciones),
                conPunto(vistas.puntuacion),
                i.superada ? "si" : "no",
                conPunto(vistas.palabras),
                conPunto(vistas.aciertos),
                teclas::nombreXkb(i.teclado),
            };
            for (std::size_t k = 0; k < campos.size(); ++k) {
                // The same comma that campo takes by default; changing one alone would leave
                // fields unquoted that hold the new separator.
                if (k)
                    r += ',';
                r += campos[k];
            }
            r += finLinea;
        }
    }
    return r;
}

} // namespace csv
