/*
 * Shows the learner's assignments and own goals with their progress, lets them add and remove
 * goals, and issues the certificate of one that is reached. leer() is the centre: it takes the
 * history and the goals from the store, works out the progress of each into filas_, and has
 * llenar() rebuild the table, summary and buttons. The add and remove handlers write to the store
 * and then call leer() again instead of touching the table themselves. Two free functions work
 * without the window: one fills in a certificate, the other tells which goals the drill just ended
 * has reached.
 */
#include "ventanas/stats/Objetivos.h"
#include "app/Accesible.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "stats/Historial.h"
#include "users/Intentos.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Tareas.h"
#include "ventanas/stats/DialogoMeta.h"
#include "ventanas/stats/Listas.h"
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString titulo = QStringLiteral("Objetivos y tareas");

// Null both when the store has no such section and when opening it throws, so callers test one
// thing only.
almacen::TTareas* tareasDelAlmacen() {
    try {
        return almacen::predeterminado().tareas();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A teacher's assignments are for their learners, not for them: a teacher logged in
// sees only their own goals here.
bool esProfesor() {
    // A store without accounts, or one that fails, counts as "not a teacher", so the assignments
    // are still listed.
    try {
        almacen::TCuentas* c = almacen::predeterminado().cuentas();
        return c && c->esProfesor();
    } catch (const std::exception&) {
        return false;
    }
}

// A goal without a deadline has an invalid date, which is shown as words and not as an empty cell.
QString fechaDe(const metas::TMeta& m) {
    return m.limite.isValid() ? m.limite.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("sin fecha");
}

// One row as a screen reader reads it.
QString leida(const TFormObjetivos::TFila& f) {
    return QStringLiteral("%1: %2, %3. %4, %5")
        .arg(f.meta.propia ? QStringLiteral("Tu objetivo") : QStringLiteral("Tarea del profesor"),
             metas::descripcion(f.meta),
             f.meta.limite.isValid() ? QStringLiteral("antes del %1").arg(fechaDe(f.meta))
                                     : QStringLiteral("sin fecha"),
             metas::textoEstado(f.avance), metas::textoAvance(f.meta, f.avance));
}

} // namespace

// The Qt::Dialog flag makes this a window of its own although it has the main window as parent;
// that parent also deletes it.
TFormObjetivos::TFormObjetivos(TVentanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormObjetivos"));
    setWindowTitle(titulo);
    estado = new QLabel;
    estado->setAccessibleName(QStringLiteral("Resumen de objetivos y tareas"));
    tabla = listas::tabla({QStringLiteral("De"), QStringLiteral("Objetivo o tarea"), QStringLiteral("Fecha"),
                           QStringLiteral("Estado"), QStringLiteral("Avance")},
                          QStringLiteral("tablaObjetivos"), QStringLiteral("Tus objetivos y tareas"),
                          QSize(680, 240));
    anadir = new QPushButton(QStringLiteral("&Añadir objetivo..."));
    quitar = new QPushButton(QStringLiteral("&Quitar objetivo"));
    certificado = new QPushButton(QStringLiteral("Ce&rtificado..."));
    cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    listas::disponer(this, estado, tabla, {anadir, quitar, certificado}, cerrar);
    connect(anadir, &QPushButton::clicked, this, [this] { anadirClick(); });
    connect(quitar, &QPushButton::clicked, this, [this] { quitarClick(); });
    connect(certificado, &QPushButton::clicked, this, [this] { certificadoClick(); });

    // The three questions the window asks of the outside go through replaceable functions, set
    // here to the real clock and dialogs. The handlers call these and never open those dialogs
    // directly, so a replacement takes full effect.
    hoy = [] { return QDate::currentDate(); };
    pedirMeta = [this]() -> std::optional<metas::TMeta> {
        TDialogoMeta d(this, QStringLiteral("Nuevo objetivo"));
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.meta();
    };
    pedirCertificado = [this](const QString& propuesta) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Certificado"), propuesta,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
}

void TFormObjetivos::mostrar() {
    // leer() has already told the user why it failed, so the window is simply not brought up.
    if (!leer())
        return;
    listas::alFrente(this, tabla);
    // Put off until control is back in the event loop, so that the summary is announced after the
    // window has been shown. The window may have been hidden by then, hence the check; having
    // `this` as context drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            accesible::anunciar(this, resumen());
    });
}

// Returns false, after a message, when nobody is logged in, the store keeps no goals, or reading
// throws. The new rows are built apart and moved into filas_ only at the end, so a failure halfway
// leaves the former rows and table in place.
bool TFormObjetivos::leer() {
    const std::string usuario = ventanas.sesion().usuario;
    if (usuario.empty()) {
        ventanas.plataforma->mensaje(
            this, QStringLiteral("Entra con tu nombre de usuario para ver tus objetivos y tareas."), titulo);
        return false;
    }
    almacen::TTareas* t = tareasDelAlmacen();
    if (!t) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Este almacén no guarda objetivos ni tareas."),
                                     titulo);
        return false;
    }
    std::vector<TFila> nuevas;
    try {
        intentos_ = intentos::leer(usuario);
        // Assignments go first and the learner's own goals after them; anadirClick() counts on
        // this when it selects the last row.
        std::vector<metas::TMeta> todas =
            t->conTareas() && !esProfesor() ? t->tareas() : std::vector<metas::TMeta>();
        for (metas::TMeta& m : t->objetivos(usuario))
            todas.push_back(std::move(m));
        // Asked once, so that all rows are judged against the same day even if midnight passes
        // during the loop.
        const QDate dia = hoy();
        for (const metas::TMeta& m : todas)
            nuevas.push_back({m, metas::avance(m, intentos_, dia, QTimeZone::systemTimeZone())});
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return false;
    }
    filas_ = std::move(nuevas);
    llenar();
    return true;
}

// Table row r always shows filas_[r]; filaElegida() depends on that, so rows must not be sorted or
// skipped in the table alone.
void TFormObjetivos::llenar() {
    tabla->setRowCount(0);
    for (const TFila& f : filas_) {
        const int r = tabla->rowCount();
        tabla->insertRow(r);
        const QStringList textos{f.meta.propia ? QStringLiteral("Tú") : QStringLiteral("Profesor"),
                                 metas::descripcion(f.meta), fechaDe(f.meta), metas::textoEstado(f.avance),
                                 metas::textoAvance(f.meta, f.avance)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* i = new QTableWidgetItem(textos[c]);
            // The first cell carries the whole row as its accessible text, so a screen reader gets
            // all five columns from it.
            if (c == 0)
                i->setData(Qt::AccessibleTextRole, leida(f));
            if (c == 3 && f.avance.estado == metas::TEstado::atrasada)
                i->setForeground(Qt::darkRed);
            tabla->setItem(r, c, i);
        }
    }
    tabla->resizeColumnsToContents();
    anchoParaColumnas(tabla);
    if (!filas_.empty())
        tabla->selectRow(0);
    estado->setText(resumen());
    // Enabled whenever there is a row, whichever is chosen; the handlers themselves refuse an
    // assignment or a goal not yet done.
    quitar->setEnabled(!filas_.empty());
    certificado->setEnabled(!filas_.empty());
}

// What is neither done nor late counts as pending, so the three figures add up to the total. With
// 5 rows, 2 done and 1 late, it reads "5 en total: 2 hechos, 2 pendientes, 1 atrasado".
QString TFormObjetivos::resumen() const {
    if (filas_.empty())
        return QStringLiteral("Objetivos y tareas: ninguno todavía. Puedes añadir un objetivo tuyo.");
    int hechas = 0, atrasadas = 0;
    for (const TFila& f : filas_) {
        hechas += f.avance.estado == metas::TEstado::hecha;
        atrasadas += f.avance.estado == metas::TEstado::atrasada;
    }
    // Goals and assignments together take the masculine; a late one is not also pending.
    const int total = int(filas_.size()), pendientes = total - hechas - atrasadas;
    return QStringLiteral("Objetivos y tareas: %1 en total: %2 %3, %4 %5, %6 %7.")
        .arg(total)
        .arg(hechas)
        .arg(hechas == 1 ? QStringLiteral("hecho") : QStringLiteral("hechos"))
        .arg(pendientes)
        .arg(pendientes == 1 ? QStringLiteral("pendiente") : QStringLiteral("pendientes"))
        .arg(atrasadas)
        .arg(atrasadas == 1 ? QStringLiteral("atrasado") : QStringLiteral("atrasados"));
}

// Falls back on the current cell when nothing is selected, and gives -1 when there is no valid
// row, so a result of 0 or more can index filas_ directly.
int TFormObjetivos::filaElegida() const {
    const QList<QTableWidgetItem*> s = tabla->selectedItems();
    const int r = s.isEmpty() ? tabla->currentRow() : s.front()->row();
    return r >= 0 && r < int(filas_.size()) ? r : -1;
}

void TFormObjetivos::anadirClick() {
    const std::optional<metas::TMeta> m = pedirMeta ? pedirMeta() : std::nullopt;
    if (!m)
        return;
    // An empty reason means the goal is valid; otherwise the reason is shown and nothing is
    // stored.
    const QString motivo = metas::motivoNoValida(*m, numeroLecciones);
    if (!motivo.isEmpty()) {
        ventanas.plataforma->mensaje(this, motivo, titulo);
        return;
    }
    almacen::TTareas* t = tareasDelAlmacen();
    // Without a goals section nothing is written here, and the leer() below is what tells the
    // user.
    try {
        if (t)
            t->ponerObjetivo(ventanas.sesion().usuario, *m);
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return;
    }
    leer();
    // llenar() has just selected the first row; this moves the selection to the end, where the
    // learner's own goals are.
    tabla->selectRow(tabla->rowCount() - 1);
}

void TFormObjetivos::quitarClick() {
    const int r = filaElegida();
    if (r < 0) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Elige primero en la tabla el objetivo."), titulo);
        return;
    }
    // A copy, because leer() replaces filas_ at the end. Only goals marked as the learner's own
    // get past the next test, and the store is then asked to remove by id.
    const metas::TMeta m = filas_[std::size_t(r)].meta;
    if (!m.propia) {
        ventanas.plataforma->mensaje(
            this, QStringLiteral("Esa tarea te la ha puesto tu profesor: solo tu profesor la puede quitar."),
            titulo);
        return;
    }
    if (!ventanas.plataforma->pregunta(
            this, QStringLiteral("¿Quitar el objetivo «%1»?").arg(metas::descripcion(m)), titulo))
        return;
    almacen::TTareas* t = tareasDelAlmacen();
    try {
        if (t)
            t->quitarObjetivo(ventanas.sesion().usuario, m.id);
    } catch (const std::exception& e) {
        ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), titulo);
        return;
    }
    leer();
}

void TFormObjetivos::certificadoClick() {
    const int r = filaElegida();
    if (r < 0) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Elige primero en la tabla el objetivo."), titulo);
        return;
    }
    impresos::TCertificado c;
    const QString nombre = cp1252::aQString(ventanas.sesion().usuario);
    // The progress is worked out again from intentos_ and today's date instead of taken from the
    // row, and a goal not yet done stops here before any file name is asked for.
    if (!certificadoDeMeta(nombre, filas_[std::size_t(r)].meta, intentos_, hoy(), c)) {
        ventanas.plataforma->mensaje(this, QStringLiteral("El certificado llega cuando esté hecha."), titulo);
        return;
    }
    // A cancelled dialog gives an empty path, for which nothing is written.
    listas::guardarCertificado(
        ventanas, this,
        pedirCertificado ? pedirCertificado(QStringLiteral("certificado-%1.pdf").arg(nombre)) : QString(), c,
        titulo);
}

// A plain QWidget, unlike a QDialog, does not react to Escape by itself. The window is hidden, not
// destroyed, so mostrar() can bring it back.
void TFormObjetivos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool certificadoDeMeta(const QString& nombre, const metas::TMeta& m,
                       const std::vector<historial::TIntento>& intentos, const QDate& hoy,
                       impresos::TCertificado& c) {
    // The progress gives the attempt that reached the goal as an index into this same vector, or a
    // negative number if there is none. On false, `c` is left untouched.
    const metas::TAvance a = metas::avance(m, intentos, hoy, QTimeZone::systemTimeZone());
    if (a.estado != metas::TEstado::hecha || a.intento < 0)
        return false;
    const historial::TIntento& t = intentos[std::size_t(a.intento)];
    const QLocale l;
    // One decimal in the user's locale, or a dash when the figure cannot be worked out: 93.25 with
    // " %" keeps a single decimal before the sign.
    const auto cifra = [&l](const std::optional<double>& x, const QString& unidad) {
        return x ? l.toString(*x, 'f', 1) + unidad : QStringLiteral("—");
    };
    c.nombre = nombre;
    c.logro = (m.propia ? QStringLiteral("el objetivo «%1»") : QStringLiteral("la tarea «%1»"))
                  .arg(metas::descripcion(m));
    // The day of the attempt that reached the goal, in local time, not the day the certificate is
    // asked for.
    c.fecha = QDateTime::fromSecsSinceEpoch(t.fecha).date();
    // Speed counts every keystroke, right or wrong. The first operand is widened before adding, so
    // the sum is done in 64 bits.
    c.palabras =
        cifra(historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos), QString());
    c.precision = cifra(historial::precision(t.aciertos, t.errores), QStringLiteral(" %"));
    return true;
}

QStringList metasAlcanzadas(TVentanas& v, const historial::TIntento& ultimo) {
    QStringList r;
    const std::string usuario = v.sesion().usuario;
    // With nobody logged in the store is not even opened, and the result is empty.
    almacen::TTareas* t = usuario.empty() ? nullptr : tareasDelAlmacen();
    if (!t)
        return r;
    try {
        std::vector<metas::TMeta> todas =
            t->conTareas() && !esProfesor() ? t->tareas() : std::vector<metas::TMeta>();
        for (metas::TMeta& m : t->objetivos(usuario))
            todas.push_back(std::move(m));
        if (todas.empty())
            return r; // the history is not read at the end of every drill for nothing
        std::vector<historial::TIntento> hechos = intentos::leer(usuario);
        // Compares origin, lesson, figures and outcome but not the date, so a stored copy with
        // another time is still taken for the same drill.
        const auto igual = [&ultimo](const historial::TIntento& i) {
            return i.origen == ultimo.origen && i.leccion == ultimo.leccion &&
                   i.aciertos == ultimo.aciertos && i.errores == ultimo.errores &&
                   i.segundos == ultimo.segundos && i.superada == ultimo.superada;
        };
        // The drill just ended has to be the last of the history exactly once: added if the store
        // lacks it, not repeated if it is already there.
        if (hechos.empty() || !igual(hechos.back()))
            hechos.push_back(ultimo); // not in the store (yet): the session's drill
        for (const metas::TMeta& m :
             metas::alcanzadasAhora(todas, hechos, QDate::currentDate(), QTimeZone::systemTimeZone()))
            r << (m.propia ? QStringLiteral("tu objetivo «%1»") : QStringLiteral("la tarea «%1»"))
                     .arg(metas::descripcion(m));
    } catch (const std::exception&) {
        // The lesson-finished window shows what it always showed.
    }
    return r;
}
