#pragma once
// A teacher's "Tareas" window, from "Aula…" ("&Tareas..."): the assignments of their
// classes and of their classes' learners, with how many learners have done each and
// how many are late; the teacher adds, changes and removes them. What a teacher may
// change (their open classes and those classes' learners) the server decides.
#include "stats/Metas.h"
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TVentanas;
class QLabel;
class QPushButton;
class QTableWidget;

class TFormTareasAula : public QWidget {
    Q_OBJECT
public:
    explicit TFormTareasAula(TVentanas& v, QWidget* padre);

    TVentanas& ventanas;

    QLabel* estado = nullptr;
    QTableWidget* tabla = nullptr;  // Para, Tarea, Fecha, Hecha por, Atrasados
    QPushButton* nueva = nullptr;   // "&Nueva tarea..."
    QPushButton* cambiar = nullptr; // "Ca&mbiar..."
    QPushButton* quitar = nullptr;  // "&Quitar tarea"
    QPushButton* actualizar = nullptr;
    QPushButton* cerrar = nullptr;

    // Whom a teacher may set an assignment for: each open class, then each learner of them.
    struct TDestino {
        QString nombre; // as listed: "Clase 3ºB (2026-2027)", "ana (3ºB)"
        std::int64_t clase = 0;
        std::string alumno; // lower case, CP-1252
    };
    const std::vector<TDestino>& destinos() const { return destinos_; }

    struct TFila {
        metas::TMeta meta;
        QString para;
        int alumnos = 0; // learners it is for
        int hechas = 0;
        int atrasados = 0;
    };
    const std::vector<TFila>& filas() const { return filas_; }

    void mostrar();
    bool leer();
    void nuevaClick();
    void cambiarClick();
    void quitarClick();

    // The day it reckons with; the assignment asked (the one to change and whom it is
    // for, or nothing for a new one): a dialog in the program, a script in tests.
    std::function<QDate()> hoy;
    std::function<std::optional<std::pair<metas::TMeta, int>>(const std::optional<metas::TMeta>& actual,
                                                              int destino)>
        pedirTarea;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int filaElegida() const;
    bool guardar(const std::optional<metas::TMeta>& actual, int destino);
    std::vector<TDestino> destinos_;
    std::vector<TFila> filas_;
};
