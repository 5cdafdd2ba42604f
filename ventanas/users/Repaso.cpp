/*
 * Reads the user's attempts and figures, lets constancia pick a lesson, and opens that lesson if
 * the learner says yes. With no user, an unreadable history or no lesson picked, it returns
 * without asking anything.
 */
#include "ventanas/users/Repaso.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "stats/Constancia.h"
#include "users/Intentos.h"
#include <QDateTime>

void sugerirRepaso(TVentanas& v) {
    const TSesion& s = v.sesion();
    if (s.usuario.empty())
        return;
    std::vector<historial::TIntento> intentos;
    historial::TCifras cifras;
    try {
        intentos = intentos::leer(s.usuario);
        cifras = intentos::leerCifras(s.usuario);
    } catch (const std::exception&) {
        return; // a history that cannot be read suggests nothing; "Progreso" tells why
    }
    // One reading of the clock serves both the choice of lesson and the day count shown, so the
    // two cannot disagree.
    const std::int64_t ahora = QDateTime::currentSecsSinceEpoch();
    const auto n = constancia::leccionParaRepasar(intentos, cifras, ahora);
    if (!n)
        return;
    // Takes the newest date by scanning them all, so the order of the attempts does not matter.
    std::int64_t ultima = 0;
    for (const historial::TIntento& i : intentos)
        ultima = std::max(ultima, i.fecha);
    // Seconds to whole days, rounded down: 700000 s gives 8, not 8.1.
    const auto dias = (ahora - ultima) / 86400;
    if (v.plataforma->pregunta(v.Form1,
                               QStringLiteral("Hace %1 días que no practicas, y lo que no se usa se olvida. "
                                              "¿Quieres repasar la lección %2? Es la de las teclas que más "
                                              "fallas entre las que ya has superado.")
                                   .arg(dias)
                                   .arg(*n),
                               QStringLiteral("Repaso")))
        v.Form1->LeccinClick(*n);
}
