#pragma once
// The main window's close box while a window that keeps the keyboard is up.
//
// The login, lesson-finished, About and per-lesson windows are application-modal, so
// that the keyboard stays with them without a focus fight with the window manager.
// Qt then drops the window manager's close request for every other window of the
// program; but the main window's close box must still end the program, as it does at
// any other time (with its help-file check). On X11 this filter sees that request
// (WM_DELETE_WINDOW) before Qt drops it and closes the main window itself.
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <cstdint>

class QWidget;

class CierrePrincipalX11 : public QAbstractNativeEventFilter {
public:
    // Reads the two atoms from the X connection; without one (another platform) it
    // never acts.
    explicit CierrePrincipalX11(QWidget* principal);
    // For tests: the atoms given.
    CierrePrincipalX11(QWidget* principal, std::uint32_t protocolos, std::uint32_t borrar);

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr* resultado) override;
    // A client message to `ventana`: true when it was the main window's close request
    // while a modal window blocks it (the close is then carried out here).
    bool atender(std::uintptr_t ventana, std::uint32_t tipo, std::uint32_t protocolo);

private:
    QPointer<QWidget> principal_;
    std::uint32_t protocolos_ = 0; // WM_PROTOCOLS
    std::uint32_t borrar_ = 0;     // WM_DELETE_WINDOW
};
