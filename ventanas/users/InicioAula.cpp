// The login window on a lab's server: the check at start-up.
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Cuentas.h"
#include "ventanas/users/Inicio.h"
#include "ventanas/users/PedirClave.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The learner's own password, typed twice without echo.
std::optional<QString> preguntarClavePropia(QWidget* padre) {
    return pedirClaveDosVeces(
        padre, QStringLiteral("Tu contraseña"),
        QStringLiteral("Es tu primera entrada con la contraseña de tu tarjeta. Elige una "
                       "contraseña tuya, que no sepa nadie más:"),
        QStringLiteral("&Contraseña nueva:"));
}

} // namespace

// Asks again until the check gives no reason to complain or the user declines; declining just
// returns, and start-up goes on.
void TForm6::comprobarServidor() {
    if (!almacen::otroPredeterminado())
        return; // the machine's own file: nothing to reach
    for (;;) {
        QString motivo;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // A store without accounts leaves the reason empty, which ends the loop like a
            // successful check.
            if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
                motivo = c->comprobar();
        } catch (const std::exception& e) {
            // A thrown error becomes a reason like a returned one, so both lead to the same
            // question.
            motivo = QString::fromUtf8(e.what());
        }
        // Reached on both paths and before the question: override cursors stack, so each turn must
        // undo its own.
        QApplication::restoreOverrideCursor();
        if (motivo.isEmpty())
            return;
        if (!ventanas.plataforma->pregunta(this, motivo + QStringLiteral("\n\n¿Quiere intentarlo otra vez?"),
                                           QStringLiteral("Servidor del aula")))
            return;
    }
}

// Button1Click calls this once the learner is loaded and the login window hidden, so every early
// return leaves them logged in, and the dialogs hang from the main window.
void TForm6::cambiarClavePrimera() {
    almacen::TCuentas* c = almacen::otroPredeterminado() ? almacen::predeterminado().cuentas() : nullptr;
    if (!c)
        return;
    try {
        if (!c->clavePorCambiar())
            return;
    } catch (const std::exception&) {
        return; // the server went away: asked again at the next login
    }
    const std::optional<QString> nueva =
        pedirClavePropia ? pedirClavePropia() : preguntarClavePropia(ventanas.principal());
    // No value means the learner gave no new password, so nothing is sent to the server.
    if (!nueva) {
        ventanas.plataforma->mensaje(
            ventanas.principal(), QStringLiteral("Sigues con la contraseña de tu tarjeta. La próxima vez que "
                                                 "entres te pediremos otra."));
        return;
    }
    try {
        // Encoded in CP-1252 just as Button1Click encodes the typed password, so the next login
        // compares the same bytes.
        c->cambiarClavePropia(cp1252::deQString(*nueva));
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(
            ventanas.principal(),
            QStringLiteral("%1\nSigues con la contraseña de tu tarjeta.").arg(QString::fromUtf8(e.what())));
        return;
    }
    ventanas.plataforma->mensaje(ventanas.principal(),
                                 QStringLiteral("Hecho: desde ahora entras con tu contraseña nueva."));
}
