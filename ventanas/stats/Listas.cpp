#include "ventanas/stats/Listas.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "impresos/Certificado.h"
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>

namespace listas {

QTableWidget* tabla(const QStringList& titulos, const QString& objeto, const QString& nombre, QSize minimo) {
    auto* t = new QTableWidget(0, int(titulos.size()));
    t->setObjectName(objeto);
    t->setAccessibleName(nombre);
    t->setHorizontalHeaderLabels(titulos);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumSize(minimo);
    return t;
}

void alFrente(QWidget* ventana, QWidget* tabla) {
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    tabla->setFocus(Qt::OtherFocusReason);
}

void guardarCertificado(TVentanas& v, QWidget* padre, const QString& ruta, const impresos::TCertificado& c,
                        const QString& titulo) {
    if (ruta.isEmpty())
        return;
    QString error;
    v.plataforma->mensaje(padre,
                          impresos::escribirCertificado(ruta, c, error)
                              ? QStringLiteral("Certificado guardado en «%1».").arg(ruta)
                              : error,
                          titulo);
}

} // namespace listas
