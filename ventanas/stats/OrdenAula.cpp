/*
 * Orders the rows of the class table by name or by figure, and keeps cells without a figure at the
 * bottom in both directions.
 */
#include "ventanas/stats/OrdenAula.h"
#include "users/ResumenAula.h"

bool TOrdenAula::lessThan(const QModelIndex& izquierda, const QModelIndex& derecha) const {
    const QVariant a = izquierda.data(ordenaula::rolOrden), b = derecha.data(ordenaula::rolOrden);
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid())
            return false;
        // Descending order asks the other way round: the empty cell still goes last.
        return sortOrder() == Qt::AscendingOrder ? a.isValid() : !a.isValid();
    }
    // Names are compared through rolAlumno; the rolOrden value of this column only had to be
    // valid.
    if (izquierda.column() == 0)
        return resumenaula::antes(izquierda.data(ordenaula::rolAlumno).toByteArray().toStdString(),
                                  derecha.data(ordenaula::rolAlumno).toByteArray().toStdString());
    return a.toDouble() < b.toDouble();
}
