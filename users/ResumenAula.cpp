/*
 * Turns the stored value rows of a class into one summary for each learner, and those summaries
 * into a CSV table. resumir groups the rows by learner and key, leaves the decoding of values to
 * usuarios, and sorts the result with antes; resumirClase does the same without the teacher's own
 * rows. csv keeps the order it is given and takes its number of lesson columns from ultimaLeccion.
 */
#include "users/ResumenAula.h"
#include "core/Codec.h"
#include "stats/Csv.h"
#include "users/Usuarios.h"
#include <QCollator>
#include <QDateTime>
#include <algorithm>

namespace resumenaula {

std::vector<TAlumno> resumir(const std::vector<almacen::TFilaAula>& filas) {
    // The values of each key of each learner ("" is the learner's own key).
    std::map<std::string, std::map<std::string, std::vector<almacen::TValor>>> claves;
    // The latest change among all of a learner's rows, whatever their key. It starts at 0, which
    // csv shows as an empty cell.
    std::map<std::string, std::int64_t> ultima;
    for (const auto& f : filas) {
        claves[f.alumno][f.clave].push_back({f.valor, f.tipo, f.datos});
        ultima[f.alumno] = std::max(ultima[f.alumno], f.cambiado);
    }
    std::vector<TAlumno> r;
    for (const auto& [nombre, suyas] : claves) {
        TAlumno a;
        a.nombre = nombre;
        a.ultima = ultima[nombre];
        for (const auto& [clave, valores] : suyas) {
            const usuarios::TCifrasGuardadas c = usuarios::cifrasDe(valores);
            // The learner's own key gives the current lesson and the overall figures; a key that
            // numeroDeLeccion recognises gives one lesson's figures, and other keys are ignored.
            if (clave.empty()) {
                a.leccion = usuarios::leccionDe(valores);
                a.pulsaciones = c.pulsaciones;
                a.puntuacion = c.puntuacion;
            } else if (const std::optional<int> n = usuarios::numeroDeLeccion(clave)) {
                a.lecciones[*n] = {c.puntuacion, c.pulsaciones};
            }
        }
        r.push_back(std::move(a));
    }
    // The map yields the learners in byte order; this puts them in Spanish alphabetical order.
    std::stable_sort(r.begin(), r.end(),
                     [](const TAlumno& x, const TAlumno& y) { return antes(x.nombre, y.nombre); });
    return r;
}

std::vector<TAlumno> resumirClase(std::vector<almacen::TFilaAula> filas, const std::string& profesor) {
    // Only the teacher's name is lowered here. The rows are compared as they come, so the match
    // relies on alumno being in CP-1252 lower case.
    const std::string yo = cp1252::minusculas(profesor);
    filas.erase(std::remove_if(filas.begin(), filas.end(),
                               [&yo](const almacen::TFilaAula& f) { return f.alumno == yo; }),
                filas.end());
    return resumir(filas);
}

bool antes(const std::string& a, const std::string& b) {
    // Built once and kept, since a sort calls this function many times.
    static const QCollator espanol = [] {
        QCollator c{QLocale(QLocale::Spanish, QLocale::Spain)};
        c.setNumericMode(true); // "alumno 2" before "alumno 10"
        return c;
    }();
    const int r = espanol.compare(cp1252::aQString(a), cp1252::aQString(b));
    return r != 0 ? r < 0 : a < b; // names the collation takes as equal keep one order
}

int ultimaLeccion(const std::vector<TAlumno>& alumnos) {
    // lecciones is ordered by number, so its last entry is the highest. The result stays between
    // 20 and 200: a highest lesson of 12 gives 20, 35 gives 35, and 5000 gives 200.
    int n = 20;
    for (const TAlumno& a : alumnos)
        if (!a.lecciones.empty())
            n = std::max(n, a.lecciones.rbegin()->first);
    return std::min(n, 200); // a damaged record's number does not make a thousand columns
}

namespace {
QString numero(const std::optional<double>& v, int decimales, bool comaDecimal) {
    if (!v)
        return QString();
    // QString::number writes a point whatever the locale: 3.456 with two decimals gives 3.46, and
    // comaDecimal then makes it 3,46.
    QString t = QString::number(*v, 'f', decimales);
    if (comaDecimal)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}
} // namespace

std::string csv(const std::vector<TAlumno>& alumnos, const QTimeZone& zona, bool hojaEspanola) {
    const int hasta = ultimaLeccion(alumnos);
    std::string s;
    // A Spanish sheet uses the comma for decimals, so its fields are split by ';'. The same flag
    // goes to numero, which keeps the two choices in step.
    const char separador = hojaEspanola ? ';' : ',';
    const auto fila = [&s, separador](const QStringList& campos) {
        for (int i = 0; i < campos.size(); ++i) {
            if (i)
                s += separador;
            s += csv::campo(campos[i], separador);
        }
        s += "\r\n";
    };
    QStringList cabecera{QStringLiteral("alumno"), QStringLiteral("lección"),
                         QStringLiteral("pulsaciones por segundo"), QStringLiteral("puntuación"),
                         QStringLiteral("última actividad")};
    for (int n = 1; n <= hasta; ++n)
        cabecera << QStringLiteral("lección %1").arg(n);
    fila(cabecera);
    for (const TAlumno& a : alumnos) {
        QStringList campos{cp1252::aQString(a.nombre), a.leccion ? QString::number(*a.leccion) : QString(),
                           numero(a.pulsaciones, 2, hojaEspanola), numero(a.puntuacion, 2, hojaEspanola),
                           a.ultima ? QDateTime::fromSecsSinceEpoch(a.ultima, zona)
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    : QString()};
        for (int n = 1; n <= hasta; ++n) {
            // A lesson without a record still takes an empty cell, so later scores stay under
            // their own headings.
            const auto it = a.lecciones.find(n);
            campos << (it == a.lecciones.end() ? QString() : numero(it->second.puntuacion, 2, hojaEspanola));
        }
        fila(campos);
    }
    return s;
}

} // namespace resumenaula
