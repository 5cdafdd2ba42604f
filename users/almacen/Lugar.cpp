/*
 * Decides which store the program works with and installs it as the default one. elegir makes the
 * choice from the environment and then from the lab's file, without connecting; usar turns it into
 * a function that gives the store when asked, and describir puts it into words. Both read a
 * TEleccion in the same order: an error first, then a connection string, and with neither the
 * machine's own file.
 */
#include "users/almacen/Lugar.h"
#include "core/Depuracion.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Postgres.h"
#include <QFile>

namespace lugar {

namespace {
const char* const archivoAula = "/etc/pulsaro/almacen.conf";
}

TEleccion elegir() {
    TEleccion e;
    const QString entorno = qEnvironmentVariable("PULSARO_ALMACEN").trimmed();
    if (!entorno.isEmpty()) {
        // "local" leaves the connection empty, which means the machine's own store, and the return
        // below keeps the lab's file from being looked at.
        if (entorno != QLatin1String("local")) {
            e.conexion = entorno;
            e.origen = QStringLiteral("la variable PULSARO_ALMACEN");
        }
        return e;
    }
    // A variable that is set but empty still replaces the usual path; no file has an empty name,
    // so the result is the machine's own store.
    const QString ruta = qEnvironmentVariableIsSet("PULSARO_ALMACEN_CONF")
                             ? qEnvironmentVariable("PULSARO_ALMACEN_CONF")
                             : QString::fromLatin1(archivoAula);
    QFile f(ruta);
    // No file is the normal case of a machine outside a lab. A file that exists but cannot be
    // opened is an error instead, so that learners' data do not end up quietly in the local store.
    if (!f.exists())
        return e;
    e.origen = QStringLiteral("«%1»").arg(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        e.error = QStringLiteral("No se puede leer el archivo del aula «%1» (%2): este equipo no sabe dónde "
                                 "guardar los datos de los alumnos. Avisa al administrador.")
                      .arg(ruta, f.errorString());
        return e;
    }
    // If there are only blank lines and comments, conexion stays empty and the local store is
    // used.
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QString t = QString::fromUtf8(linea).trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#'))) {
            e.conexion = t;
            break;
        }
    }
    return e;
}

void usar(const TEleccion& e) {
    qCInfo(depAlmacen, "%s", qUtf8Printable(describir(e)));
    if (!e.error.isEmpty()) {
        const std::string error = e.error.toStdString();
        // The error is thrown when the store is asked for, not here. The text is captured by copy,
        // since the function outlives e.
        almacen::usarPredeterminado([error]() -> almacen::TAlmacen& { throw ERegistryException(error); });
    } else if (!e.conexion.isEmpty()) {
        const std::string conexion = e.conexion.toStdString();
        const QString origen = e.origen;
        almacen::usarPredeterminado(
            [conexion, origen]() -> almacen::TAlmacen& { return almacen::postgres(conexion, origen); });
    } else {
        almacen::usarPredeterminado(nullptr);
    }
}

QString describir(const TEleccion& e) {
    if (!e.error.isEmpty())
        return QStringLiteral("Almacén: sin decidir (%1)").arg(e.error);
    if (e.conexion.isEmpty())
        return QStringLiteral("Almacén: archivo de este equipo «%1»").arg(TRegistry::rutaAlmacen());
    // Asked before analizar, which would report the missing library as if the connection string
    // were wrong.
    if (const QString falta = pg::faltaLibpq(); !falta.isEmpty())
        return QStringLiteral("Almacén: servidor del aula según %1, que este equipo no puede usar (%2)")
            .arg(e.origen, falta);
    QString error;
    const auto p = pg::analizar(e.conexion.toStdString(), error);
    if (!p)
        return QStringLiteral("Almacén: servidor del aula, con una conexión no válida en %1 (%2)")
            .arg(e.origen, error);
    // Names the server, port and database but does not print the connection string, which may hold
    // a password.
    return QStringLiteral("Almacén: servidor del aula «%1» (PostgreSQL), según %2")
        .arg(pg::nombreServidor(*p), e.origen);
}

} // namespace lugar
