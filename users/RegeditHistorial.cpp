/*
 * Converts a learner's attempts, key figures and goals to named text values and back. valores and
 * valoresObjetivos write numbered names with fields joined by ";", while leerValor and
 * leerObjetivo take one value at a time, check count and range, and add it to what has been read.
 * They return an empty text on success or the reason for a refusal, without the line, which the
 * caller adds. The number in a name travels with its entry until ordenados, or the caller for
 * goals, sorts by it.
 */
#include "users/RegeditHistorial.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace datoshistorial {

// Must stay in lower case: the importer compares it with a section name already put in lower case.
const char* const nombreSeccion = "historial de progreso";

namespace {

// Enough digits to give the same float back, with a point whatever the locale.
std::string cifra(double x) { return QString::number(x, 'g', 9).toStdString(); }

// Fields separated by ';'; the file name goes last, so it may hold any character.
std::string textoIntento(const historial::TIntento& i) {
    // Eleven fields that leerValor reads by position, so an addition or a change of order has to
    // be made in both. Nothing may follow the file name, which takes all that is left.
    return std::to_string(i.fecha) + ';' + std::to_string(int(i.origen)) + ';' + std::to_string(i.leccion) +
           ';' + std::to_string(i.dificultad) + ';' + std::to_string(i.aciertos) + ';' +
           std::to_string(i.errores) + ';' + std::to_string(i.segundos) + ';' + cifra(double(i.pulsaciones)) +
           ';' + cifra(double(i.puntuacion)) + ';' + (i.superada ? "1" : "0") + ';' + i.archivo;
}

// Both limits are included. `v` is written even when the answer is false (0 if the text is no
// number), so use it just after a true.
bool entero(const QString& t, qint64 minimo, qint64 maximo, qint64& v) {
    bool ok = false;
    v = t.toLongLong(&ok);
    return ok && v >= minimo && v <= maximo;
}

} // namespace

std::vector<std::pair<std::string, std::string>> valores(const std::vector<historial::TIntento>& intentos,
                                                         const historial::TCifras& cifras) {
    std::vector<std::pair<std::string, std::string>> r;
    for (std::size_t k = 0; k < intentos.size(); ++k) {
        // Names count from 1, the lowest number leerValor takes. The "teclado" value has to come
        // after its "intento", since the reader looks for the attempt among those it already has.
        r.emplace_back("intento " + std::to_string(k + 1), textoIntento(intentos[k]));
        // The layout beside its attempt, only when it is not Spain's: a history made on
        // Spain's keyboard is exported as it always was.
        if (intentos[k].teclado != TTeclado::espana)
            r.emplace_back("teclado " + std::to_string(k + 1), teclas::nombreXkb(intentos[k].teclado));
    }
    for (std::size_t b = 0; b < cifras.teclas.size(); ++b) {
        const historial::TCifrasTecla& t = cifras.teclas[b];
        // A key with no hits, errors or samples is left out. One with 12 hits, 3 errors and 10
        // samples adding up to 4500 ms, at position 65, becomes "tecla 65" with the text
        // "12;3;4500;10".
        if (t.aciertos || t.errores || t.muestras)
            r.emplace_back("tecla " + std::to_string(b),
                           std::to_string(t.aciertos) + ';' + std::to_string(t.errores) + ';' +
                               std::to_string(t.ms) + ';' + std::to_string(t.muestras));
    }
    // Both bytes of the pair go into the name and the count is the text: "confusion 97 115" with
    // "4". That makes three words, which is how the reader tells it from the other names.
    for (const auto& [par, veces] : cifras.confusiones)
        r.emplace_back("confusion " + std::to_string(par.first) + ' ' + std::to_string(par.second),
                       std::to_string(veces));
    return r;
}

// A name must have its words parted by single spaces, as two in a row give split() an empty word
// and a wrong count. A refusal may leave `h` partly filled, so the caller has to throw it away.
QString leerValor(const std::string& nombreCp, const std::string& textoCp, THistorialLeido& h) {
    const QStringList nombre = QString::fromLatin1(nombreCp.c_str()).split(QLatin1Char(' '));
    const QString texto = cp1252::aQString(textoCp);
    const QString tipo = nombre.value(0).toLower();
    constexpr qint64 maximo = qint64(1) << 53;
    qint64 n = 0;
    if (tipo == QLatin1String("intento") && nombre.size() == 2 && entero(nombre[1], 1, 1000000000, n)) {
        const QStringList f = texto.split(QLatin1Char(';'));
        // At least eleven and not exactly: a file name such as "a;b.txt" makes twelve pieces, and
        // the pieces from the tenth separator on are joined again below.
        if (f.size() < 11)
            return QStringLiteral("el intento %1 no tiene sus once campos").arg(n);
        historial::TIntento i;
        qint64 v[7];
        // In the order of the fields: date, origin, lesson, difficulty, hits, errors, seconds. The
        // last five limits are at most 1000000000, under the 2147483647 of an int32, so the casts
        // further down lose nothing.
        const qint64 limites[7][2] = {{0, maximo},     {0, historial::origenMaximo},
                                      {0, 1000000},    {0, 1000000},
                                      {0, 1000000000}, {0, 1000000000},
                                      {0, 1000000000}};
        for (int k = 0; k < 7; ++k)
            if (!entero(f[k], limites[k][0], limites[k][1], v[k]))
                return QStringLiteral("el campo %1 del intento %2 no es un número válido").arg(k + 1).arg(n);
        bool ok1 = false, ok2 = false;
        const double pulsaciones = f[7].toDouble(&ok1), puntuacion = f[8].toDouble(&ok2);
        // The pass mark is "0" or "1" and nothing else, so a shifted field is noticed here and not
        // read as a failed lesson.
        if (!ok1 || !ok2 || (f[9] != QLatin1String("0") && f[9] != QLatin1String("1")))
            return QStringLiteral("las cifras del intento %1 no son válidas").arg(n);
        i.fecha = v[0];
        i.origen = historial::origenDe(v[1]);
        i.leccion = std::int32_t(v[2]);
        i.dificultad = std::int32_t(v[3]);
        i.aciertos = std::int32_t(v[4]);
        i.errores = std::int32_t(v[5]);
        i.segundos = std::int32_t(v[6]);
        i.pulsaciones = float(pulsaciones);
        i.puntuacion = float(puntuacion);
        i.superada = f[9] == QLatin1String("1");
        // The file's name is the rest of the line, separators and all.
        i.archivo = cp1252::deQString(QStringList(f.mid(10)).join(QLatin1Char(';')));
        // Stored with its number and in file order. An attempt without a "teclado" value keeps the
        // layout that TIntento starts with.
        h.intentos.emplace_back(long(n), i);
        return QString();
    }
    if (tipo == QLatin1String("teclado") && nombre.size() == 2 && entero(nombre[1], 1, 1000000000, n)) {
        if (texto != QLatin1String("es") && texto != QLatin1String("latam"))
            return QStringLiteral("el teclado del intento %1 no es «es» ni «latam»").arg(n);
        // Searches from the end, where the attempt is found at once in an exported file. If a
        // number is repeated, the latest attempt with it gets the layout.
        for (auto it = h.intentos.rbegin(); it != h.intentos.rend(); ++it)
            if (it->first == long(n)) {
                it->second.teclado = teclas::tecladoDeNombre(texto.toStdString());
                return QString();
            }
        return QStringLiteral("el teclado del intento %1 va antes que su intento").arg(n);
    }
    // The range is that of one byte. "tecla 256" matches no branch and ends at the refusal at the
    // bottom, as does a known word with a bad number.
    if (tipo == QLatin1String("tecla") && nombre.size() == 2 && entero(nombre[1], 0, 255, n)) {
        const QStringList f = texto.split(QLatin1Char(';'));
        qint64 v[4];
        if (f.size() != 4)
            return QStringLiteral("las cifras de la tecla %1 no son cuatro").arg(n);
        for (int k = 0; k < 4; ++k)
            if (!entero(f[k], 0, maximo, v[k]))
                return QStringLiteral("las cifras de la tecla %1 no son números válidos").arg(n);
        // Assigned and not added, so a key that comes twice keeps its last figures. The order is
        // the one valores writes.
        h.cifras.teclas[std::size_t(n)] = {v[0], v[1], v[2], v[3]};
        return QString();
    }
    qint64 t = 0, veces = 0;
    // Limited to 0 to 255, so the casts to unsigned char below keep both numbers whole.
    if (tipo == QLatin1String("confusion") && nombre.size() == 3 && entero(nombre[1], 0, 255, n) &&
        entero(nombre[2], 0, 255, t)) {
        if (!entero(texto, 0, maximo, veces))
            return QStringLiteral("la cuenta de «%1» no es un número válido")
                .arg(QString::fromLatin1(nombreCp.c_str()));
        h.cifras.confusiones[{static_cast<unsigned char>(n), static_cast<unsigned char>(t)}] = veces;
        return QString();
    }
    return QStringLiteral("«%1» no es un valor del historial de progreso").arg(cp1252::aQString(nombreCp));
}

// Order by number matters when the values stand in another order in the file: sorted as text,
// "intento 10" comes before "intento 2", and here 2 goes first again. Equal numbers keep their
// file order.
std::vector<historial::TIntento> ordenados(const THistorialLeido& h) {
    auto v = h.intentos;
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<historial::TIntento> r;
    r.reserve(v.size());
    for (auto& p : v)
        r.push_back(p.second);
    return r;
}

// In lower case for the same reason as nombreSeccion.
const char* const seccionObjetivos = "objetivos";

std::vector<std::pair<std::string, std::string>>
valoresObjetivos(const std::vector<metas::TMeta>& objetivos) {
    std::vector<std::pair<std::string, std::string>> r;
    for (std::size_t k = 0; k < objetivos.size(); ++k) {
        const metas::TMeta& m = objetivos[k];
        // Eight fields, the last one empty when the goal has no date, though its ";" is still
        // written so that the count holds. The goal's id is not among them.
        r.emplace_back("objetivo " + std::to_string(k + 1),
                       std::string(metas::codigoTipo(m.tipo)) + ';' + std::to_string(m.desde) + ';' +
                           std::to_string(m.hasta) + ';' + std::to_string(m.leccion) + ';' +
                           metas::codigoMedida(m.medida) + ';' + cifra(m.cifra) + ';' + cifra(m.precision) +
                           ';' + (m.limite.isValid() ? m.limite.toString(Qt::ISODate).toStdString() : ""));
    }
    return r;
}

QString leerObjetivo(const std::string& nombreCp, const std::string& textoCp,
                     std::vector<std::pair<long, metas::TMeta>>& objetivos) {
    const QStringList nombre = QString::fromLatin1(nombreCp.c_str()).split(QLatin1Char(' '));
    qint64 n = 0;
    if (nombre.size() != 2 || nombre[0].toLower() != QLatin1String("objetivo") ||
        !entero(nombre[1], 1, 1000000000, n))
        return QStringLiteral("«%1» no es un valor de los objetivos").arg(cp1252::aQString(nombreCp));
    const QStringList f = cp1252::aQString(textoCp).split(QLatin1Char(';'));
    // Exactly eight here, unlike attempts, because no field is free text that might hold a ";".
    if (f.size() != 8)
        return QStringLiteral("el objetivo %1 no tiene sus ocho campos").arg(n);
    metas::TMeta m;
    qint64 v[3];
    // These are fields 1 to 3 of the list, after the type code in 0; people count from 1, so the
    // message says k + 2, and a bad `desde` is reported as field 2.
    for (int k = 0; k < 3; ++k)
        if (!entero(f[k + 1], 0, 1000000, v[k]))
            return QStringLiteral("el campo %1 del objetivo %2 no es un número válido").arg(k + 2).arg(n);
    bool ok1 = false, ok2 = false;
    m.cifra = f[5].toDouble(&ok1);
    m.precision = f[6].toDouble(&ok2);
    if (!metas::tipoDeCodigo(f[0].toStdString(), m.tipo) ||
        !metas::medidaDeCodigo(f[4].toStdString(), m.medida))
        return QStringLiteral("el objetivo %1 es de una clase que Pulsaro no conoce").arg(n);
    if (!ok1 || !ok2 || !std::isfinite(m.cifra) || m.cifra < 0 || m.precision < 0 || m.precision > 100)
        return QStringLiteral("las cifras del objetivo %1 no son válidas").arg(n);
    // An empty text means no date and leaves m.limite unset; a text that is not an ISO date is
    // refused and not taken as none.
    if (!f[7].isEmpty()) {
        m.limite = QDate::fromString(f[7], Qt::ISODate);
        if (!m.limite.isValid())
            return QStringLiteral("la fecha del objetivo %1 no es válida").arg(n);
    }
    m.desde = int(v[0]);
    m.hasta = int(v[1]);
    m.leccion = int(v[2]);
    // Not part of the text, so it is set here: what this section carries are the learner's own
    // goals.
    m.propia = true;
    objetivos.emplace_back(long(n), m);
    return QString();
}

} // namespace datoshistorial
