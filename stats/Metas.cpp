/*
 * Works out from a learner's attempts alone how far a target has been reached, and words the
 * result in Spanish. In avance, cuenta picks the attempts that bear on the target, velocidad and
 * alcanza judge their figures, and the outcome is a TAvance for textoEstado and textoAvance to put
 * into words. alcanzadasAhora and contar run avance anew for each target, so no state is kept
 * between calls. Attempts must come oldest first, since the one that completes a target fixes its
 * date.
 */
#include "stats/Metas.h"
#include "stats/Historial.h"
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace metas {

namespace {

// A figure as the windows write it: up to one decimal, decimal comma, no zeros after it.
QString numero(double x) {
    QLocale l(QLocale::Spanish, QLocale::Spain);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(x, 'g', 6);
}

QString unidad(TMedida m) {
    return m == TMedida::palabras ? QStringLiteral("palabras por minuto")
                                  : QStringLiteral("pulsaciones por segundo");
}

// The attempt's speed in the target's measure; none without a whole second.
std::optional<double> velocidad(const historial::TIntento& i, TMedida m) {
    if (i.segundos <= 0)
        return std::nullopt;
    if (m == TMedida::palabras)
        return historial::palabrasPorMinuto(std::int64_t(i.aciertos) + i.errores, i.segundos);
    return double(i.pulsaciones); // the figure the lesson-finished window showed
}

// A figure that equals the target reaches it: the stored figure is a float.
bool alcanza(double valor, double objetivo) { return valor + 1e-6 >= objetivo; }

// A speed target takes attempts whether or not they passed the lesson; a lesson target needs the
// pass. The range test also keeps i.leccion - m.desde a valid index in avance.
bool cuenta(const TMeta& m, const historial::TIntento& i) {
    if (m.tipo == TTipo::lecciones)
        return i.origen == historial::TOrigen::leccion && i.superada && i.leccion >= m.desde &&
               i.leccion <= m.hasta;
    if (m.leccion == 0)
        return i.origen == historial::TOrigen::debiles;
    return i.origen == historial::TOrigen::leccion && i.leccion == m.leccion;
}

} // namespace

bool TMeta::operator==(const TMeta& o) const {
    return id == o.id && tipo == o.tipo && desde == o.desde && hasta == o.hasta && leccion == o.leccion &&
           medida == o.medida && cifra == o.cifra && precision == o.precision && limite == o.limite &&
           clase == o.clase && alumno == o.alumno && propia == o.propia;
}

QString motivoNoValida(const TMeta& m, int lecciones) {
    if (m.tipo == TTipo::lecciones) {
        // Each end is tested against both limits, so the next test is left with ranges inside the
        // course, such as 5 to 3.
        if (m.desde < 1 || m.hasta > lecciones || m.desde > lecciones || m.hasta < 1)
            return QStringLiteral("Las lecciones van de la 1 a la %1.").arg(lecciones);
        if (m.desde > m.hasta)
            return QStringLiteral("La primera lección no puede ir después de la última.");
        return {};
    }
    if (m.leccion < 0 || m.leccion > lecciones)
        return QStringLiteral("Las lecciones van de la 1 a la %1.").arg(lecciones);
    // The two ceilings are the same speed: at five keystrokes a word, 300 words a minute are 1500
    // keystrokes in 60 seconds, or 25 a second.
    const double maximo = m.medida == TMedida::palabras ? 300 : 25;
    // Written as a negation so that NaN, which is not greater than 0, is refused as well; the
    // accuracy test below does the same.
    if (!(m.cifra > 0) || m.cifra > maximo)
        return QStringLiteral("La velocidad debe ser mayor que 0 y no pasar de %1 %2.")
            .arg(numero(maximo), unidad(m.medida));
    if (!(m.precision >= 0) || m.precision > 100)
        return QStringLiteral("Los aciertos van del 0 al 100 %.");
    return {};
}

QString descripcion(const TMeta& m) {
    if (m.tipo == TTipo::lecciones)
        return m.desde == m.hasta ? QStringLiteral("Superar la lección %1").arg(m.desde)
                                  : QStringLiteral("Superar las lecciones %1 a %2").arg(m.desde).arg(m.hasta);
    const QString donde = m.leccion == 0 ? QStringLiteral("Práctica de teclas débiles")
                                         : QStringLiteral("Lección %1").arg(m.leccion);
    QString t = QStringLiteral("%1: %2 %3").arg(donde, numero(m.cifra), unidad(m.medida));
    if (m.precision > 0)
        t += QStringLiteral(" con un %1 % de aciertos").arg(numero(m.precision));
    return t;
}

TAvance avance(const TMeta& m, const std::vector<historial::TIntento>& intentos, const QDate& hoy,
               const QTimeZone& zona) {
    TAvance a;
    auto dia = [&](std::int64_t fecha) { return QDateTime::fromSecsSinceEpoch(fecha, zona).date(); };
    if (m.tipo == TTipo::lecciones) {
        // A range upside down gives 0 lessons; cuenta then matches nothing, and the a.total > 0
        // test below keeps the target from passing as done.
        a.total = std::max(0, m.hasta - m.desde + 1);
        std::vector<bool> superada(std::size_t(a.total), false);
        for (std::size_t k = 0; k < intentos.size(); ++k) {
            const historial::TIntento& i = intentos[k];
            // cuenta goes first because it guarantees the index. A lesson passed again is skipped:
            // for lessons 3 to 5, passes of 4, 3, 4 and 5 bring hechas to 1, 2, 2 and 3, and the
            // fourth attempt (intento 3) completes the target.
            if (!cuenta(m, i) || superada[std::size_t(i.leccion - m.desde)])
                continue;
            superada[std::size_t(i.leccion - m.desde)] = true;
            if (++a.hechas == a.total) { // the last lesson of the range passed
                a.cuando = i.fecha;
                a.intento = int(k);
            }
        }
    } else {
        a.total = 1;
        for (std::size_t k = 0; k < intentos.size(); ++k) {
            const historial::TIntento& i = intentos[k];
            if (!cuenta(m, i))
                continue;
            const std::optional<double> v = velocidad(i, m.medida);
            const std::optional<double> p = historial::precision(i.aciertos, i.errores);
            if (!v || !p || !alcanza(*p, m.precision))
                continue;
            a.mejor = std::max(a.mejor, *v);
            // The first attempt to reach the speed sets the date; the loop runs on so that mejor
            // takes in later ones.
            if (a.hechas == 0 && alcanza(*v, m.cifra)) {
                a.hechas = 1;
                a.cuando = i.fecha;
                a.intento = int(k);
            }
        }
    }
    if (a.total > 0 && a.hechas == a.total) {
        a.estado = TEstado::hecha;
        // Strictly later on both branches: a target met on its date is in time, and one still open
        // on that day is not yet late.
        a.tarde = m.limite.isValid() && dia(a.cuando) > m.limite;
    } else {
        a.estado = m.limite.isValid() && hoy > m.limite ? TEstado::atrasada : TEstado::pendiente;
    }
    return a;
}

QString textoEstado(const TAvance& a) {
    switch (a.estado) {
    case TEstado::hecha: return a.tarde ? QStringLiteral("Hecha con retraso") : QStringLiteral("Hecha");
    case TEstado::atrasada: return QStringLiteral("Atrasada");
    case TEstado::pendiente: break;
    }
    return QStringLiteral("Pendiente");
}

QString textoAvance(const TMeta& m, const TAvance& a) {
    if (m.tipo == TTipo::lecciones)
        return a.total == 1 ? (a.hechas ? QStringLiteral("superada") : QStringLiteral("sin superar"))
                            : QStringLiteral("%1 de %2 lecciones").arg(a.hechas).arg(a.total);
    if (a.mejor <= 0)
        return QStringLiteral("ningún intento con esos aciertos");
    // Cut down to one decimal, not rounded, so that 2.48 against a target of 2.5 shows as «2,4»
    // and does not look reached.
    return QStringLiteral("mejor: %1 %2").arg(numero(std::trunc(a.mejor * 10 + 1e-9) / 10), unidad(m.medida));
}

std::vector<TMeta> alcanzadasAhora(const std::vector<TMeta>& metas,
                                   const std::vector<historial::TIntento>& intentos, const QDate& hoy,
                                   const QTimeZone& zona) {
    std::vector<TMeta> r;
    // Without this, end() - 1 below would step before the start of an empty vector.
    if (intentos.empty())
        return r;
    const std::vector<historial::TIntento> antes(intentos.begin(), intentos.end() - 1);
    // Each target is reckoned with and without the last attempt. One reached after its date is
    // included, as tarde does not alter the state hecha.
    for (const TMeta& m : metas)
        if (avance(m, intentos, hoy, zona).estado == TEstado::hecha &&
            avance(m, antes, hoy, zona).estado != TEstado::hecha)
            r.push_back(m);
    return r;
}

TCuenta contar(const std::vector<TMeta>& metas, const std::vector<historial::TIntento>& intentos,
               const QDate& hoy, const QTimeZone& zona) {
    TCuenta c;
    for (const TMeta& m : metas) {
        const TAvance a = avance(m, intentos, hoy, zona);
        if (a.estado == TEstado::hecha)
            ++c.hechas;
        else
            ++c.pendientes;
        // Late ones are counted within pendientes as well: two done, one late and two still in
        // time give 2, 3 and 1.
        if (a.estado == TEstado::atrasada)
            ++c.atrasadas;
    }
    return c;
}

const char* codigoTipo(TTipo t) { return t == TTipo::cifra ? "cifra" : "lecciones"; }
const char* codigoMedida(TMedida m) { return m == TMedida::palabras ? "ppm" : "pps"; }

// Matches the exact codes codigoTipo gives, so the two must change together; t is left untouched
// when this returns false.
bool tipoDeCodigo(const std::string& c, TTipo& t) {
    if (c == "lecciones")
        t = TTipo::lecciones;
    else if (c == "cifra")
        t = TTipo::cifra;
    else
        return false;
    return true;
}

bool medidaDeCodigo(const std::string& c, TMedida& m) {
    if (c == "pps")
        m = TMedida::pulsaciones;
    else if (c == "ppm")
        m = TMedida::palabras;
    else
        return false;
    return true;
}

} // namespace metas
