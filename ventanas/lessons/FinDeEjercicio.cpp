/*
 * Writes a finished drill to the store and, while the machine's store is busy, keeps the drill in
 * a journal and tries again. guardarFinalDeEjercicio first empties the journal and then writes
 * directly; if either step finds the store busy, the drill joins the journal and reintentar starts
 * a timer. Each tick runs escribirPendientes until the journal is empty. reanudarPendientes starts
 * the same timer for drills already waiting. Form1 owns the timer, so it must exist before drills
 * are kept aside.
 */
#include "ventanas/lessons/FinDeEjercicio.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/ArchivoDatos.h"
#include "core/Codec.h"
#include "lessons/Debiles.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Diario.h"
#include "ventanas/lessons/EleccionTeclas.h"
#include "ventanas/lessons/Panel.h"
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// The timer is looked up by this name among Form1's children, so no separate pointer is kept that
// could outlive the window.
const char* const nombreReintento = "reintentoPendientes";

// Writes what waits in the journal; the learner hears of each group that goes in.
// Another failure of the store (not busy) is said once and the group stays.
void escribirPendientes(TVentanas& v) {
    diario::TDiario& d = diario::TDiario::predeterminado();
    try {
        for (const diario::TFinal& f : d.escribir())
            almacen::avisar(QStringLiteral("Ya se ha guardado %1.").arg(diario::queEs(f)));
    } catch (const ERegistryException& e) {
        // Holds the last message told. Ticks come every second, so the same failure on ticks 1, 2
        // and 3 is told at the first alone, while a different text is told again.
        static QString dicho;
        if (dicho != QString::fromUtf8(e.what())) {
            dicho = QString::fromUtf8(e.what());
            almacen::avisar(dicho + QStringLiteral(" Tus resultados pendientes siguen guardados aparte y "
                                                   "se volverá a intentar."));
        }
    }
    // There may be no timer yet, since guardarFinalDeEjercicio can call this before reintentar has
    // made one. After a failure the journal is not empty and the ticks go on.
    if (QTimer* t = v.Form1 ? v.Form1->findChild<QTimer*>(QLatin1String(nombreReintento)) : nullptr)
        if (d.vacio())
            t->stop();
}

// Tries again every second while something waits: the store of a busy program is
// usually free in a moment.
void reintentar(TVentanas& v) {
    auto* t = v.Form1->findChild<QTimer*>(QLatin1String(nombreReintento));
    if (!t) {
        t = new QTimer(v.Form1);
        t->setObjectName(QLatin1String(nombreReintento));
        t->setInterval(1000);
        // The lambda holds v by reference, so v must outlive Form1; with Form1 as context the
        // connection ends with the window.
        QObject::connect(t, &QTimer::timeout, v.Form1, [&v] { escribirPendientes(v); });
    }
    // Starting a running timer would begin its second afresh, and frequent calls could keep
    // putting the next try off.
    if (!t->isActive())
        t->start();
}

// The machine's own store only: a lab's server keeps what it cannot take in its outbox.
bool conDiario() { return !almacen::otroPredeterminado(); }

} // namespace

void reanudarPendientes(TVentanas& v) {
    if (!conDiario())
        return;
    // Nothing is written here: the first try comes from the event loop about a second later.
    if (!diario::TDiario::predeterminado().vacio())
        reintentar(v);
}

void guardarFinalDeEjercicio(TVentanas& v, int n, const historial::TCifras& cifras) {
    const TSesion& s = v.Form1->sesion;
    const std::string archivo =
        s.practicaFichero ? cp1252::deQString(QFileInfo(v.Form1->dialogoabrir).fileName()) : std::string();
    // The time is taken now and goes into the journal with the attempt, so a drill written later
    // still carries the moment it ended.
    const historial::TIntento intento = intentos::intentoDe(s, QDateTime::currentSecsSinceEpoch(), archivo);
    // The values are matched to TFinal's members by position, so their order must follow its
    // declaration. The third is false for a weak-keys practice, which has no lesson record to
    // write.
    diario::TFinal f{s.usuario,
                     n,
                     !s.practicaDebiles,
                     s.puntuacionLeccion,
                     s.pulsacionesLeccion,
                     s.aciertosLeccion,
                     s.erroresLeccion,
                     intento,
                     cifras};
    diario::TDiario& d = diario::TDiario::predeterminado();
    QString que = diario::queEs(f);
    que[0] = que[0].toUpper();
    // guardar returns an empty text when the drill was put aside; otherwise the drill waits only
    // in memory and the returned text is added to the warning. The timer is started in both cases.
    const auto guardarAparte = [&](const QString& porque) {
        const QString fuera = d.guardar(f);
        reintentar(v);
        almacen::avisar(
            porque + QLatin1Char(' ') +
            (fuera.isEmpty()
                 ? QStringLiteral("Se ha guardado aparte %1, que pasará al almacén en cuanto quede "
                                  "libre. Puedes seguir.")
                       .arg(diario::queEs(f))
                 : QStringLiteral("%1 espera en la memoria del programa y pasará al almacén en "
                                  "cuanto quede libre; no cierres Pulsaro hasta que se guarde. %2")
                       .arg(que, fuera)));
    };
    if (conDiario() && !d.vacio()) {
        // In order: a drill never overtakes one still waiting for the store.
        escribirPendientes(v);
        // escribirPendientes returns no result, so the journal itself is asked again: empty means
        // this drill may go straight to the store, otherwise it queues behind the others.
        if (!d.vacio()) {
            guardarAparte(QStringLiteral("El almacén todavía está ocupado por otro programa."));
            return;
        }
    }
    try {
        intentos::guardarFinal(s, n, intento, cifras);
    } catch (const historial::EHistorial& e) {
        v.plataforma->mensaje(v.Form2, QString::fromUtf8(e.what()), QStringLiteral("Historial"));
    } catch (const ERegistryException& e) {
        // Only a busy store with the journal in use is handled here; other store errors go on to
        // the caller and the drill is not kept aside.
        if (!e.ocupado() || !conDiario())
            throw;
        guardarAparte(
            QStringLiteral("El almacén «%1» está ocupado por otro programa.").arg(TRegistry::rutaAlmacen()));
    }
}
