/*
 * Builds and runs the parts common to windows made of a summary, a table and a row of buttons. A
 * window gets its table from tabla, hands it to disponer to be laid out, and calls alFrente each
 * time it is to appear.
 */
#include "ventanas/stats/Listas.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "impresos/Certificado.h"
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace listas {

// Starts with no rows and no parent: the caller holds the table until a layout or parent takes it.
QTableWidget* tabla(const QStringList& titulos, const QString& objeto, const QString& nombre, QSize minimo) {
    auto* t = new QTableWidget(0, int(titulos.size()));
    t->setObjectName(objeto);
    t->setAccessibleName(nombre);
    t->setHorizontalHeaderLabels(titulos);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next widget instead of walking through its cells.
    t->setTabKeyNavigation(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumSize(minimo);
    return t;
}

// The layout makes the widgets children of `ventana`, which must not have a layout yet. Spare
// height goes to the table, and the stretch pushes `cerrar` to the right. Closing only hides the
// window, so it can be shown again with its contents.
void disponer(QWidget* ventana, QWidget* resumen, QWidget* tabla, std::initializer_list<QPushButton*> botones,
              QPushButton* cerrar) {
    auto* fila = new QHBoxLayout;
    for (QPushButton* b : botones)
        fila->addWidget(b);
    fila->addStretch();
    fila->addWidget(cerrar);
    auto* columna = new QVBoxLayout(ventana);
    columna->addWidget(resumen);
    columna->addWidget(tabla, 1);
    columna->addLayout(fila);
    QObject::connect(cerrar, &QPushButton::clicked, ventana, [ventana] { ventana->hide(); });
}

void alFrente(QWidget* ventana, QWidget* tabla) {
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    tabla->setFocus(Qt::OtherFocusReason);
}

// An empty path ends it silently, with nothing written and no message.
void guardarCertificado(TVentanas& v, QWidget* padre, const QString& ruta, const impresos::TCertificado& c,
                        const QString& titulo) {
    if (ruta.isEmpty())
        return;
    QString error;
    // The condition runs before either branch, so `error` is read only after a failed write has
    // had its chance to fill it.
    v.plataforma->mensaje(padre,
                          impresos::escribirCertificado(ruta, c, error)
                              ? QStringLiteral("Certificado guardado en «%1».").arg(ruta)
                              : error,
                          titulo);
}

} // namespace listas
