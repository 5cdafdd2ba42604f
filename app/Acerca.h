#pragma once
// The About window: who made the program and how to reach them, in green on black.
#include <QWidget>

struct TVentanas;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(TVentanas& v);
    TVentanas& ventanas;
    QPlainTextEdit* Memo1 = nullptr; // the fixed About text
    QPushButton* Button1 = nullptr;  // "Aceptar"
    QLabel* version = nullptr;       // added: the program's version, on the logo's band
    // Shows the window; it keeps the keyboard until "Aceptar" or its close box hides it.
    void mostrar();
    void Button1Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
