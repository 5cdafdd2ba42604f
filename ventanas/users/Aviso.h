#pragma once
// What the store tells the learner without asking anything (results kept on this
// machine while the lab's server is away): a small note at the bottom of the screen
// for a while, which never takes the keyboard from the drill, and which a screen
// reader reads out as an alert.
#include <QLabel>

struct TVentanas;
class QTimer;

class TAviso : public QLabel {
    Q_OBJECT
public:
    explicit TAviso(QWidget* principal);
    ~TAviso() override;
    void mostrar(const QString& texto);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QTimer* ocultar_ = nullptr;
};

// Makes the store's notes (almacen::ponerAviso) appear as a TAviso of the main window.
void instalarAvisos(TVentanas& v);
