/*
 * Decides from the command line whether the program starts, and builds the texts it gives when it
 * does not. leer takes the arguments in order and returns an Orden; nothing is printed here, so
 * the caller must write out its texts and use its exit status. leer and plataformaEnArgumentos
 * both read option names through nombreOpcionQt, so they accept the same spellings.
 * plataformaPorOmision gets the environment's values as parameters, and its answer depends on them
 * alone.
 */
#include "app/Linea.h"
#include "users/almacen/Lugar.h"

#ifndef PULSARO_VERSION
// Stands in when the build defines no version: --version then says "Tavelko Pulsaro 0".
#define PULSARO_VERSION "0"
#endif

namespace linea {
namespace {

// Qt's own command-line options that take a value, and those that take none.
const QStringList opcionesQtConValor = {QStringLiteral("platform"),
                                        QStringLiteral("platformpluginpath"),
                                        QStringLiteral("platformtheme"),
                                        QStringLiteral("plugin"),
                                        QStringLiteral("display"),
                                        QStringLiteral("geometry"),
                                        QStringLiteral("qwindowgeometry"),
                                        QStringLiteral("qwindowtitle"),
                                        QStringLiteral("qwindowicon"),
                                        QStringLiteral("style"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("session"),
                                        QStringLiteral("name"),
                                        QStringLiteral("title"),
                                        QStringLiteral("qmljsdebugger")};
const QStringList opcionesQtSinValor = {QStringLiteral("reverse"), QStringLiteral("nograb"),
                                        QStringLiteral("dograb"), QStringLiteral("sync"),
                                        QStringLiteral("widgetcount")};

// "-platform", "--platform" and "-platform=xcb" all name the option "platform".
QString nombreOpcionQt(const QString& argumento, bool* conValorPegado) {
    // For "--platform=xcb" the first dash goes, then the second; "=" is found at position 8 of
    // "platform=xcb", so the name is "platform" and conValorPegado is true.
    QString a = argumento;
    if (a.startsWith(QLatin1String("--")))
        a.remove(0, 1);
    // A plain word, "-" or "--" gives an empty name, which neither option list holds.
    // conValorPegado is not written on this path, so callers set it to false beforehand.
    if (!a.startsWith(QLatin1Char('-')) || a.size() < 2)
        return {};
    a.remove(0, 1);
    const int igual = a.indexOf(QLatin1Char('='));
    *conValorPegado = igual >= 0;
    return igual >= 0 ? a.left(igual) : a;
}

Orden fallo(const QString& texto) {
    Orden o;
    o.seguir = false;
    o.codigo = 2;
    o.error = QStringLiteral("pulsaro: %1\nPrueba «pulsaro --help» para más información.\n").arg(texto);
    return o;
}

} // namespace

QStringList lineasVersion() {
    // Which store this machine uses: its own file, or the lab's server.
    return {QStringLiteral("Tavelko Pulsaro %1").arg(QLatin1String(PULSARO_VERSION)),
            lugar::describir(lugar::elegir())};
}

QString textoVersion() { return lineasVersion().join(QLatin1Char('\n')) + QLatin1Char('\n'); }

QString textoAyuda() {
    return QStringLiteral("Uso: pulsaro [OPCIÓN]\n"
                          "Curso de mecanografía para el teclado español, en veinte lecciones.\n"
                          "\n"
                          "  --help       muestra esta ayuda y termina\n"
                          "  --version    muestra la versión y termina\n"
                          "\n"
                          "Sin opciones abre el programa. Acepta también las opciones de pantalla de Qt,\n"
                          "como «-platform xcb». Los datos de cada alumno se guardan en\n"
                          "~/.local/share/pulsaro/, o en el servidor del aula que diga\n"
                          "/etc/pulsaro/almacen.conf (o la variable PULSARO_ALMACEN);\n"
                          "«pulsaro-datos» hace y recupera copias de seguridad.\n"
                          "Más información en «man pulsaro».\n");
}

Orden leer(const QStringList& argumentos) {
    Orden o;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // The first argument that decides ends the reading: --help after an unknown option is not
        // reached, and the error is what comes back.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.seguir = false;
            o.salida = textoAyuda();
            return o;
        }
        if (a == QLatin1String("--version")) {
            o.seguir = false;
            o.salida = textoVersion();
            return o;
        }
        bool pegado = false;
        const QString nombre = nombreOpcionQt(a, &pegado);
        // A flag takes no value: "-sync" is passed over, while "-sync=1" falls through to the
        // unrecognised-option error below.
        if (opcionesQtSinValor.contains(nombre) && !pegado)
            continue;
        if (opcionesQtConValor.contains(nombre)) {
            // In "-platform xcb" the value is the next argument: this step moves i onto it and the
            // loop's own step goes past it, so it is not judged as an argument. With "-platform"
            // last, i reaches the size and the error is returned. A value after "=" uses up no
            // further argument.
            if (!pegado && ++i >= argumentos.size())
                return fallo(QStringLiteral("a la opción «%1» le falta su valor").arg(a));
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            return fallo(QStringLiteral("opción no reconocida: «%1»").arg(a));
        return fallo(QStringLiteral("el programa no admite argumentos: «%1»").arg(a));
    }
    return o;
}

bool plataformaEnArgumentos(const QStringList& argumentos) {
    for (const QString& a : argumentos) {
        bool pegado = false;
        if (nombreOpcionQt(a, &pegado) == QLatin1String("platform"))
            return true;
    }
    return false;
}

QByteArray plataformaPorOmision(bool elegidaEnArgumentos, const QByteArray& qtQpaPlatform,
                                const QByteArray& waylandDisplay, const QByteArray& display) {
    // A choice already made, by argument or by environment, wins; the empty answer tells the
    // caller to leave the platform alone.
    if (elegidaEnArgumentos || !qtQpaPlatform.isEmpty())
        return {};
    if (!waylandDisplay.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

} // namespace linea
