/*
 * Guards the edges of the event loop: the display platform goes into the environment before the
 * application object exists and is cleared afterwards, an exception leaving an event handler ends
 * in a message box, and Enter presses buttons. Both notify and callers that catch for themselves
 * report through mostrarError, which falls back to a plain QMessageBox while no platform is set.
 */
#include "app/Aplicacion.h"
#include "app/Linea.h"
#include "app/Plataforma.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

bool prepararEntornoGrafico(const QStringList& argumentos) {
    const QByteArray plataforma =
        linea::plataformaPorOmision(linea::plataformaEnArgumentos(argumentos), qgetenv("QT_QPA_PLATFORM"),
                                    qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (plataforma.isEmpty())
        return false;
    qputenv("QT_QPA_PLATFORM", plataforma);
    return true;
}

// Clears the variable instead of restoring an earlier value, so pass what prepararEntornoGrafico
// returned: with false, a value the user set stays.
void terminarEntornoGrafico(bool plataformaFijada) {
    if (plataformaFijada)
        qunsetenv("QT_QPA_PLATFORM");
}

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

void TAplicacion::cargarTraducciones() {
    auto* qt = new QTranslator(this);
    // If the load fails the translator is not installed and Qt's texts keep their built-in
    // language; the application owns the object either way.
    if (qt->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
}

void mostrarError(TPlataforma* plataforma, const std::exception& e) {
    QString texto = QString::fromUtf8(e.what());
    if (plataforma)
        plataforma->error(QApplication::activeWindow(), texto);
    else
        QMessageBox::critical(QApplication::activeWindow(), tituloPrograma(), texto);
}

bool TAplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        mostrarError(plataforma, e);
    } catch (...) {
        std::runtime_error desconocido("Error inesperado.");
        mostrarError(plataforma, desconocido);
    }
    // Once its handler has thrown, the event is reported as not handled.
    return false;
}

namespace {
// Enter on a focused button presses it, as learners expect of every button here
// (Qt's own widgets only do that inside dialogs).
class EnterEnBotones : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            auto* boton = qobject_cast<QAbstractButton*>(o);
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && boton && boton->isEnabled()) {
                boton->click();
                // The key stops here, so the button does not receive it after the click.
                return true;
            }
        }
        return false;
    }
};
} // namespace

void instalarEnterEnBotones(QCoreApplication& app) { app.installEventFilter(new EnterEnBotones(&app)); }
