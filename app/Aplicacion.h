#pragma once
// The application object with the program's general error handler: an exception
// that escapes an event handler is shown in a message box and the program goes on.
#include <QApplication>

#include <QString>
#include <QStringList>

class TPlataforma;

// The program's title, on the main window and on message boxes. It is not made Qt's
// application display name: Qt would then append it to every window's title on the
// desktop ("Cuadro de Ejercicios — Tavelko Pulsaro"), and each window must carry
// its own caption alone.
inline QString tituloPrograma() { return QStringLiteral("Tavelko Pulsaro"); }

// Settles how Qt talks to the display, before the application object exists. On X11
// the windows keep Qt's default of sharing their images with the server (MIT-SHM):
// without it each window holds its picture twice in the program's own memory.
//
// Under a Wayland session that also offers X (XWayland), and unless the user chose a
// platform (QT_QPA_PLATFORM, or "-platform" among the arguments), the program runs on
// X11: Wayland lets no program place its windows, and the window set stands in a fixed
// arrangement; the key guide also reads X11 key codes. Returns true when it set
// QT_QPA_PLATFORM for that; call terminarEntornoGrafico() once the application object
// exists, so that programs started from here (the help viewer, the browser) do not
// inherit the choice.
bool prepararEntornoGrafico(const QStringList& argumentos = {});
void terminarEntornoGrafico(bool plataformaFijada);

class TAplicacion : public QApplication {
public:
    TAplicacion(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
    // Where the error box is shown; the real program's platform by default.
    TPlataforma* plataforma = nullptr;
    // Loads Qt's own Spanish texts for its dialogs and message boxes.
    void cargarTraducciones();
};

// Shows the message of an exception that ended an operation (also usable where
// an operation catches on its own, e.g. in a timer or a test).
void mostrarError(TPlataforma* plataforma, const std::exception& e);

// Makes Enter press the focused button in every window of the program.
void instalarEnterEnBotones(QCoreApplication& app);
