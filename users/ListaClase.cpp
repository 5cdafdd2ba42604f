/*
 * Turns the bytes of a class list into rows ready to become learners, plus refusals with their
 * reasons. The bytes are decoded to text, the separator is chosen from the header line, the text
 * is cut into records, and the header cells are mapped to kinds of column. Each later record is
 * then put together by those kinds and checked, and is kept or refused on its own. Only a list
 * without a header row or without a name column stops the reading, with `error` set and no rows.
 */
#include "users/ListaClase.h"
#include "core/Codec.h"
#include <QStringDecoder>
#include <map>
#include <optional>

namespace listaclase {
namespace {

// The file's text: a byte-order mark says UTF-8 or UTF-16 (a spreadsheet's "Unicode
// text"); without one, UTF-8 if it is valid UTF-8, Windows-1252 otherwise.
QString texto(const QByteArray& b) {
    // The mark is cut off before decoding: left in the text, it would join the first header cell,
    // which would then match no known column.
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        QStringDecoder d(b.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(b.mid(2));
    }
    // Stateless makes a sequence cut short at the end of the data an error instead of something
    // held for a next call. A Windows-1252 list whose last byte is an "é" thus fails here and
    // takes the fallback below.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString t = utf8.decode(b);
    if (!utf8.hasError())
        return t;
    return cp1252::aQString(std::string(b.constData(), std::size_t(b.size())));
}

// `linea` is the line where the record begins; a quoted field with line ends can make it finish
// further down.
struct TRegistroCsv {
    int linea = 0;
    QStringList campos;
};

// The separator of the header line: the most frequent of ; , and tab outside quotes.
QChar separadorDe(const QString& t) {
    int puntoYComa = 0, coma = 0, tab = 0;
    bool comillas = false;
    for (const QChar c : t) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == QLatin1Char('"'))
            comillas = !comillas;
        else if (!comillas && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!comillas && c == QLatin1Char(';'))
            ++puntoYComa;
        else if (!comillas && c == QLatin1Char(','))
            ++coma;
        else if (!comillas && c == QLatin1Char('\t'))
            ++tab;
    }
    if (puntoYComa >= coma && puntoYComa >= tab && puntoYComa > 0)
        return QLatin1Char(';');
    if (tab > coma)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

// Records as spreadsheets write them: quoted fields may hold the separator, line ends
// and doubled quotes; a line may end in CR LF, LF or CR.
std::vector<TRegistroCsv> registros(const QString& t, QChar sep) {
    std::vector<TRegistroCsv> r;
    TRegistroCsv actual{1, {}};
    QString campo;
    bool comillas = false;
    int linea = 1;
    // Callers reach this with `linea` already moved past the line end, so the next record starts
    // with its own line number.
    const auto cerrar = [&]() {
        actual.campos.push_back(campo);
        campo.clear();
        r.push_back(actual);
        actual = TRegistroCsv{linea, {}};
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool finDeLinea = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (finDeLinea) {
            // CR LF is taken as one line end; otherwise it would count two lines and add an empty
            // record.
            if (c == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n'))
                ++i;
            ++linea;
        }
        if (comillas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    comillas = false;
                }
            } else {
                campo += finDeLinea ? QChar(QLatin1Char(' ')) : c;
            }
        } else if (c == QLatin1Char('"')) {
            comillas = true;
        } else if (c == sep) {
            actual.campos.push_back(campo);
            campo.clear();
        } else if (finDeLinea) {
            cerrar();
        } else {
            campo += c;
        }
    }
    // Closes a last line that has no line end; a text that ends in one leaves nothing pending and
    // adds no record.
    if (!campo.isEmpty() || !actual.campos.isEmpty())
        cerrar();
    return r;
}

// A header as people write it: no accents, lower case, single spaces.
QString normal(const QString& s) {
    // Decomposition splits "ñ" into "n" and a combining tilde, which is then dropped: "Contraseña"
    // becomes "contrasena". The table in columnaDe must therefore hold its keys without accents
    // and in lower case.
    QString r;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r.simplified();
}

enum class Columna { nombre, apellido, clave, clase, otra };

Columna columnaDe(const QString& cabecera) {
    static const std::map<QString, Columna> nombres = {
        {QStringLiteral("nombre"), Columna::nombre},
        {QStringLiteral("nombres"), Columna::nombre},
        {QStringLiteral("nombre del alumno"), Columna::nombre},
        {QStringLiteral("nombre y apellidos"), Columna::nombre},
        {QStringLiteral("nombre completo"), Columna::nombre},
        {QStringLiteral("alumno"), Columna::nombre},
        {QStringLiteral("alumna"), Columna::nombre},
        {QStringLiteral("alumno/a"), Columna::nombre},
        {QStringLiteral("estudiante"), Columna::nombre},
        {QStringLiteral("apellidos"), Columna::apellido},
        {QStringLiteral("apellido"), Columna::apellido},
        {QStringLiteral("primer apellido"), Columna::apellido},
        {QStringLiteral("segundo apellido"), Columna::apellido},
        {QStringLiteral("apellido 1"), Columna::apellido},
        {QStringLiteral("apellido 2"), Columna::apellido},
        {QStringLiteral("apellido1"), Columna::apellido},
        {QStringLiteral("apellido2"), Columna::apellido},
        {QStringLiteral("contrasena"), Columna::clave},
        {QStringLiteral("contrasena inicial"), Columna::clave},
        {QStringLiteral("clave"), Columna::clave},
        {QStringLiteral("password"), Columna::clave},
        {QStringLiteral("clase"), Columna::clase},
        {QStringLiteral("grupo"), Columna::clase},
        {QStringLiteral("curso"), Columna::clase},
    };
    const auto i = nombres.find(normal(cabecera));
    return i == nombres.end() ? Columna::otra : i->second;
}

// The first character CP-1252 cannot hold, if any.
std::optional<QString> sinCodigo(const QString& s) {
    // Goes by whole code points, so a character outside the basic plane is reported entire and not
    // as half a surrogate pair.
    for (char32_t c : s.toUcs4())
        if (cp1252::aByte(c) < 0)
            return QString::fromUcs4(&c, 1);
    return std::nullopt;
}

} // namespace

TLista leer(const QByteArray& contenido, const TMotivoNombre& motivoNombre) {
    TLista l;
    const QString t = texto(contenido);
    // Trimming keeps blank lines above the header from ending the separator count at once. The
    // records are cut from the untrimmed text, so that their line numbers match the file.
    std::vector<TRegistroCsv> rs = registros(t, separadorDe(t.trimmed()));
    std::size_t primero = 0;
    while (primero < rs.size() && rs[primero].campos.join(QString()).trimmed().isEmpty())
        ++primero;
    if (primero == rs.size()) {
        l.error = QStringLiteral("La lista está vacía: no hay ni una fila de cabecera.");
        return l;
    }
    std::vector<Columna> columnas;
    bool conNombre = false;
    for (const QString& c : rs[primero].campos) {
        columnas.push_back(columnaDe(c));
        conNombre = conNombre || columnas.back() == Columna::nombre;
    }
    if (!conNombre) {
        l.error =
            QStringLiteral("La primera fila de la lista no nombra la columna de los nombres (por ejemplo, "
                           "«Nombre» o «Nombre y apellidos»).");
        return l;
    }
    std::map<std::string, int> vistos; // the name in lower case -> its line
    for (std::size_t k = primero + 1; k < rs.size(); ++k) {
        const TRegistroCsv& r = rs[k];
        if (r.campos.join(QString()).trimmed().isEmpty())
            continue;
        QString nombre, apellidos, clave, clase;
        // Cells beyond the header's width are ignored, and a short row leaves its missing fields
        // empty.
        for (int c = 0; c < r.campos.size() && std::size_t(c) < columnas.size(); ++c) {
            const QString v = r.campos[c].simplified();
            switch (columnas[std::size_t(c)]) {
            // Several name or surname columns are joined in file order, while for the password and
            // the class the last such column counts.
            case Columna::nombre: nombre = QString(nombre + QLatin1Char(' ') + v).simplified(); break;
            case Columna::apellido: apellidos = QString(apellidos + QLatin1Char(' ') + v).simplified(); break;
            case Columna::clave: clave = v; break;
            case Columna::clase: clase = v; break;
            case Columna::otra: break;
            }
        }
        // The surname goes last whatever the order of the columns.
        const QString completo = QString(nombre + QLatin1Char(' ') + apellidos).simplified();
        const auto rechazar = [&](const QString& motivo) { l.rechazos.push_back({r.linea, motivo}); };
        if (completo.isEmpty()) {
            rechazar(QStringLiteral("la fila no tiene nombre"));
            continue;
        }
        // Checked before the conversion to CP-1252 below, while the offending character can still
        // be shown.
        if (const auto c = sinCodigo(completo)) {
            rechazar(QStringLiteral("«%1» lleva «%2», un carácter que Pulsaro no puede guardar")
                         .arg(completo, *c));
            continue;
        }
        if (const auto c = sinCodigo(clave + clase)) {
            rechazar(QStringLiteral(
                         "la contraseña o la clase de «%1» lleva «%2», un carácter que Pulsaro no puede "
                         "guardar")
                         .arg(completo, *c));
            continue;
        }
        const std::string n = cp1252::deQString(completo);
        if (const QString m = motivoNombre ? motivoNombre(n) : QString(); !m.isEmpty()) {
            rechazar(QStringLiteral("«%1»: %2").arg(completo, m));
            continue;
        }
        const auto [donde, nuevo] = vistos.emplace(cp1252::minusculas(n), r.linea);
        if (!nuevo) {
            rechazar(
                QStringLiteral("«%1» está repetido (ya en la línea %2)").arg(completo).arg(donde->second));
            continue;
        }
        l.filas.push_back({r.linea, n, cp1252::deQString(clave), cp1252::deQString(clase)});
    }
    return l;
}

// The reason is put in last, so a "%1" inside it is not replaced.
QString describir(const TRechazo& r) { return QStringLiteral("línea %1: %2").arg(r.linea).arg(r.motivo); }

} // namespace listaclase
