#pragma once
// The lesson-finished window: shows the finished exercise's figures and verdict,
// folds the exercise into the running figures once, and leads to the next lesson
// or to the same exercise again.
#include <QWidget>

struct Ventanas;
struct TSesion;
class QLabel;
class QPushButton;
class QTextEdit;

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(Ventanas& v);

    Ventanas& ventanas;

    QTextEdit* Label1 = nullptr; // the verdict: a borderless white read-only box that wraps
    QLabel* Label2 = nullptr;    // the lesson number, in the left strip
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button1 = nullptr; // "&Siguiente lección >>"
    QPushButton* Button2 = nullptr; // "&Repetir lección"

    // Shown by the exercise engine when a drill ends; the first paint of this showing
    // folds the exercise into the running figures.
    void mostrar();

    void FormPaint();
    void Button1Click();
    void Button2Click();
    bool FormCloseQuery() { return false; } // always, on purpose: only the two buttons leave it

    static const QString textoSuperada;
    static const QString textoNoSuperada;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TSesion& sesion();
    void acumularSiFalta();
    bool acumularPendiente_ = false;
};
