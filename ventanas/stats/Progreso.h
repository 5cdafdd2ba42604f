#pragma once
// The "Progreso" window: how the learner progresses, attempt by attempt and key by
// key. A chart of keystrokes per second and score over the attempts (all, or those of
// one lesson, the text files or the practice), its figures also as a table and a
// summary a screen reader reads, words per minute and accuracy of the last attempt and
// their trend, the keyboard as a heat map of error rates, the keys pressed instead of
// others and the slowest keys. It only reads the store, when it is opened.
#include "stats/Historial.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

struct TVentanas;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QScrollArea;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class TMapaCalor;
class TModeloIntentos;
class TGrafico;

namespace impresos {
struct TCertificado;
}

// A learner's certificate of the whole course from their history, with the figures of the
// attempt that completed it written as "Progreso" writes them; false while a lesson is
// still to pass. (Also for "Aula…".)
bool certificadoDelCurso(const QString& nombre, const std::vector<historial::TIntento>& intentos,
                         impresos::TCertificado& c);

class TFormProgreso : public QWidget {
    Q_OBJECT
public:
    explicit TFormProgreso(TVentanas& v);
    ~TFormProgreso() override;

    TVentanas& ventanas;

    QComboBox* filtro = nullptr;        // "Intentos:" all, one lesson, files, practice
    QWidget* grafico = nullptr;         // keystrokes per second and score (see ventanas/stats/Grafico.h)
    QLabel* resumen = nullptr;          // last attempt and trend, in words
    QTableView* tabla = nullptr;        // the chart's figures, one row per attempt
    TMapaCalor* mapa = nullptr;         // the keyboard heat map
    QListWidget* confusiones = nullptr; // "Pulsas r en lugar de t: 12 veces"
    QListWidget* lentas = nullptr;      // slowest keys
    QListWidget* errores = nullptr;     // keys with the highest error rate
    QPushButton* cerrar = nullptr;
    QCheckBox* cadaIntento = nullptr; // every attempt in the chart, not the means of runs of them

    // Up to this many attempts the chart shows each one; past it, means of runs.
    static constexpr std::size_t puntosMaximos = 300;
    QSpinBox* meta = nullptr;           // the daily goal, in minutes
    QLabel* constancia = nullptr;       // today's minutes and the days in a row the goal was met
    QPushButton* certificado = nullptr; // "Certificado...": once the course is complete

    // Reads the logged-in learner's history and shows the window. Without a learner,
    // or with a history that cannot be read, it says so in a message instead.
    void mostrar();
    // Shows the attempts the filter's entry selects (0 all, then lessons, files, practice).
    void elegirFiltro(int indice);

    const std::vector<historial::TIntento>& intentos() const { return intentos_; }

    // Writes the learner's certificate of the course to a PDF, asked for with
    // `pedirCertificado` (a file dialog; a test gives the path; empty: cancelled).
    void certificadoClick();
    std::function<QString(const QString& propuesta)> pedirCertificado;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void llenarFiltro();
    // Side by side, or one half above the other where the screen is too narrow for
    // both; the size the screen allows.
    void ajustarAPantalla();
    // The table at its last row, the attempt the summary tells of.
    void irAlUltimo();
    void pintarGrafico();
    // A model reset gives the columns back their default widths.
    void anchosDeColumnas();
    void llenarTeclas();
    // The daily goal's line, from the attempts and the clock now.
    void pintarConstancia();
    historial::TFiltro filtroElegido() const;

    std::vector<historial::TIntento> intentos_;
    historial::TCifras cifras_;
    TModeloIntentos* modelo_ = nullptr;
    QBoxLayout* cuerpo_ = nullptr;
    QScrollArea* desliz_ = nullptr;
    std::unique_ptr<TGrafico> grafico_; // null when the chart module is missing
};
