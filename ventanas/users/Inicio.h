#pragma once
// The login window "Inicio de Sesión": logs in a learner or creates a new one, loads
// the learner's values into the session and opens the learner's lesson.
#include "core/Tipos.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

struct TVentanas;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class QTimer;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(TVentanas& v);

    TVentanas& ventanas;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;          // the name
    QLineEdit* Edit2 = nullptr;          // the password, masked
    QPlainTextEdit* Memo1 = nullptr;     // the hint for a first visit
    QPushButton* Button1 = nullptr;      // "&Aceptar"
    QPushButton* Button2 = nullptr;      // "&Nuevo usuario"
    QToolButton* SpeedButton2 = nullptr; // "Ver ayuda"
    QToolButton* SpeedButton1 = nullptr; // "Cerrar programa" / "Cerrar"
    QFrame* Shape1 = nullptr;            // backdrop of the banner
    QLabel* Image1 = nullptr;            // banner with the web address
    // After three wrong passwords in a row, the next try waits while this runs
    // (usuarios::esperaTrasFallos); a login that works starts the count again.
    QTimer* esperaClave = nullptr;
    int fallosSeguidos = 0;

    // Checks the password and loads the learner into the session; false when the
    // name is unknown or the password wrong (the session is then untouched). A damaged
    // value throws ERegistryException, and the session is untouched then too.
    bool cargarUsuario(const std::string& nombre, const std::string& clave);
    // Creates the learner; false when the name is taken.
    bool crearUsuario(const std::string& nombre, const std::string& clave);
    // The keyboard layout a new learner starts with.
    TTeclado tecladoInicial() const;

    // Shows the window on top with the keyboard in the name box (start-up,
    // "Cambiar Usuario", "Nuevo Usuario").
    void mostrar();
    // On a lab's server: at start-up, says so at once when the server cannot be reached
    // (or cannot be used), naming it, and offers to try again (InicioAula.cpp).
    void comprobarServidor();

    // On a lab's server, a learner whose first password came on a printed card chooses
    // their own once logged in (InicioAula.cpp). `pedirClavePropia` asks for it, typed
    // twice (a test gives the answer); nothing: the card's stays, and is asked again
    // at the next login.
    void cambiarClavePrimera();
    std::function<std::optional<QString>()> pedirClavePropia;

    void Button1Click();
    void Button2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Image1Click();
    bool FormCloseQuery();
    void FormPaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void entrar(int introduccion);
};
