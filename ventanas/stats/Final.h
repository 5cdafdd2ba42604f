#pragma once
// The lesson-finished window: shows the finished exercise's figures and verdict,
// folds the exercise into the running figures once, and leads to the next lesson
// or to the same exercise again.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>

struct TVentanas;
struct TSesion;
class QLabel;
class QPushButton;
class QTextEdit;

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(TVentanas& v);

    TVentanas& ventanas;

    QTextEdit* Label1 = nullptr; // the verdict: a borderless white read-only box that wraps
    QLabel* Label2 = nullptr;    // the lesson number, in the left strip
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    // Added, below the verdict: the goals and assignments this drill reached, when it
    // reached any (hidden otherwise); its full text is its tooltip and accessible name.
    QLabel* LabelMetas = nullptr;
    QPushButton* Button1 = nullptr; // "&Siguiente lección >>"
    QPushButton* Button2 = nullptr; // "&Repetir lección"

    // Shown by the exercise engine when a drill ends; the first paint of this showing
    // folds the exercise into the running figures. The keyboard goes to "&Siguiente
    // lección >>" when the lesson was passed, otherwise to "&Repetir lección"; the key
    // and finger marks of a key still held go.
    void mostrar();

    // Keys that come this soon after the window appears press no button: they are the
    // learner's typing running on past the drill's end, not an answer to the window.
    static constexpr int esperaTeclas = 600; // ms
    // The monotonic clock the wait is measured with, in ms (tests set their own).
    std::function<qint64()> reloj;

    void FormPaint();
    void Button1Click();
    void Button2Click();
    bool FormCloseQuery() { return false; } // always, on purpose: only the two buttons leave it

    // What a screen reader says when the window comes: its figures and its verdict,
    // as the window shows them.
    QString textoParaLector();

    static const QString textoSuperada;
    static const QString textoNoSuperada;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TSesion& sesion();
    void acumularSiFalta();
    // "&Siguiente lección >>" enabled exactly when the lesson was passed.
    bool ponerBotones();
    void ponerMetas();
    QStringList metas_; // what the drill reached, as the added line and the reader say it
    bool acumularPendiente_ = false;
    bool leerPendiente_ = false;   // the screen reader hears the figures once the window is active
    qint64 mostradaEn_ = 0;        // when mostrar() last showed it, by `reloj`
    std::set<quint32> sostenidas_; // keys held down since the drill, until their release
};
