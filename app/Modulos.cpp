/*
 * Finds a module's file and fetches a function from it: rutas builds a list of candidate paths in
 * the form that resolver walks in order.
 */
#include "app/Modulos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef PULSARO_MODULOS
#define PULSARO_MODULOS "../lib/pulsaro"
#endif

namespace modulos {

QStringList rutas(const QString& archivo) {
    const QString programa =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return {programa + QLatin1Char('/') + archivo,
            QDir::cleanPath(programa + QLatin1Char('/') + QStringLiteral(PULSARO_MODULOS) + QLatin1Char('/') +
                            archivo)};
}

QFunctionPointer resolver(const QStringList& rutas, const char* simbolo) {
    for (const QString& ruta : rutas) {
        if (!QFileInfo::exists(ruta))
            continue;
        // QLibrary does not unload the module when it goes out of scope.
        QLibrary modulo(ruta);
        // A file that will not load, or that lacks the symbol, is passed over and the next path
        // gets its turn.
        if (QFunctionPointer f = modulo.resolve(simbolo))
            return f;
    }
    return nullptr;
}

} // namespace modulos
