#pragma once
// The command line: the program takes no arguments of its own besides --help and
// --version (and Qt's own display options); and the choice of the display platform.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace linea {

// What to do with the command line before anything is shown.
struct Orden {
    bool seguir = true; // start the program
    int codigo = 0;     // exit status when !seguir
    QString salida;     // text for standard output
    QString error;      // text for standard error
};

// Reads the arguments (without the program's name). Qt's display options, such as
// "-platform xcb", are left for Qt; anything else unknown ends with exit status 2.
Orden leer(const QStringList& argumentos);

// The lines of --version, one fact per line.
QStringList lineasVersion();
QString textoVersion();
QString textoAyuda();

// True when the arguments choose a display platform ("-platform NAME").
bool plataformaEnArgumentos(const QStringList& argumentos);

// The platform to start on when the user chose none: under a Wayland session that
// also offers X (XWayland), the X11 one, since a Wayland program cannot place its
// windows and the key guide reads X11 key codes; otherwise empty (Qt's own choice).
QByteArray plataformaPorOmision(bool elegidaEnArgumentos, const QByteArray& qtQpaPlatform,
                                const QByteArray& waylandDisplay, const QByteArray& display);

} // namespace linea
