/*
 * Finds the program's data file, registers it with Qt's resource system and reads its texts as
 * lines. registrar() tries the paths of rutas() in order and stops at the first that registers.
 * lineas() calls it by itself, so a caller need not register first.
 */
#include "core/ArchivoDatos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    // The static's initializer runs once, even with several threads calling. A failed search is
    // remembered too: a file put in place later goes unseen until the program restarts.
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

std::vector<std::string> lineas(const QString& recurso) {
    std::vector<std::string> v;
    registrar();
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        return v;
    const QByteArray todo = f.readAll();
    v.reserve(std::size_t(todo.count('\n')) + 1);
    qsizetype desde = 0;
    while (desde < todo.size()) {
        qsizetype fin = todo.indexOf('\n', desde);
        if (fin < 0)
            fin = todo.size();
        // Empty lines are skipped and a last line without '\n' is kept: "a\n\nb" gives "a" and
        // "b".
        if (fin > desde)
            v.emplace_back(todo.constData() + desde, std::size_t(fin - desde));
        desde = fin + 1;
    }
    return v;
}

} // namespace datos
