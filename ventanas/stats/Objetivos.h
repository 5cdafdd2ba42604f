#pragma once
// The learner's "Objetivos y tareas" window (the "&Objetivos y tareas…" item at the end
// of "&Estadísticas", F3 from any window): the assignments their teachers set for them
// and their class, and the goals they set for themselves, each with how far they are
// (done, not yet, late) by the rule of stats/Metas.h. A learner adds and removes their
// own goals here, and prints the certificate of one that is done. A table and buttons
// that a screen reader names, and a summary it hears when the window opens.
#include "impresos/Certificado.h"
#include "stats/Metas.h"
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TVentanas;
class QLabel;
class QPushButton;
class QTableWidget;

class TFormObjetivos : public QWidget {
    Q_OBJECT
public:
    explicit TFormObjetivos(TVentanas& v);

    TVentanas& ventanas;

    QLabel* estado = nullptr;           // the summary: how many, done, late
    QTableWidget* tabla = nullptr;      // De, Objetivo o tarea, Fecha, Estado, Avance
    QPushButton* anadir = nullptr;      // "&Añadir objetivo..."
    QPushButton* quitar = nullptr;      // "&Quitar objetivo"
    QPushButton* certificado = nullptr; // "Ce&rtificado...": of the chosen one, once done
    QPushButton* cerrar = nullptr;

    struct TFila {
        metas::TMeta meta;
        metas::TAvance avance;
    };
    const std::vector<TFila>& filas() const { return filas_; }

    // Reads and shows the window; a message instead when there is nothing to read.
    void mostrar();
    bool leer();
    void anadirClick();
    void quitarClick();
    void certificadoClick();
    // What the screen reader hears when the window opens.
    QString resumen() const;

    // The day it reckons with (today), the new goal asked, where the certificate goes:
    // the program's own, a script's in tests. Nothing / empty: cancelled.
    std::function<QDate()> hoy;
    std::function<std::optional<metas::TMeta>()> pedirMeta;
    std::function<QString(const QString& propuesta)> pedirCertificado;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int filaElegida() const;
    void llenar();
    std::vector<TFila> filas_;
    std::vector<historial::TIntento> intentos_;
};

// The certificate of a goal or assignment that is done: the learner's name, what it
// asked, the day it was reached and that attempt's figures. False when it is not done.
bool certificadoDeMeta(const QString& nombre, const metas::TMeta& m,
                       const std::vector<historial::TIntento>& intentos, const QDate& hoy,
                       impresos::TCertificado& c);

// The goals and assignments of the learner logged in that the drill just ended has
// reached (its attempt the last of the history, or the one the session describes if
// the store could not keep it yet), as their descriptions; empty when none, or when
// the store cannot say.
QStringList metasAlcanzadas(TVentanas& v, const historial::TIntento& ultimo);
