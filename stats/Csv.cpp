#include "stats/Csv.h"
#include "core/Codec.h"
#include <QDateTime>
#include <cmath>

namespace csv {

namespace {

const char* const finLinea = "\r\n";

std::string utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

// A figure with a point for decimals, at most `decimales` of them, no trailing zeros.
std::string numero(double x, int decimales) {
    if (!std::isfinite(x))
        return std::string();
    QString t = QString::number(x, 'f', decimales);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return utf8(t);
}

std::string opcional(const std::optional<double>& x, int decimales) {
    return x ? numero(*x, decimales) : std::string();
}

const char* nombreOrigen(historial::TOrigen o) {
    switch (o) {
    case historial::TOrigen::leccion: return "leccion";
    case historial::TOrigen::archivo: return "archivo";
    case historial::TOrigen::debiles: return "practica";
    case historial::TOrigen::prueba: return "prueba";
    }
    return "";
}

} // namespace

std::string campo(const QString& texto) {
    QString t = texto;
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front()))
        t.prepend(QLatin1Char('\''));
    std::string s = utf8(t);
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string r = "\"";
    for (char c : s) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + '"';
}

std::string historial(const std::vector<TFilas>& alumnos, const QTimeZone& zona) {
    std::string r = "alumno,fecha,tipo,ejercicio,leccion,dificultad,aciertos,errores,segundos,"
                    "pulsaciones_por_segundo,puntuacion,superada,palabras_por_minuto,precision";
    r += finLinea;
    for (const TFilas& a : alumnos) {
        const std::string alumno = campo(cp1252::aQString(a.alumno));
        for (const historial::TIntento& i : a.intentos) {
            const QString fecha =
                QDateTime::fromSecsSinceEpoch(i.fecha, zona).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
                numero(double(i.pulsaciones), 4),
                numero(double(i.puntuacion), 4),
                i.superada ? "si" : "no",
                opcional(historial::palabrasPorMinuto(std::int64_t(i.aciertos) + i.errores, i.segundos), 2),
                opcional(historial::precision(i.aciertos, i.errores), 2),
            };
            for (std::size_t k = 0; k < campos.size(); ++k) {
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
