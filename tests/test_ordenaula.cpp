// The class table as a teacher sorts it by clicking a header: names in Spanish order,
// figures as numbers (10 after 9, "−2,0" below "+0,5"), and a learner without the figure
// (no assignment, no trend yet, no attempt) after the others in either direction.
#include "ComunVentanas.h"
#include "core/Codec.h"
#include "ventanas/stats/OrdenAula.h"
#include <QStandardItemModel>
#include <QtTest>

namespace {
// One column of cells: a text and what it sorts by (none: an empty cell).
struct TCelda {
    // The text shown in the cell; orden() compares its results by this text, so an empty string
    // stands for a cell without a figure.
    QString texto;
    // The sort key, kept apart from the text. An invalid QVariant means there is no figure, which
    // is not the same as 0.
    QVariant orden;
};
} // namespace
// QTest columns carry their values in QVariant, so the list type has to be known to the metatype
// system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<TCelda>)

class TestOrdenAula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with orden() by name and runs it once per row. Column names and types
    // here must match the QFETCH lines there.
    void orden_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QList<TCelda>>("celdas");
        QTest::addColumn<Qt::SortOrder>("sentido");
        QTest::addColumn<QStringList>("esperado");
        // Every name has the same sort key, 1, so the key cannot settle their order. Plain
        // Windows-1252 byte order would not pass either: Zoe (5A), alba (61), nuria (6E), Álvaro
        // (C1), Ñeli (D1).
        const QList<TCelda> nombres{{QStringLiteral("Zoe"), 1},
                                    {QStringLiteral("Ñeli"), 1},
                                    {QStringLiteral("Álvaro"), 1},
                                    {QStringLiteral("nuria"), 1},
                                    {QStringLiteral("alba"), 1}};
        QTest::newRow("alumnos en orden español")
            << 0 << nombres << Qt::AscendingOrder
            << QStringList{QStringLiteral("alba"), QStringLiteral("Álvaro"), QStringLiteral("nuria"),
                           QStringLiteral("Ñeli"), QStringLiteral("Zoe")};
        QTest::newRow("alumnos al revés")
            << 0 << nombres << Qt::DescendingOrder
            << QStringList{QStringLiteral("Zoe"), QStringLiteral("Ñeli"), QStringLiteral("nuria"),
                           QStringLiteral("Álvaro"), QStringLiteral("alba")};
        // Done of all: the share, so "1 de 4" is below "1 de 2" and "3 de 3" the top.
        const QList<TCelda> tareas{{QStringLiteral("1 de 2"), 0.5},
                                   {QString(), QVariant()},
                                   {QStringLiteral("3 de 3"), 1.0},
                                   {QStringLiteral("1 de 4"), 0.25},
                                   {QStringLiteral("0 de 2"), 0.0}};
        QTest::newRow("tareas de menos a más")
            << 5 << tareas << Qt::AscendingOrder
            << QStringList{QStringLiteral("0 de 2"), QStringLiteral("1 de 4"), QStringLiteral("1 de 2"),
                           QStringLiteral("3 de 3"), QString()};
        // Not the ascending list reversed: the empty cell stays last. QSortFilterProxyModel sorts
        // descending by swapping the arguments of lessThan, so a comparison that ignored the
        // direction would bring the empty cell to the top.
        QTest::newRow("tareas de más a menos")
            << 5 << tareas << Qt::DescendingOrder
            << QStringList{QStringLiteral("3 de 3"), QStringLiteral("1 de 2"), QStringLiteral("1 de 4"),
                           QStringLiteral("0 de 2"), QString()};
        // As text "10" would come before "9". The 0 is a real figure and stays ahead of the empty
        // cell in both directions.
        const QList<TCelda> atrasadas{{QStringLiteral("10"), 10},
                                      {QStringLiteral("9"), 9},
                                      {QString(), QVariant()},
                                      {QStringLiteral("0"), 0}};
        QTest::newRow("atrasadas como números")
            << 6 << atrasadas << Qt::AscendingOrder
            << QStringList{QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("10"), QString()};
        QTest::newRow("atrasadas, las más primero")
            << 6 << atrasadas << Qt::DescendingOrder
            << QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("0"), QString()};
        // Two cells lack a figure, so the comparison also meets a pair of missing values, where
        // neither may count as less than the other. As text, "+" sorts before "-", which would put
        // "+12,5" ahead of "-2,0".
        const QList<TCelda> tendencia{{QStringLiteral("+0,5"), 0.5},  {QString(), QVariant()},
                                      {QStringLiteral("-2,0"), -2.0}, {QStringLiteral("+12,5"), 12.5},
                                      {QString(), QVariant()},        {QStringLiteral("0,0"), 0.0}};
        QTest::newRow("tendencia con signo") << 7 << tendencia << Qt::AscendingOrder
                                             << QStringList{QStringLiteral("-2,0"),
                                                            QStringLiteral("0,0"),
                                                            QStringLiteral("+0,5"),
                                                            QStringLiteral("+12,5"),
                                                            QString(),
                                                            QString()};
        QTest::newRow("tendencia, la que más sube primero") << 7 << tendencia << Qt::DescendingOrder
                                                            << QStringList{QStringLiteral("+12,5"),
                                                                           QStringLiteral("+0,5"),
                                                                           QStringLiteral("0,0"),
                                                                           QStringLiteral("-2,0"),
                                                                           QString(),
                                                                           QString()};
    }
    // Builds a table with only the tested column filled, sorts it through the proxy and reads the
    // texts back in the proxy's order.
    void orden() {
        QFETCH(int, columna);
        QFETCH(QList<TCelda>, celdas);
        QFETCH(Qt::SortOrder, sentido);
        QFETCH(QStringList, esperado);
        // Eight columns, so that the columns under test (0, 5, 6 and 7) exist; the loop that fills
        // each row uses the same count.
        QStandardItemModel modelo(0, 8);
        for (const TCelda& c : celdas) {
            QList<QStandardItem*> fila;
            for (int k = 0; k < 8; ++k)
                fila << new QStandardItem;
            fila[columna]->setText(c.texto);
            fila[columna]->setData(c.orden, ordenaula::rolOrden);
            // Only the name column carries the learner's name as bytes, under a role of its own
            // beside the sort key.
            if (columna == 0)
                fila[0]->setData(QByteArray::fromStdString(cp1252::deQString(c.texto)), ordenaula::rolAlumno);
            // The model takes ownership of the row's items here.
            modelo.appendRow(fila);
        }
        // Declared after the model, so it is destroyed before the source it points to.
        TOrdenAula orden;
        orden.setSourceModel(&modelo);
        orden.setSortRole(ordenaula::rolOrden);
        orden.sort(columna, sentido);
        QStringList visto;
        // Rows are read through the proxy, since sorting it leaves the source model in its
        // insertion order. A lost or repeated row would also fail the comparison, as the lists
        // would differ in length.
        for (int i = 0; i < orden.rowCount(); ++i)
            visto << orden.index(i, columna).data().toString();
        QCOMPARE(visto, esperado);
    }
};

PULSARO_TEST_MAIN(TestOrdenAula)
#include "test_ordenaula.moc"
