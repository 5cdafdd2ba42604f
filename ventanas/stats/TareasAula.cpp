/*
 * Lists the assignments of a teacher's classes with how many learners have done each, and lets the
 * teacher add, change or remove them. leer is the centre: it fetches classes, enrolments,
 * assignments and histories, and rebuilds destinos_, filas_ and the table together. Row r of the
 * table stands for filas_[r], and the dialog's choice is a position in destinos_, so the three
 * must stay in step. Additions and changes go through guardar, and a successful change to the
 * store is followed by another leer.
 */
#include "ventanas/stats/TareasAula.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "users/Intentos.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Tareas.h"
#include "ventanas/stats/DialogoMeta.h"
#include "ventanas/stats/Listas.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>
#include <set>

namespace {

const QString titulo = QStringLiteral("Tareas");

// Null when the store cannot be opened or lacks either the assignments or the accounts, so callers
// have one test to make. The pointer is borrowed from the store's default instance and must not be
// deleted.
almacen::TAlmacen* almacenDeTareas() {
    try {
        almacen::TAlmacen& a = almacen::predeterminado();
        return a.tareas() && a.cuentas() ? &a : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// Sets up the widgets and the default sources of the date and of the dialog's answer. Both are
// function members that can be replaced, and nothing is read from the store until mostrar or a
// button asks.
TFormTareasAula::TFormTareasAula(TVentanas& v, QWidget* padre) : QWidget(padre, Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormTareasAula"));
    setWindowTitle(titulo);
    estado = new QLabel;
    estado->setAccessibleName(QStringLiteral("Resumen de las tareas"));
    tabla =
        listas::tabla({QStringLiteral("Para"), QStringLiteral("Tarea"), QStringLiteral("Fecha"),
                       QStringLiteral("Hecha por"), QStringLiteral("Atrasados")},
                      QStringLiteral("tablaTareas"), QStringLiteral("Tareas de tus clases"), QSize(720, 260));
    nueva = new QPushButton(QStringLiteral("&Nueva tarea..."));
    cambiar = new QPushButton(QStringLiteral("Ca&mbiar..."));
    quitar = new QPushButton(QStringLiteral("&Quitar tarea"));
    actualizar = new QPushButton(QStringLiteral("&Actualizar"));
    cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    listas::disponer(this, estado, tabla, {nueva, cambiar, quitar, actualizar}, cerrar);
    connect(nueva, &QPushButton::clicked, this, [this] { nuevaClick(); });
    connect(cambiar, &QPushButton::clicked, this, [this] { cambiarClick(); });
    connect(quitar, &QPushButton::clicked, this, [this] { quitarClick(); });
    connect(actualizar, &QPushButton::clicked, this, [this] { leer(); });

    hoy = [] { return QDate::currentDate(); };
    pedirTarea = [this](const std::optional<metas::TMeta>& actual,
                        int destino) -> std::optional<std::pair<metas::TMeta, int>> {
        // The names go to the dialog in the order of destinos_, so the number it returns can be
        // used as an index there. The list is read when the dialog opens, not when this function
        // is made.
        QStringList nombres;
        for (const TDestino& d : destinos_)
            nombres << d.nombre;
        TDialogoMeta d(this, actual ? QStringLiteral("Cambiar la tarea") : QStringLiteral("Nueva tarea"),
                       nombres);
        if (actual)
            d.poner(*actual, destino);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::make_pair(d.meta(), d.destino());
    };
}

void TFormTareasAula::mostrar() {
    // leer has already told the user what went wrong, so the window is just not brought up.
    if (!leer())
        return;
    listas::alFrente(this, tabla);
}

// Collects everything in local lists and replaces the members only once nothing can throw from the
// store any more. A failure halfway leaves the earlier table and lists matching each other, and
// returns false after a message.
bool TFormTareasAula::leer() {
    almacen::TAlmacen* a = almacenDeTareas();
    if (!a || !a->tareas()->conTareas()) {
        ventanas.plataforma->mensaje(
            this,
            QStringLiteral("Las tareas se guardan en el servidor del aula, y este todavía no las guarda: el "
                           "administrador debe ejecutar «pulsaro-datos aula preparar»."),
            titulo);
        return false;
    }
    std::vector<TDestino> destinos;
    std::vector<TFila> filas;
    try {
        almacen::TCuentas& c = *a->cuentas();
        const std::vector<almacen::TClaseAula> clases = c.clases();
        const std::vector<std::pair<std::string, std::int64_t>> matriculas = c.matriculas();
        std::map<std::int64_t, QString> nombreClase;
        for (const almacen::TClaseAula& k : clases) {
            // Closed classes keep their name here, because their assignments are still listed, but
            // they are not offered as a destination for new ones.
            nombreClase[k.id] = k.nombre;
            if (!k.cerrada)
                destinos.push_back({QStringLiteral("Clase %1 (%2)").arg(k.nombre, k.curso), k.id, {}});
        }
        const std::string yo = cp1252::minusculas(ventanas.sesion().usuario);
        // Learners already offered, so that one enrolled in two open classes appears once, under
        // the first enrolment met.
        std::set<std::string> vistos;
        for (const auto& [alumno, clase] : matriculas) {
            const auto it = nombreClase.find(clase);
            const bool abierta = std::any_of(clases.begin(), clases.end(), [&](const almacen::TClaseAula& k) {
                return k.id == clase && !k.cerrada;
            });
            // The order of the tests matters: insert comes last, so an enrolment in a closed class
            // does not mark the learner as seen and a later one in an open class still counts. The
            // teacher's own account is passed over.
            if (it == nombreClase.end() || !abierta || alumno == yo || !vistos.insert(alumno).second)
                continue;
            // Class 0 with a name marks a single learner; a class number with an empty name marks
            // a whole class. guardar and cambiarClick tell them apart by this.
            destinos.push_back(
                {QStringLiteral("%1 (%2)").arg(cp1252::aQString(alumno), it->second), 0, alumno});
        }
        // Each learner's history once, however many assignments are theirs.
        std::map<std::string, std::vector<historial::TIntento>> historias;
        // Reads a history at the first request and keeps it. Returning a reference is sound
        // because later insertions in a std::map do not move its elements.
        const auto historia = [&](const std::string& alumno) -> const std::vector<historial::TIntento>& {
            auto it = historias.find(alumno);
            if (it == historias.end())
                it = historias.emplace(alumno, intentos::leer(alumno)).first;
            return it->second;
        };
        // Taken once, so that the assignments are judged against the same day even if midnight
        // passes meanwhile.
        const QDate dia = hoy();
        for (const metas::TMeta& m : a->tareas()->tareas()) {
            TFila f;
            f.meta = m;
            std::vector<std::string> suyos;
            // A class assignment counts for those enrolled in it now, without the teacher; one for
            // a single learner counts for that learner alone. A class whose name is not known is
            // shown by its number.
            if (m.clase) {
                const auto it = nombreClase.find(m.clase);
                f.para = QStringLiteral("Clase %1")
                             .arg(it == nombreClase.end() ? QString::number(m.clase) : it->second);
                for (const auto& [alumno, clase] : matriculas)
                    if (clase == m.clase && alumno != yo)
                        suyos.push_back(alumno);
            } else {
                f.para = cp1252::aQString(m.alumno);
                suyos.push_back(m.alumno);
            }
            f.alumnos = int(suyos.size());
            for (const std::string& alumno : suyos) {
                const metas::TAvance av =
                    metas::avance(m, historia(alumno), dia, QTimeZone::systemTimeZone());
                // Each comparison adds 0 or 1. A learner in neither state adds to neither count:
                // of 5 learners with 3 done and 1 late, the row reads "3 de 5" and "1", and the
                // fifth is just pending.
                f.hechas += av.estado == metas::TEstado::hecha;
                f.atrasados += av.estado == metas::TEstado::atrasada;
            }
            filas.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return false;
    }
    destinos_ = std::move(destinos);
    filas_ = std::move(filas);
    // Emptied and refilled in the order of filas_; filaElegida relies on the row number being the
    // index there.
    tabla->setRowCount(0);
    for (const TFila& f : filas_) {
        const int r = tabla->rowCount();
        tabla->insertRow(r);
        const QStringList textos{
            f.para, metas::descripcion(f.meta),
            f.meta.limite.isValid() ? f.meta.limite.toString(QStringLiteral("dd/MM/yyyy"))
                                    : QStringLiteral("sin fecha"),
            QStringLiteral("%1 de %2").arg(f.hechas).arg(f.alumnos), QString::number(f.atrasados)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* i = new QTableWidgetItem(textos[c]);
            // The first cell carries the whole row as a sentence, so a screen reader tells the
            // assignment without going through the columns one by one.
            if (c == 0)
                i->setData(Qt::AccessibleTextRole,
                           QStringLiteral("%1: %2, %3; hecha por %4 de %5, %6 atrasados")
                               .arg(f.para, textos[1], textos[2])
                               .arg(f.hechas)
                               .arg(f.alumnos)
                               .arg(f.atrasados));
            tabla->setItem(r, c, i);
        }
    }
    tabla->resizeColumnsToContents();
    anchoParaColumnas(tabla);
    if (!filas_.empty())
        tabla->selectRow(0);
    estado->setText(filas_.empty() ? QStringLiteral("Ninguna tarea todavía en tus clases.")
                                   : QStringLiteral("%1 tareas en tus clases.").arg(filas_.size()));
    // Changing and removing need a row, adding needs somebody to receive the assignment. They are
    // set at each read, since either list may have become empty.
    cambiar->setEnabled(!filas_.empty());
    quitar->setEnabled(!filas_.empty());
    nueva->setEnabled(!destinos_.empty());
    return true;
}

// Prefers the selection and falls back on the current row, which can remain when nothing is
// selected. The result is a valid index in filas_ or -1.
int TFormTareasAula::filaElegida() const {
    const QList<QTableWidgetItem*> s = tabla->selectedItems();
    const int r = s.isEmpty() ? tabla->currentRow() : s.front()->row();
    return r >= 0 && r < int(filas_.size()) ? r : -1;
}

// Adds an assignment when actual is empty and changes that one otherwise. The answer is checked
// here before the store sees it; false covers a cancelled dialog, an assignment that is not valid,
// a refusal and an error.
bool TFormTareasAula::guardar(const std::optional<metas::TMeta>& actual, int destino) {
    const auto pedida = pedirTarea ? pedirTarea(actual, destino) : std::nullopt;
    if (!pedida)
        return false;
    metas::TMeta m = pedida->first;
    const int d = pedida->second;
    // The index comes from a replaceable function, so it is checked before destinos_ is read with
    // it.
    if (d < 0 || d >= int(destinos_.size()))
        return false;
    const QString motivo = metas::motivoNoValida(m, numeroLecciones);
    if (!motivo.isEmpty()) {
        ventanas.plataforma->mensaje(this, motivo, titulo);
        return false;
    }
    // The destination decides who gets the assignment, replacing whatever the answer carried. One
    // of the two fields comes out empty, according to the kind of destination.
    m.clase = destinos_[std::size_t(d)].clase;
    m.alumno = destinos_[std::size_t(d)].alumno;
    almacen::TAlmacen* a = almacenDeTareas();
    try {
        bool hecho = false;
        if (actual) {
            // The answer does not bring the identity with it: the id of the existing assignment is
            // put back so that the store changes that one.
            m.id = actual->id;
            // Without a store the test stops at the null pointer and hecho stays false, which
            // leads to the same message as a refusal.
            hecho = a && a->tareas()->cambiarTarea(m);
        } else {
            hecho = a && a->tareas()->ponerTarea(m) > 0;
        }
        if (!hecho) {
            ventanas.plataforma->mensaje(
                this,
                QStringLiteral(
                    "El servidor no lo ha dejado: solo se ponen tareas a tus clases abiertas y a sus "
                    "alumnos."),
                titulo);
            return false;
        }
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return false;
    }
    // The result is not used: the assignment is already saved, so the answer is true even if the
    // list cannot be read again.
    leer();
    return true;
}

void TFormTareasAula::nuevaClick() { guardar(std::nullopt, 0); }

void TFormTareasAula::cambiarClick() {
    const int r = filaElegida();
    if (r < 0) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Elige primero en la tabla la tarea."), titulo);
        return;
    }
    // A copy, because guardar ends in leer, which replaces filas_.
    const metas::TMeta m = filas_[std::size_t(r)].meta;
    int destino = -1;
    // Finds the entry the dialog should open on, by class number or by learner. With class 4,
    // class 7 and then ana in destinos_, an assignment for class 7 gives 1 and one for ana gives
    // 2.
    for (std::size_t i = 0; i < destinos_.size(); ++i)
        if ((m.clase && destinos_[i].clase == m.clase) || (!m.clase && destinos_[i].alumno == m.alumno))
            destino = int(i);
    // leer offers only open classes and their learners, so an assignment whose recipient is not
    // among them finds no entry and is not opened for change.
    if (destino < 0) {
        ventanas.plataforma->mensaje(
            this, QStringLiteral("Esa tarea es de una clase cerrada: se lee, pero ya no se cambia."), titulo);
        return;
    }
    guardar(m, destino);
}

void TFormTareasAula::quitarClick() {
    const int r = filaElegida();
    if (r < 0) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Elige primero en la tabla la tarea."), titulo);
        return;
    }
    // Copied before the question is asked, so the description shown and the id removed belong to
    // the same assignment.
    const TFila f = filas_[std::size_t(r)];
    if (!ventanas.plataforma->pregunta(
            this, QStringLiteral("¿Quitar la tarea «%1» de %2?").arg(metas::descripcion(f.meta), f.para),
            titulo))
        return;
    almacen::TAlmacen* a = almacenDeTareas();
    try {
        // A refusal shows its message and still goes on to leer below, because the assignment may
        // have been removed elsewhere and the table should stop showing it. An exception returns
        // without reading again.
        if (!a || !a->tareas()->quitarTarea(f.meta.id)) {
            ventanas.plataforma->mensaje(
                this,
                QStringLiteral(
                    "El servidor no lo ha dejado: esa tarea es de una clase cerrada o ya no está."),
                titulo);
        }
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return;
    }
    leer();
}

// Being a QWidget and not a QDialog, the form has to treat Escape itself; it hides, and keeps its
// lists for the next opening.
void TFormTareasAula::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
