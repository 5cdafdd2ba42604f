#pragma once
// The game panel `pjuego`, shown in the exercise window in place of the exercise text.
#include "game/Juego.h"
#include <QWidget>
#include <array>

struct TVentanas;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;

// Shows the game's state with its designer controls and turns clicks, keys and
// clock ticks into the game's operations.
class TPanelJuego : public QWidget {
    Q_OBJECT
public:
    TPanelJuego(TVentanas& v, QWidget* padre);

    TVentanas& ventanas;
    juego::TJuego juego; // the state the controls show

    // --- controls (designer names) ---
    QWidget* Image1 = nullptr; // the play area
    QLabel* Image2 = nullptr;  // tanks, by column: Image2, Image11, Image10, Image9, Image8
    QLabel* Image11 = nullptr;
    QLabel* Image10 = nullptr;
    QLabel* Image9 = nullptr;
    QLabel* Image8 = nullptr;
    QLabel* Image3 = nullptr; // missiles, by column: Image3, Image4, Image7, Image6, Image5
    QLabel* Image4 = nullptr;
    QLabel* Image7 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* letra1 = nullptr;
    QLabel* letra2 = nullptr;
    QLabel* letra3 = nullptr;
    QLabel* letra4 = nullptr;
    QLabel* letra5 = nullptr;
    QLabel* Label3 = nullptr;        // "Game Over"
    QLabel* Label4 = nullptr;        // "Misiles Alfabéticos"
    QPlainTextEdit* Memo2 = nullptr; // the instructions
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* Button1 = nullptr; // "Nuevo Juego"
    QPushButton* Button2 = nullptr; // "Volver a las lecciones"
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr; // the score
    QLabel* Label1 = nullptr;
    QSlider* TrackBar1 = nullptr; // speed, 0 to 4
    QTimer* Timer1 = nullptr;     // the game clock, 100 ms

    // The game branch of the exercise window's key press.
    void teclaJuego(char c);
    // Shows the title again when the panel opens.
    void mostrarTitulo();

    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void dispararMisil(int i);
    void finJuego();

    // The column's controls, in the game's column order.
    QLabel* letraDe(int i) const { return letras_[i]; }
    QLabel* misilDe(int i) const { return misiles_[i]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pintar();
    std::array<QLabel*, juego::columnas> letras_{};
    std::array<QLabel*, juego::columnas> misiles_{};
};
