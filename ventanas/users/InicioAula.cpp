// The login window on a lab's server: the check at start-up.
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Cuentas.h"
#include "ventanas/users/Inicio.h"
#include <QApplication>

void TForm6::comprobarServidor() {
    if (!almacen::otroPredeterminado())
        return; // the machine's own file: nothing to reach
    for (;;) {
        QString motivo;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
                motivo = c->comprobar();
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
        QApplication::restoreOverrideCursor();
        if (motivo.isEmpty())
            return;
        if (!ventanas.plataforma->pregunta(this, motivo + QStringLiteral("\n\n¿Quiere intentarlo otra vez?"),
                                           QStringLiteral("Servidor del aula")))
            return;
    }
}
