/*
 * Shows a teacher the class as a sortable table, one row per learner, and runs the actions on it:
 * new password, deletion, change of class, import of a list, certificates, report and export. leer
 * fetches the rows from the store, sums them up into alumnos_, has leerTareas add the assignments
 * and then llenar rebuild the table, so what is on screen dates from the last reading. An action
 * on one learner goes through alumnoElegido, which turns the selected row of the sorted view into
 * the name as the store spells it. The questions to the teacher are function members filled in the
 * constructor, and an unset one counts as a cancelled dialog. Apart from the window,
 * ajustarItemAula decides whether the menu item for it is visible.
 */
#include "ventanas/stats/Aula.h"
#include "app/Colores.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "impresos/Certificado.h"
#include "impresos/Informe.h"
#include "impresos/Tarjetas.h"
#include "stats/Formulas.h"
#include "stats/Historial.h"
#include "users/Clave.h"
#include "users/Intentos.h"
#include "users/ListaClase.h"
#include "users/Registro.h"
#include "users/TareasAula.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Tareas.h"
#include "ventanas/stats/Listas.h"
#include "ventanas/stats/Objetivos.h"
#include "ventanas/stats/OrdenAula.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/stats/TareasAula.h"
#include "ventanas/users/PedirClave.h"
#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {

using ordenaula::rolAlumno;
using ordenaula::rolOrden;
// name, lesson, keystrokes/s, score, last activity; assignments done, late; trend
constexpr int columnasFijas = 8;

// An exception while the store is opened becomes a null pointer, the same answer as a store
// without accounts, so callers have one test to make for "no classroom here". Calls made later on
// the pointer can still throw, and callers catch those themselves.
almacen::TCuentas* cuentasDelAlmacen() {
    try {
        return almacen::predeterminado().cuentas();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The text is what is seen and orden is what the column sorts by, under rolOrden: a score shown as
// text still sorts as a number, 9 before 10. An invalid QVariant marks a cell with nothing to
// compare. The item is made without an owner; the model takes it when llenar appends the row.
QStandardItem* celda(const QString& texto, const QVariant& orden) {
    auto* i = new QStandardItem(texto);
    i->setData(orden, rolOrden);
    i->setEditable(false);
    return i;
}

// A password typed twice, without echo.
std::optional<QString> preguntarClave(QWidget* padre, const QString& alumno) {
    return pedirClaveDosVeces(padre, QStringLiteral("Nueva contraseña"),
                              QStringLiteral("Contraseña nueva para «%1»:").arg(alumno),
                              QStringLiteral("&Contraseña:"));
}

} // namespace

TFormAula::TFormAula(TVentanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormAula"));
    setWindowTitle(QStringLiteral("Aula"));
    estado = new QLabel;
    estado->setAccessibleName(QStringLiteral("Resumen del aula"));
    modelo_ = new QStandardItemModel(this);
    // The view looks at the proxy, not at modelo_, so a row number taken from the table is a place
    // in the current sort order. Using it directly on modelo_ or alumnos_ would pick another
    // learner; alumnoDeFila makes the translation.
    orden_ = new TOrdenAula(this);
    orden_->setSourceModel(modelo_);
    orden_->setSortRole(rolOrden);
    orden_->setSortCaseSensitivity(Qt::CaseInsensitive);
    tabla = new QTableView;
    tabla->setModel(orden_);
    tabla->setAccessibleName(QStringLiteral("Alumnos del aula por lecciones"));
    tabla->setSortingEnabled(true);
    tabla->sortByColumn(0, Qt::AscendingOrder);
    tabla->verticalHeader()->hide();
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    // alumnoElegido takes the first selected row alone, so the table must not let several be
    // chosen.
    tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->verticalHeader()->setDefaultSectionSize(tabla->fontMetrics().height() + 4);
    tabla->setMinimumSize(760, 320);

    actualizar = new QPushButton(QStringLiteral("&Actualizar"));
    exportar = new QPushButton(QStringLiteral("&Exportar CSV..."));
    clave = new QPushButton(QStringLiteral("&Nueva contraseña..."));
    clave->setToolTip(QStringLiteral("Da una contraseña nueva al alumno elegido en la tabla"));
    borrar = new QPushButton(QStringLiteral("&Borrar alumno..."));
    borrar->setToolTip(QStringLiteral("Borra al alumno elegido en la tabla (por ejemplo, creado por error)"));
    moverClase = new QPushButton(QStringLiteral("Cambiar de c&lase..."));
    moverClase->setToolTip(QStringLiteral("Pasa al alumno elegido en la tabla a otra de tus clases"));
    importar = new QPushButton(QStringLiteral("&Importar lista..."));
    importar->setToolTip(
        QStringLiteral("Crea los alumnos de una lista de clase (CSV de una hoja de cálculo) y sus tarjetas"));
    certificado = new QPushButton(QStringLiteral("Ce&rtificado..."));
    certificado->setToolTip(QStringLiteral("Guarda en PDF el certificado del curso del alumno elegido"));
    informe = new QPushButton(QStringLiteral("In&forme PDF..."));
    informe->setToolTip(
        QStringLiteral("Guarda para imprimir la tabla de la clase y el gráfico de cada alumno"));
    tareas = new QPushButton(QStringLiteral("&Tareas..."));
    tareas->setObjectName(QStringLiteral("tareas"));
    cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    listas::disponer(
        this, estado, tabla,
        {actualizar, exportar, clave, borrar, moverClase, importar, certificado, informe, tareas}, cerrar);

    connect(actualizar, &QPushButton::clicked, this, [this] { leer(); });
    connect(exportar, &QPushButton::clicked, this, [this] { exportarClick(); });
    connect(clave, &QPushButton::clicked, this, [this] { claveClick(); });
    connect(borrar, &QPushButton::clicked, this, [this] { borrarClick(); });
    connect(moverClase, &QPushButton::clicked, this, [this] { moverClick(); });
    connect(importar, &QPushButton::clicked, this, [this] { importarClick(); });
    connect(certificado, &QPushButton::clicked, this, [this] { certificadoClick(); });
    connect(informe, &QPushButton::clicked, this, [this] { informeClick(); });
    connect(tareas, &QPushButton::clicked, this, [this] { tareasClick(); });
    // The dialogs sit in replaceable function members, which keeps the handlers free of any direct
    // call to a file or input dialog. A replacement has to keep the same convention: an empty
    // path, or nullopt, means the teacher cancelled.
    pedirInforme = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Informe de la clase"),
                                            QStringLiteral("informe-clase.pdf"),
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
    pedirCertificado = [this](const QString& propuesta) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Certificado"), propuesta,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
    // Returns a position in logros, not the text, because certificadoClick keeps the certificates
    // in a list of the same order. Cancelling gives nullopt, which differs from 0, the first
    // entry.
    pedirLogro = [this](const QString& pregunta, const QStringList& logros) -> std::optional<int> {
        bool hecho = false;
        const QString elegido =
            QInputDialog::getItem(this, QStringLiteral("Certificado"), pregunta, logros, 0, false, &hecho);
        if (!hecho)
            return std::nullopt;
        return int(logros.indexOf(elegido));
    };
    pedirArchivo = [this] {
        // The second kind opens as it is in a spreadsheet set to Spanish (semicolons and a
        // decimal comma); the dialog's choice of kind says which is written.
        const QString comas = QStringLiteral("Hojas de cálculo CSV (*.csv)");
        const QString espanola = QStringLiteral("Hoja de cálculo en español, con punto y coma (*.csv)");
        // Goes into the dialog as the kind selected at first and comes out as the kind the teacher
        // left selected, so the last choice is offered again at the next export.
        QString elegido = hojaEspanola ? espanola : comas;
        const QString ruta =
            QFileDialog::getSaveFileName(this, QStringLiteral("Exportar el aula"), QStringLiteral("aula.csv"),
                                         comas + QStringLiteral(";;") + espanola, &elegido);
        // A cancelled dialog leaves the remembered kind as it was. exportarA reads hojaEspanola
        // afterwards, so it has to be settled before the path is returned.
        if (!ruta.isEmpty())
            hojaEspanola = elegido == espanola;
        return ruta;
    };
    pedirClave = [this](const QString& alumno) { return preguntarClave(this, alumno); };
    pedirLista = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar una lista de clase"), QString(),
                                            QStringLiteral("Listas de clase (*.csv *.txt)"));
    };
    pedirTarjetas = [this](const QString& propuesta) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Tarjetas de entrada"), propuesta,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
    // Same convention as pedirLogro: the position in clases, which moverClick and importarClick
    // use as an index into their own lists of classes.
    pedirClase = [this](const QString& pregunta, const QStringList& clases) -> std::optional<int> {
        bool hecho = false;
        const QString elegida =
            QInputDialog::getItem(this, QStringLiteral("Clase"), pregunta, clases, 0, false, &hecho);
        if (!hecho)
            return std::nullopt;
        return int(clases.indexOf(elegida));
    };
}

// The reading comes first: if it fails, leer has already told the teacher why and the window is
// not brought up.
void TFormAula::mostrar() {
    if (!leer())
        return;
    listas::alFrente(this, tabla);
}

// Replaces the whole content of the window and returns false, after a message, when the store has
// no accounts or a query throws. In that case llenar is not reached and the table keeps the rows
// it had.
bool TFormAula::leer() {
    almacen::TCuentas* c = cuentasDelAlmacen();
    if (!c) {
        ventanas.plataforma->mensaje(this,
                                     QStringLiteral("El aula solo se ve con el almacén en un servidor."),
                                     QStringLiteral("Aula"));
        return false;
    }
    try {
        // The teacher's own rows (a teacher is a learner of the store too) are no
        // learner of the class: never counted, never listed.
        std::vector<almacen::TFilaAula> filas = c->aula();
        // Only the session's name is lowered here; the comparison with the store's names is then
        // exact, byte by byte in CP-1252.
        const std::string yo = cp1252::minusculas(ventanas.sesion().usuario);
        filas.erase(std::remove_if(filas.begin(), filas.end(),
                                   [&yo](const almacen::TFilaAula& f) { return f.alumno == yo; }),
                    filas.end());
        alumnos_ = resumenaula::resumir(filas);
        // Must follow the assignment to alumnos_, since leerTareas asks for the assignments of the
        // names found there, and must precede llenar, which prints the result.
        leerTareas();
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), QStringLiteral("Aula"));
        return false;
    }
    llenar();
    // The server's name and the time go in with a single arg call, so a percent sign followed by a
    // digit inside the name is not taken for a place to fill.
    estado->setText(QStringLiteral("%1 alumnos en «%2», leídos a las %3.")
                        .arg(alumnos_.size())
                        .arg(c->servidor(), QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    return true;
}

// Rebuilds the model from alumnos_ and resumenTareas_ without asking the store anything. Each row
// has the eight fixed cells and then one per lesson up to the last one; the order of the cells
// must match cabecera, and a column added before the lessons needs columnasFijas changed too.
void TFormAula::llenar() {
    const TSesion& s = ventanas.sesion();
    const int lecciones = resumenaula::ultimaLeccion(alumnos_);
    // clear removes the header items as well as the rows, which is why the labels and their
    // tooltips are set again on every filling.
    modelo_->clear();
    QStringList cabecera{QStringLiteral("Alumno"),           QStringLiteral("Lección"),
                         QStringLiteral("Puls./s"),          QStringLiteral("Puntuación"),
                         QStringLiteral("Última actividad"), QStringLiteral("Tareas"),
                         QStringLiteral("Atrasadas"),        QStringLiteral("Tendencia")};
    for (int n = 1; n <= lecciones; ++n)
        cabecera << QString::number(n);
    modelo_->setHorizontalHeaderLabels(cabecera);
    // Lesson numbers start at 1 and columns at 0: with 8 fixed columns lesson 1 is column 8 and
    // lesson 5 is column 12. The header items exist only once the labels above have been set.
    for (int n = 1; n <= lecciones; ++n)
        modelo_->horizontalHeaderItem(columnasFijas + n - 1)->setToolTip(QStringLiteral("Lección %1").arg(n));
    for (const resumenaula::TAlumno& a : alumnos_) {
        const QString nombre = cp1252::aQString(a.nombre);
        QList<QStandardItem*> fila;
        // Sorted by the lowered name, so capitals do not split the list.
        fila << celda(nombre, nombre.toLower());
        // The learner's name as the store spells it (CP-1252): an accented name must reach
        // the server unchanged when the teacher acts on the row.
        fila.front()->setData(QByteArray::fromStdString(a.nombre), rolAlumno);
        // A learner with no lesson yet gets a blank cell and no sort value, instead of a 0 that
        // would read as a real figure. The speed and score cells follow the same rule.
        fila << celda(a.leccion ? QString::number(*a.leccion) : QString(),
                      a.leccion ? QVariant(*a.leccion) : QVariant());
        fila << celda(a.pulsaciones ? cifraCorta(*a.pulsaciones) : QString(),
                      a.pulsaciones ? QVariant(*a.pulsaciones) : QVariant());
        fila << celda(a.puntuacion ? cifraCorta(*a.puntuacion) : QString(),
                      a.puntuacion ? QVariant(*a.puntuacion) : QVariant());
        // Zero in ultima means no activity: the cell then says "nunca" and carries no sort value.
        // Otherwise the seconds are the sort value, because the text, with the day first, would
        // put 02/01/2025 before 31/12/2024.
        const QDateTime cuando = QDateTime::fromSecsSinceEpoch(a.ultima);
        fila << celda(a.ultima ? cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                               : QStringLiteral("nunca"),
                      a.ultima ? QVariant(qlonglong(a.ultima)) : QVariant());
        // The assignments that apply to the learner: done of all, late; the trend of
        // words per minute, as the class report prints it.
        const auto r = resumenTareas_.find(a.nombre);
        // Two blank cells, not none: leaving them out would shift the trend and all the lesson
        // scores two columns to the left.
        if (r == resumenTareas_.end() || !conTareas_) {
            fila << celda(QString(), QVariant()) << celda(QString(), QVariant());
        } else {
            const metas::TCuenta& c = r->second.cuenta;
            const int total = c.hechas + c.pendientes;
            // Sorted by the share done, not by the count: 3 of 4 gives 0.75 and stands above 5 of
            // 10, which gives 0.5. A learner with no assignments gets a blank cell, and the test
            // on total also keeps the division away from zero.
            QStandardItem* hechas =
                celda(total ? QStringLiteral("%1 de %2").arg(c.hechas).arg(total) : QString(),
                      total ? QVariant(double(c.hechas) / total) : QVariant());
            hechas->setToolTip(QStringLiteral("%1 hechas de %2 tareas").arg(c.hechas).arg(total));
            fila << hechas;
            // With assignments and none late the cell shows 0; it is blank only when there are no
            // assignments at all. Red is kept for a count other than zero.
            QStandardItem* tarde = celda(total ? QString::number(c.atrasadas) : QString(),
                                         total ? QVariant(c.atrasadas) : QVariant());
            if (c.atrasadas)
                tarde->setForeground(Qt::darkRed);
            fila << tarde;
        }
        // Comes from the same summary as the assignments, so it is blank too when leerTareas left
        // resumenTareas_ empty.
        const std::optional<double> t = r == resumenTareas_.end() ? std::nullopt : r->second.tendencia;
        fila << celda(tareasaula::textoTendencia(t), t ? QVariant(*t) : QVariant());
        // Goes through every lesson column, not through the lessons the learner has, so a lesson
        // without a score still takes its place with an empty cell and the later ones stay under
        // their numbers.
        for (int n = 1; n <= lecciones; ++n) {
            const auto it = a.lecciones.find(n);
            if (it == a.lecciones.end() || !it->second.puntuacion) {
                fila << celda(QString(), QVariant());
                continue;
            }
            const double p = *it->second.puntuacion;
            QStandardItem* i = celda(cifraCorta(p), p);
            // The score in the colour a statistics window gives it: passed or not.
            i->setForeground(aQColor(colorPuntuacion(cifraCorta(p), s)));
            i->setToolTip(QStringLiteral("Lección %1: %2, %3")
                              .arg(n)
                              .arg(cifraCorta(p))
                              .arg(leccionSuperada(float(p)) ? QStringLiteral("superada")
                                                             : QStringLiteral("sin superar")));
            // Whether the lesson is passed is shown in the table by colour alone; a screen reader
            // gets it in words from this text.
            i->setData(i->toolTip(), Qt::AccessibleTextRole);
            fila << i;
        }
        modelo_->appendRow(fila);
    }
    tabla->resizeColumnsToContents();
    // These two buttons are the ones switched off for an empty class. The other actions on a
    // learner stay enabled and rely on alumnoElegido to say that nobody is selected.
    clave->setEnabled(!alumnos_.empty());
    exportar->setEnabled(!alumnos_.empty());
}

// Empties the summary and lowers conTareas_ before anything else, so a store without assignments
// leaves those columns blank rather than with the figures of an earlier reading. It catches
// nothing of its own: an exception from the store's queries goes up to leer, which shows it.
void TFormAula::leerTareas() {
    resumenTareas_.clear();
    conTareas_ = false;
    almacen::TTareas* t = almacen::predeterminado().tareas();
    almacen::TCuentas* c = cuentasDelAlmacen();
    if (!t || !c || !t->conTareas())
        return;
    conTareas_ = true;
    std::vector<std::string> nombres;
    for (const resumenaula::TAlumno& a : alumnos_)
        nombres.push_back(a.nombre);
    // The date and the time zone are those of the moment of reading. A window left open past
    // midnight keeps the counts it has until leer runs again.
    resumenTareas_ = tareasaula::resumir(nombres, t->tareas(), c->matriculas(), t->intentosDelAula(),
                                         QDate::currentDate(), QTimeZone::systemTimeZone());
}

// Takes a row as the table shows it, which is a row of the proxy. The name comes from the bytes
// kept under rolAlumno in column 0, not from the visible text, so it goes back to the store
// exactly as it came. A row that does not exist gives an empty string.
std::string TFormAula::alumnoDeFila(int fila) const {
    const QModelIndex i = orden_->index(fila, 0);
    return i.isValid() ? i.data(rolAlumno).toByteArray().toStdString() : std::string();
}

// Writes the class to ruta as CSV and reports a failure itself, so the caller speaks only on
// success. The text is made from alumnos_, not from the table, and so does not follow the sorting
// on screen.
bool TFormAula::exportarA(const QString& ruta) {
    const std::string texto = resumenaula::csv(alumnos_, QTimeZone::systemTimeZone(), hojaEspanola);
    // QSaveFile writes to a temporary file and puts it in the place of ruta only at commit. The
    // conditions are tried in order and the first failure stops the rest, so a file already there
    // is left whole. Permissions are narrowed before the first byte is written, so the figures are
    // at no time in a file with wider ones.
    QSaveFile f(ruta);
    // The class's figures are the learners' own: for the teacher's eyes only.
    if (!f.open(QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(texto.data(), qint64(texto.size())) != qint64(texto.size()) || !f.commit()) {
        ventanas.plataforma->mensaje(
            this, QStringLiteral("No se puede escribir «%1»: %2.").arg(ruta, f.errorString()),
            QStringLiteral("Aula"));
        return false;
    }
    return true;
}

// Gives the name of the learner in the selected row. With no selection it tells the teacher to
// choose one and returns nullopt, so callers just return without a second message.
std::optional<std::string> TFormAula::alumnoElegido() {
    const QModelIndexList elegidas =
        tabla->selectionModel() ? tabla->selectionModel()->selectedRows() : QModelIndexList();
    if (elegidas.isEmpty()) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Elige primero en la tabla al alumno."),
                                     QStringLiteral("Aula"));
        return std::nullopt;
    }
    return alumnoDeFila(elegidas.front().row());
}

// pedirArchivo has to run before exportarA: besides the path it settles hojaEspanola, which
// decides the separators written.
void TFormAula::exportarClick() {
    const QString ruta = pedirArchivo ? pedirArchivo() : QString();
    if (!ruta.isEmpty() && exportarA(ruta))
        ventanas.plataforma->mensaje(this, QStringLiteral("El aula está en «%1».").arg(ruta),
                                     QStringLiteral("Aula"));
}

void TFormAula::claveClick() {
    const std::optional<std::string> elegido = alumnoElegido();
    if (!elegido)
        return;
    // Two forms of the same name are kept from here on: alumno, in CP-1252, goes to the store, and
    // nombre is only for the messages. The other actions on a learner do the same.
    const std::string alumno = *elegido;
    const QString nombre = cp1252::aQString(alumno);
    const std::optional<QString> nueva = pedirClave ? pedirClave(nombre) : std::nullopt;
    if (!nueva)
        return;
    almacen::TCuentas* c = cuentasDelAlmacen();
    try {
        // The password is converted to CP-1252, like the names, before it goes to the store. The
        // table is not read again afterwards, since no cell depends on the password.
        const bool hecho = c && c->restablecer(alumno, cp1252::deQString(*nueva));
        ventanas.plataforma->mensaje(
            this,
            hecho ? QStringLiteral("«%1» entra ahora con la contraseña nueva.").arg(nombre)
                  : QStringLiteral("No hay ningún alumno «%1» en el servidor.").arg(nombre),
            QStringLiteral("Aula"));
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), QStringLiteral("Aula"));
    }
}

// The learner is fixed before the question is asked, so the name confirmed is the name deleted.
void TFormAula::borrarClick() {
    const std::optional<std::string> elegido = alumnoElegido();
    if (!elegido)
        return;
    const std::string alumno = *elegido;
    const QString nombre = cp1252::aQString(alumno);
    if (!ventanas.plataforma->preguntaPeligrosa(
            this,
            QStringLiteral("¿Borrar al alumno «%1»? Ya no podrá entrar y su nombre quedará libre. Sus datos "
                           "no se pierden: el servidor los guarda aparte, y el administrador puede "
                           "recuperarlos.")
                .arg(nombre),
            QStringLiteral("Aula")))
        return;
    almacen::TCuentas* c = cuentasDelAlmacen();
    try {
        const bool hecho = c && c->borrar(alumno);
        ventanas.plataforma->mensaje(
            this,
            hecho ? QStringLiteral("«%1» ya no es alumno del aula.").arg(nombre)
                  : QStringLiteral("No hay ningún alumno «%1» en el servidor.").arg(nombre),
            QStringLiteral("Aula"));
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), QStringLiteral("Aula"));
        return;
    }
    // Reached also when the store answered that there was no such learner: the row on screen was
    // then out of date, and reading again removes it. After an exception the table is left alone.
    leer();
}

// Works out the learner's present class from the enrolments, offers the teacher's other open
// classes and asks the store to move the learner from one to the other. Nothing is changed until
// mover is called.
void TFormAula::moverClick() {
    const std::optional<std::string> elegido = alumnoElegido();
    if (!elegido)
        return;
    const std::string alumno = *elegido;
    const QString nombre = cp1252::aQString(alumno);
    almacen::TCuentas* c = cuentasDelAlmacen();
    if (!c)
        return;
    try {
        std::vector<almacen::TClaseAula> abiertas;
        for (const almacen::TClaseAula& k : c->clases())
            if (!k.cerrada)
                abiertas.push_back(k);
        // Zero stands for "not found yet", and the test on it keeps the first match. Only
        // enrolments in an open class count: a learner enrolled in 3, closed, and 5, open, gives
        // 5, and if the teacher's open classes are 5 and 8, only 8 is offered.
        std::int64_t de = 0;
        for (const auto& [quien, clase] : c->matriculas())
            for (const almacen::TClaseAula& k : abiertas)
                if (quien == alumno && k.id == clase && de == 0)
                    de = clase;
        // nombres and ids are filled in step, so the position chosen in the dialog is also the
        // position of the class's id. Anything that sorts or filters one must do it to the other.
        QStringList nombres;
        std::vector<std::int64_t> ids;
        for (const almacen::TClaseAula& k : abiertas)
            if (k.id != de) {
                nombres << QStringLiteral("%1 (%2)").arg(k.nombre, k.curso);
                ids.push_back(k.id);
            }
        if (de == 0 || ids.empty()) {
            ventanas.plataforma->mensaje(
                this,
                de == 0 ? QStringLiteral("«%1» no está en ninguna de tus clases de este curso.").arg(nombre)
                        : QStringLiteral("No tienes otra clase abierta a la que pasar a «%1».").arg(nombre),
                QStringLiteral("Aula"));
            return;
        }
        const std::optional<int> elegida =
            pedirClase ? pedirClase(QStringLiteral("Clase nueva de «%1»:").arg(nombre), nombres)
                       : std::nullopt;
        // The position comes from a replaceable function, and indexOf gives -1 for a text it does
        // not find, so the range is checked before it is used as an index.
        if (!elegida || *elegida < 0 || *elegida >= int(ids.size()))
            return;
        const bool hecho = c->mover(alumno, de, ids[std::size_t(*elegida)]);
        ventanas.plataforma->mensaje(
            this,
            hecho ? QStringLiteral("«%1» está ahora en la clase %2.").arg(nombre, nombres[*elegida])
                  : QStringLiteral("El servidor no ha dejado pasar a «%1» a esa clase.").arg(nombre),
            QStringLiteral("Aula"));
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), QStringLiteral("Aula"));
    }
}

// Creates all the learners of a list or none. The checks come first, on the file, its rows and the
// classes; then the cards are written, and only then are the accounts made, in a single call.
// Every way out before the end returns without reading the table again, as no learner has been
// added.
void TFormAula::importarClick() {
    almacen::TCuentas* c = cuentasDelAlmacen();
    if (!c)
        return;
    const auto decir = [this](const QString& t) {
        ventanas.plataforma->mensaje(this, t, QStringLiteral("Aula"));
    };
    const QString ruta = pedirLista ? pedirLista() : QString();
    if (ruta.isEmpty())
        return;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        decir(QStringLiteral("No se puede leer «%1»: %2.").arg(ruta, archivo.errorString()));
        return;
    }
    // Names are judged by the store's own rule, passed in as a function, so a name it would refuse
    // is found now and not halfway through the creation.
    const listaclase::TLista lista =
        listaclase::leer(archivo.readAll(), [c](const std::string& n) { return c->motivoNombreNoValido(n); });
    // One rejected row is enough to stop the whole list. The teacher gets the rejections together
    // in one message and can correct them in one go.
    if (!lista.error.isEmpty() || !lista.rechazos.empty() || lista.filas.empty()) {
        QStringList l;
        for (const listaclase::TRechazo& r : lista.rechazos)
            l << listaclase::describir(r);
        decir(!lista.error.isEmpty() ? QStringLiteral("%1 No se ha creado ningún alumno.").arg(lista.error)
              : lista.filas.empty()
                  ? QStringLiteral("La lista no tiene ningún alumno.")
                  : QStringLiteral("La lista tiene filas que no pueden ser alumnos:\n%1\nNo se ha "
                                   "creado ningún alumno: corrige esas filas y vuelve a importarla.")
                        .arg(l.join(QLatin1Char('\n'))));
        return;
    }
    try {
        // abiertas and nombres share their order, so the position pedirClase returns serves as an
        // index into abiertas.
        std::vector<almacen::TClaseAula> abiertas;
        QStringList nombres;
        for (const almacen::TClaseAula& k : c->clases())
            if (!k.cerrada) {
                abiertas.push_back(k);
                nombres << QStringLiteral("%1 (%2)").arg(k.nombre, k.curso);
            }
        if (abiertas.empty()) {
            decir(QStringLiteral(
                "No das ninguna clase abierta: el administrador te la da con «pulsaro-datos aula "
                "clase»."));
            return;
        }
        const std::optional<int> elegida =
            pedirClase ? pedirClase(QStringLiteral("Clase de los alumnos de la lista:"), nombres)
                       : std::nullopt;
        if (!elegida || *elegida < 0 || *elegida >= int(abiertas.size()))
            return;
        // Built row by row with the same password in both, so the card a learner receives matches
        // the account asked for.
        std::vector<almacen::TAltaClase> altas;
        std::vector<impresos::TTarjeta> tarjetas;
        for (const listaclase::TFila& f : lista.filas) {
            // The class chosen in the dialog is for rows that name none; a row with its own class
            // overrides it. Case and the spaces around the name in the list do not matter: " 3a "
            // finds "3A". k points into abiertas, which must not grow or shrink while the rows are
            // gone through.
            const almacen::TClaseAula* k = &abiertas[std::size_t(*elegida)];
            if (!f.clase.empty()) { // the list's own class: one of the teacher's open ones
                k = nullptr;
                for (const almacen::TClaseAula& x : abiertas)
                    if (x.nombre.compare(cp1252::aQString(f.clase).trimmed(), Qt::CaseInsensitive) == 0)
                        k = &x;
                if (!k) {
                    // Nothing has been written or created yet at this point, so a plain return
                    // undoes the whole import.
                    decir(QStringLiteral(
                              "línea %1: la clase «%2» no es una de tus clases abiertas. No se ha creado "
                              "ningún alumno.")
                              .arg(f.linea)
                              .arg(cp1252::aQString(f.clase)));
                    return;
                }
            }
            // A password given in the list is used as it is; a row without one gets its own from
            // claves::inicial, called once per row.
            const std::string clave = f.clave.empty() ? claves::inicial() : f.clave;
            altas.push_back({f.nombre, clave, k->id});
            tarjetas.push_back({cp1252::aQString(f.nombre), cp1252::aQString(clave), k->nombre});
        }
        // Proposes the list's own folder and name: "grupo.3a.csv" gives "grupo.3a-tarjetas.pdf",
        // as completeBaseName drops only the last suffix.
        const QFileInfo info(ruta);
        const QString destino = pedirTarjetas
                                    ? pedirTarjetas(info.dir().filePath(info.completeBaseName() +
                                                                        QStringLiteral("-tarjetas.pdf")))
                                    : QString();
        if (destino.isEmpty())
            return;
        // The cards first: a learner whose card could not be printed would have no way in.
        QString error;
        if (!impresos::escribirTarjetas(destino, tarjetas, impresos::instruccionesPorOmision(), error)) {
            decir(QStringLiteral("%1 No se ha creado ningún alumno.").arg(error));
            return;
        }
        std::string ocupado;
        bool hecho = false;
        // This inner try exists only to remove the cards when the creation throws. The exception
        // is thrown on to the outer catch, which shows its message.
        try {
            hecho = c->crearEnClase(altas, usuarios::valoresIniciales(""), ocupado);
        } catch (...) {
            QFile::remove(destino);
            throw;
        }
        if (!hecho) {
            // The cards already written carry passwords for accounts that were not made, so they
            // go as well. ocupado holds the name that was taken, for the message.
            QFile::remove(destino);
            decir(
                QStringLiteral("El servidor ya tiene un alumno llamado «%1». No se ha creado ningún alumno.")
                    .arg(cp1252::aQString(ocupado)));
            return;
        }
        decir(QStringLiteral(
                  "Creados %1 alumnos. Sus tarjetas de entrada están en «%2»: imprímelas y recórtalas. La "
                  "primera vez que entre, cada alumno elegirá su contraseña.")
                  .arg(altas.size())
                  .arg(destino));
    } catch (const std::exception& e) {
        decir(QString::fromUtf8(e.what()));
        return;
    }
    leer();
}

// Gathers the certificates the learner has earned, lets the teacher choose if there are several,
// and saves the one chosen. The reading and the choice are inside the try; the signature and the
// saving come after it.
void TFormAula::certificadoClick() {
    const auto decir = [this](const QString& t) {
        ventanas.plataforma->mensaje(this, t, QStringLiteral("Aula"));
    };
    const std::optional<std::string> elegido = alumnoElegido();
    if (!elegido)
        return;
    const std::string alumno = *elegido;
    const QString nombre = cp1252::aQString(alumno);
    impresos::TCertificado c;
    try {
        // The course's, and one for each of the learner's assignments done: the teacher
        // chooses when there is more than one.
        const std::vector<historial::TIntento> hechos = intentos::leer(alumno);
        QStringList que;
        std::vector<impresos::TCertificado> posibles;
        // c is a work variable that each successful call fills; the copy put into posibles is what
        // counts. que receives its label at the same moment, so both lists keep the same order.
        if (certificadoDelCurso(nombre, hechos, c)) {
            que << QStringLiteral("El curso completo");
            posibles.push_back(c);
        }
        almacen::TTareas* t = almacen::predeterminado().tareas();
        almacen::TCuentas* cu = cuentasDelAlmacen();
        // Assignments are an addition: without them in the store, the certificate of the course
        // can still be given.
        if (t && cu && t->conTareas())
            for (const metas::TMeta& m : tareasaula::deAlumno(t->tareas(), cu->matriculas(), alumno))
                if (certificadoDeMeta(nombre, m, hechos, QDate::currentDate(), c)) {
                    que << QStringLiteral("La tarea «%1»").arg(metas::descripcion(m));
                    posibles.push_back(c);
                }
        if (posibles.empty()) {
            decir(QStringLiteral("«%1» aún no ha superado todas las lecciones del curso ni ha hecho ninguna "
                                 "tarea.")
                      .arg(nombre));
            return;
        }
        // Starts at the first entry, so a single certificate is taken without a question. With
        // several, the answer replaces it, and a cancelled dialog gives nullopt.
        std::optional<int> elegido = 0;
        if (posibles.size() > 1)
            elegido = pedirLogro ? pedirLogro(QStringLiteral("Certificado de «%1»:").arg(nombre), que)
                                 : std::nullopt;
        if (!elegido || *elegido < 0 || *elegido >= int(posibles.size()))
            return;
        c = posibles[std::size_t(*elegido)];
    } catch (const std::exception& e) {
        decir(QString::fromUtf8(e.what()));
        return;
    }
    // Signed with the name of the teacher in session. It is set only now because the line that
    // takes the chosen certificate overwrites the whole of c.
    c.firma = cp1252::aQString(ventanas.sesion().usuario);
    listas::guardarCertificado(
        ventanas, this,
        pedirCertificado ? pedirCertificado(QStringLiteral("certificado-%1.pdf").arg(nombre)) : QString(), c,
        QStringLiteral("Aula"));
}

// Makes one line per learner from what leer has already summed up plus the learner's attempts,
// which are read from the store here. The path is asked first, so a cancelled dialog costs no
// reading, and the file is written only when all the lines are ready.
void TFormAula::informeClick() {
    const auto decir = [this](const QString& t) {
        ventanas.plataforma->mensaje(this, t, QStringLiteral("Aula"));
    };
    const QString ruta = pedirInforme ? pedirInforme() : QString();
    if (ruta.isEmpty())
        return;
    const QLocale l;
    // One decimal in the default locale's style, with the unit after it; a missing value prints as
    // a dash.
    const auto cifra = [&l](const std::optional<double>& x, const QString& unidad) {
        return x ? l.toString(*x, 'f', 1) + unidad : QStringLiteral("—");
    };
    std::vector<impresos::TFilaInforme> filas;
    try {
        // tabla->model() is the proxy, so the report lists the learners in the order the teacher
        // has on screen. Each name is then looked up in alumnos_, whose own order is another.
        for (int i = 0; i < tabla->model()->rowCount(); ++i) {
            const std::string alumno = alumnoDeFila(i);
            const auto a = std::find_if(alumnos_.begin(), alumnos_.end(),
                                        [&](const resumenaula::TAlumno& x) { return x.nombre == alumno; });
            if (a == alumnos_.end())
                continue;
            impresos::TFilaInforme f;
            f.nombre = cp1252::aQString(alumno);
            f.leccion = a->leccion ? QString::number(*a->leccion) : QString();
            f.ultima =
                a->ultima
                    ? QDateTime::fromSecsSinceEpoch(a->ultima).toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                    : QString();
            const std::vector<historial::TIntento> hechos = intentos::leer(alumno);
            // The series is the speed of each attempt, counting right and wrong keystrokes; an
            // attempt with no computable speed is left out. The sum is widened to 64 bits before
            // the addition, so it cannot overflow an int.
            for (const historial::TIntento& t : hechos)
                if (const auto p =
                        historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos))
                    f.serie.push_back(*p);
            // Speed and precision are those of the last attempt in the list, not averages. The
            // test for an empty list also guards the calls to back.
            f.palabras = hechos.empty()
                             ? QStringLiteral("—")
                             : cifra(historial::palabrasPorMinuto(std::int64_t(hechos.back().aciertos) +
                                                                      hechos.back().errores,
                                                                  hechos.back().segundos),
                                     QString());
            f.precision = hechos.empty()
                              ? QStringLiteral("—")
                              : cifra(historial::precision(hechos.back().aciertos, hechos.back().errores),
                                      QStringLiteral(" %"));
            // A rise gets a plus sign, since the locale writes only the minus: 2.5 is printed with
            // a plus before it, and a fall keeps its own sign. Without a trend the field stays
            // empty.
            if (const auto d = historial::tendencia(f.serie))
                f.tendencia = (*d > 0 ? QStringLiteral("+") : QString()) + l.toString(*d, 'f', 1);
            if (const auto r = resumenTareas_.find(alumno); r != resumenTareas_.end() && conTareas_) {
                const metas::TCuenta& c = r->second.cuenta;
                // With 3 done and 1 pending this prints "3 de 4". A learner with no assignments
                // keeps both fields empty, as in the table.
                if (c.hechas + c.pendientes > 0) {
                    f.tareas = QStringLiteral("%1 de %2").arg(c.hechas).arg(c.hechas + c.pendientes);
                    f.atrasadas = QString::number(c.atrasadas);
                }
            }
            filas.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        decir(QString::fromUtf8(e.what()));
        return;
    }
    QString error;
    const QString titulo = QStringLiteral("Informe de la clase, %1")
                               .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    decir(impresos::escribirInforme(ruta, titulo, filas, error)
              ? QStringLiteral("El informe de la clase está en «%1».").arg(ruta)
              : error);
}

// The assignments window is made at the first click and the same one is shown again after that.
void TFormAula::tareasClick() {
    if (!formTareas)
        formTareas = new TFormTareasAula(ventanas, this);
    formTareas->mostrar();
}

// Takes the assignments window away together with this one. Being tied to the hide event, it works
// for Esc and for any other call that hides the window.
void TFormAula::hideEvent(QHideEvent* e) {
    if (formTareas)
        formTareas->hide();
    QWidget::hideEvent(e);
}

// The window is a plain QWidget with the dialog flag, not a QDialog, so closing with Esc has to be
// done here.
void TFormAula::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Shows the menu item only when the store says the user is a teacher. Without a user, a store with
// accounts or an answer, it is hidden.
void ajustarItemAula(QAction* item, const std::string& usuario) {
    static std::map<std::string, bool> profesores; // one question per learner logged in
    bool visible = false;
    if (!usuario.empty()) {
        // Lowered so that the same user typed with other capitals finds the answer already kept.
        const std::string clave = cp1252::minusculas(usuario);
        const auto it = profesores.find(clave);
        if (it != profesores.end()) {
            visible = it->second;
        } else if (almacen::TCuentas* c = cuentasDelAlmacen()) {
            try {
                // The question carries no name, yet the answer is filed under usuario, so the
                // store must already be acting for that user when this runs. Only a real answer is
                // kept, and it lasts until the program ends; a failure or a missing store is not
                // remembered.
                visible = c->esProfesor();
                profesores[clave] = visible;
            } catch (const std::exception&) {
                visible = false; // asked again next time
            }
        }
    }
    item->setVisible(visible);
}
