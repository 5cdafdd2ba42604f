#include "core/ArchivoDatos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

#ifndef PULSARO_DATOS
#define PULSARO_DATOS "../share/pulsaro"
#endif

namespace datos {

QStringList rutas() {
    const QString programa =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return {programa + QLatin1Char('/') + archivo,
            QDir::cleanPath(programa + QStringLiteral("/../") + archivo),
            QDir::cleanPath(programa + QLatin1Char('/') + QStringLiteral(PULSARO_DATOS) + QLatin1Char('/') +
                            archivo)};
}

bool registrar() {
    static const bool registrado = [] {
        for (const QString& ruta : rutas())
            if (QFileInfo(ruta).isFile() && QResource::registerResource(ruta))
                return true;
        return false;
    }();
    return registrado;
}

QString faltaArchivo(const QString& que) {
    return QStringLiteral("No se encuentra %1: falta el archivo de datos del programa (%2). "
                          "Vuelve a instalar Pulsaro.")
        .arg(que, archivo);
}

} // namespace datos
