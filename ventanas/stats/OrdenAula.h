#pragma once
// How a column of "Aula…" sorts when its header is clicked: names in Spanish order (á
// with a, ñ after n), figures as numbers, and a cell without a figure (no attempt, no
// assignment, no trend yet) after all the others whichever way the column runs.
#include <QSortFilterProxyModel>

namespace ordenaula {
constexpr int rolOrden = Qt::UserRole + 1;  // what a column sorts by; none for an empty cell
constexpr int rolAlumno = Qt::UserRole + 2; // the first column: the name as the store spells it
} // namespace ordenaula

class TOrdenAula : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& izquierda, const QModelIndex& derecha) const override;
};
