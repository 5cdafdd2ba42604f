/*
 * Stands in for the real sound player until one can be useful. preparar() posts a single load to
 * the event loop, cargar() runs it if haySonidoPosible() finds a sign of a sound server, and
 * crear_ then makes the player that real_ owns. Until real_ is set, reproducir() and dictar() drop
 * what they are given; nothing is queued for later.
 */
#include "app/SonidosDiferidos.h"
#include "app/Modulos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {

// Spaces around the line are trimmed first, so "  default-server = x" counts, while a line
// commented out with ; or # does not. A file that can't be opened counts as naming no server.
bool nombraServidor(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream entrada(&f);
    while (!entrada.atEnd()) {
        const QString linea = entrada.readLine().trimmed();
        if (linea.startsWith(QLatin1String("default-server")) && linea.contains(QLatin1Char('=')))
            return true;
    }
    return false;
}

} // namespace

TReproductor* TReproductorDiferido::desdeElModulo(const QStringList& rutas) {
    using Crear = TReproductor* (*)();
    // The cast is unchecked: the module's function must take no arguments and return a
    // TReproductor*, which the caller then owns.
    if (auto crear = reinterpret_cast<Crear>(modulos::resolver(rutas, "pulsaro_crear_reproductor")))
        return crear();
    return nullptr;
}

TReproductorDiferido::TReproductorDiferido(Creador crear) : crear_(std::move(crear)) {
    if (!crear_)
        crear_ = [] { return desdeElModulo(rutasDelModulo()); };
}

TReproductorDiferido::~TReproductorDiferido() = default;

void TReproductorDiferido::reproducir(const char* nombre) {
    if (real_)
        real_->reproducir(nombre);
}

void TReproductorDiferido::dictar(const TDictado& dictado) {
    if (real_)
        real_->dictar(dictado);
}

void TReproductorDiferido::preparar(int modo) {
    // pedido_ is never cleared, so a load that finds no server or module is not tried again.
    if (modo == 0 || pedido_)
        return;
    pedido_ = true;
    // From the event loop: the mode is set inside the login, which must not wait.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { cargar(); });
    else
        cargar();
}

void TReproductorDiferido::cargar() {
    if (real_ || !haySonidoPosible())
        return;
    // A null result leaves real_ empty, and the player stays silent.
    real_.reset(crear_());
}

// Stops at the first sign found and contacts no server, so true means only that one may answer.
bool TReproductorDiferido::haySonidoPosible() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString ejecucion = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QStringList sockets{QStringLiteral("/run/pulse/native"), QStringLiteral("/var/run/pulse/native")};
    if (!ejecucion.isEmpty())
        sockets.prepend(ejecucion + QStringLiteral("/pulse/native"));
    for (const QString& s : sockets)
        if (QFileInfo::exists(s))
            return true;
    QStringList configuraciones{QDir::homePath() + QStringLiteral("/.config/pulse/client.conf"),
                                QStringLiteral("/etc/pulse/client.conf")};
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        configuraciones.prepend(xdg + QStringLiteral("/pulse/client.conf"));
    // Filtered by hand: a name filter would bring in the regular-expression engine.
    const QDir conf(QStringLiteral("/etc/pulse/client.conf.d"));
    for (const QString& n : conf.entryList(QDir::Files))
        if (n.endsWith(QLatin1String(".conf")))
            configuraciones << conf.filePath(n);
    for (const QString& c : configuraciones)
        if (nombraServidor(c))
            return true;
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

QStringList TReproductorDiferido::rutasDelModulo() {
    return modulos::rutas(QStringLiteral("pulsaro-sonido.so"));
}
