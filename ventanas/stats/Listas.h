#pragma once
// What the list windows of the class and the learner share ("Aula…", "Tareas",
// "Objetivos y tareas"): a read-only table of whole rows, how such a window comes to the
// front, and a certificate written with its message.
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QPushButton;
class QTableWidget;
class QWidget;
class TVentanas;
namespace impresos {
struct TCertificado;
}

namespace listas {

// A table that selects one whole row, edits nothing, leaves Tab to the window and
// stretches its last column; `objeto` names it for tests, `nombre` for a screen reader.
QTableWidget* tabla(const QStringList& titulos, const QString& objeto, const QString& nombre, QSize minimo);

// Lays the window out: the summary line, the table, and a row of buttons with `cerrar`
// apart at the right; `cerrar` hides the window.
void disponer(QWidget* ventana, QWidget* resumen, QWidget* tabla, std::initializer_list<QPushButton*> botones,
              QPushButton* cerrar);

// Shows the window in front with the focus on its table.
void alFrente(QWidget* ventana, QWidget* tabla);

// Writes the certificate to `ruta` (nothing when it is empty) and says where it went,
// or why it could not be written, in a message titled `titulo`.
void guardarCertificado(TVentanas& v, QWidget* padre, const QString& ruta, const impresos::TCertificado& c,
                        const QString& titulo);

} // namespace listas
