#pragma once
// The dialog that asks for a goal or an assignment (stats/Metas.h): what to reach
// (lessons to pass, or a speed with a minimum accuracy in a lesson or the weak-key
// practice), optionally by a date, and, for a teacher, who it is for. Every field has
// its label, so a screen reader names it; a target the stores cannot keep is said in
// the dialog itself and it stays open.
#include "stats/Metas.h"
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QTableWidget;

// Widens a table (and so its window) to show every column whole, up to most of the
// screen: the goals and assignments windows, whose texts are long.
void anchoParaColumnas(QTableWidget* tabla);

class TDialogoMeta : public QDialog {
    Q_OBJECT
public:
    // `destinos`: whom a teacher may set it for (their classes, their learners); empty for
    // a learner's own goal, and the field is not shown.
    TDialogoMeta(QWidget* padre, const QString& titulo, const QStringList& destinos = {});

    void poner(const metas::TMeta& m, int destino = 0);
    metas::TMeta meta() const; // without id nor whom it is for
    int destino() const;       // index in `destinos`

    QComboBox* para = nullptr;   // "&Para:"
    QComboBox* tipo = nullptr;   // "&Qué:" lessons, speed in a lesson, speed in the weak-key practice
    QSpinBox* desde = nullptr;   // "&Desde la lección:"
    QSpinBox* hasta = nullptr;   // "&Hasta la lección:"
    QSpinBox* leccion = nullptr; // "&Lección:"
    QDoubleSpinBox* cifra = nullptr;
    QComboBox* medida = nullptr; // "pulsaciones por segundo", "palabras por minuto"
    QSpinBox* aciertos = nullptr;
    QCheckBox* conFecha = nullptr; // "&Antes de una fecha"
    QDateEdit* fecha = nullptr;
    QLabel* aviso = nullptr; // why the target cannot be kept, when it cannot

    void accept() override;

private:
    void ajustar();
};
