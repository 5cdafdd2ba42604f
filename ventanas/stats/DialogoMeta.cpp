/*
 * Builds the form for one goal and carries it between a metas::TMeta and the widgets. poner()
 * spreads a goal over the fields, ajustar() enables those that suit the chosen kind, and meta()
 * builds a new goal from them; the widgets are the only state, so nothing is stored apart from
 * what they show. accept() runs meta() through metas::motivoNoValida before letting the dialog
 * close. A separate helper sizes a table and its window to the columns.
 */
#include "ventanas/stats/DialogoMeta.h"
#include "lessons/Catalogo.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The kinds as the dialog lists them.
enum { superarLecciones = 0, velocidadLeccion = 1, velocidadDebiles = 2 };
} // namespace

TDialogoMeta::TDialogoMeta(QWidget* padre, const QString& titulo, const QStringList& destinos)
    : QDialog(padre) {
    setObjectName(QStringLiteral("DialogoMeta"));
    setWindowTitle(titulo);
    auto* forma = new QFormLayout;
    // The buddy link lets the & letter of a label move the focus to its field.
    const auto fila = [forma](const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto);
        l->setBuddy(w);
        forma->addRow(l, w);
        return l;
    };
    para = new QComboBox;
    para->addItems(destinos);
    if (!destinos.isEmpty())
        fila(QStringLiteral("&Para:"), para);
    else
        para->hide();
    tipo = new QComboBox;
    // The order must match the enum above, because ajustar(), poner() and meta() compare the index
    // with it.
    tipo->addItems({QStringLiteral("Superar lecciones"), QStringLiteral("Velocidad en una lección"),
                    QStringLiteral("Velocidad en la práctica de teclas débiles")});
    fila(QStringLiteral("&Qué:"), tipo);
    desde = new QSpinBox;
    desde->setRange(1, numeroLecciones);
    hasta = new QSpinBox;
    hasta->setRange(1, numeroLecciones);
    fila(QStringLiteral("&Desde la lección:"), desde);
    fila(QStringLiteral("&Hasta la lección:"), hasta);
    leccion = new QSpinBox;
    leccion->setRange(1, numeroLecciones);
    fila(QStringLiteral("&Lección:"), leccion);
    cifra = new QDoubleSpinBox;
    cifra->setDecimals(1);
    cifra->setRange(0.1, 300);
    cifra->setSingleStep(0.5);
    cifra->setValue(2);
    fila(QStringLiteral("&Velocidad:"), cifra);
    medida = new QComboBox;
    // Index 1 must stay words per minute: poner() and meta() test for that number.
    medida->addItems({QStringLiteral("pulsaciones por segundo"), QStringLiteral("palabras por minuto")});
    fila(QStringLiteral("&Medida:"), medida);
    aciertos = new QSpinBox;
    aciertos->setRange(0, 100);
    aciertos->setSuffix(QStringLiteral(" %"));
    aciertos->setValue(90);
    fila(QStringLiteral("Aciertos &mínimos:"), aciertos);
    conFecha = new QCheckBox(QStringLiteral("&Antes de una fecha"));
    forma->addRow(conFecha);
    fecha = new QDateEdit(QDate::currentDate().addDays(7));
    fecha->setCalendarPopup(true);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fila(QStringLiteral("&Fecha:"), fecha);
    aviso = new QLabel;
    aviso->setWordWrap(true);
    aviso->setAccessibleName(QStringLiteral("Aviso"));
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &TDialogoMeta::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &TDialogoMeta::reject);
    auto* columna = new QVBoxLayout(this);
    columna->addLayout(forma);
    columna->addWidget(aviso);
    columna->addWidget(botones);
    // Connected only once every field exists: addItems already moves the index from -1 to 0, and
    // ajustar() touches widgets created further down.
    connect(tipo, &QComboBox::currentIndexChanged, this, [this] { ajustar(); });
    connect(conFecha, &QCheckBox::toggled, this, [this] { ajustar(); });
    ajustar();
}

// Fields that do not apply are greyed, not cleared, so switching the kind back and forth keeps
// what was typed.
void TDialogoMeta::ajustar() {
    const int t = tipo->currentIndex();
    desde->setEnabled(t == superarLecciones);
    hasta->setEnabled(t == superarLecciones);
    leccion->setEnabled(t == velocidadLeccion);
    cifra->setEnabled(t != superarLecciones);
    medida->setEnabled(t != superarLecciones);
    aciertos->setEnabled(t != superarLecciones);
    fecha->setEnabled(conFecha->isChecked());
}

// For an existing goal, call it before the dialog is shown; values outside a box's range are
// clamped by the box.
void TDialogoMeta::poner(const metas::TMeta& m, int destino) {
    para->setCurrentIndex(destino);
    // A speed goal with lesson 0 stands for the weak-key practice: leccion 0 selects index 2,
    // leccion 5 selects index 1.
    tipo->setCurrentIndex(m.tipo == metas::TTipo::lecciones ? superarLecciones
                          : m.leccion == 0                  ? velocidadDebiles
                                                            : velocidadLeccion);
    desde->setValue(m.desde);
    hasta->setValue(m.hasta);
    // Lesson 0 would be clamped to 1, so the box keeps its earlier value instead.
    if (m.leccion > 0)
        leccion->setValue(m.leccion);
    // A lessons goal leaves the speed fields at their starting 2 and 90 %, ready if the kind is
    // changed.
    if (m.tipo == metas::TTipo::cifra) {
        cifra->setValue(m.cifra);
        medida->setCurrentIndex(m.medida == metas::TMedida::palabras ? 1 : 0);
        aciertos->setValue(int(m.precision));
    }
    conFecha->setChecked(m.limite.isValid());
    if (m.limite.isValid())
        fecha->setDate(m.limite);
    ajustar();
}

// Only the fields of the chosen kind are copied; the rest keep the defaults of TMeta, whatever the
// greyed boxes hold.
metas::TMeta TDialogoMeta::meta() const {
    metas::TMeta m;
    const int t = tipo->currentIndex();
    m.tipo = t == superarLecciones ? metas::TTipo::lecciones : metas::TTipo::cifra;
    if (t == superarLecciones) {
        m.desde = desde->value();
        m.hasta = hasta->value();
    } else {
        m.leccion = t == velocidadDebiles ? 0 : leccion->value();
        m.cifra = cifra->value();
        m.medida = medida->currentIndex() == 1 ? metas::TMedida::palabras : metas::TMedida::pulsaciones;
        m.precision = aciertos->value();
    }
    // Without the tick limite stays as TMeta creates it; poner() reads an invalid date as no
    // deadline.
    if (conFecha->isChecked())
        m.limite = fecha->date();
    return m;
}

// Gives -1 when the dialog was built without destinos, as the list is then empty.
int TDialogoMeta::destino() const { return para->currentIndex(); }

// Returning before QDialog::accept() is what keeps the dialog open, with the reason shown and the
// fields untouched.
void TDialogoMeta::accept() {
    const QString motivo = metas::motivoNoValida(meta(), numeroLecciones);
    if (!motivo.isEmpty()) {
        aviso->setText(motivo);
        return;
    }
    QDialog::accept();
}

// Call it after the columns have their final widths, since it adds up the sizes they have at that
// moment.
void anchoParaColumnas(QTableWidget* tabla) {
    // Room for the frame on both sides, a vertical scroll bar even if none shows yet, and 8 spare
    // pixels.
    int ancho = 2 * tabla->frameWidth() + tabla->verticalScrollBar()->sizeHint().width() + 8;
    for (int c = 0; c < tabla->columnCount(); ++c)
        ancho += tabla->horizontalHeader()->sectionSize(c);
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // Nine tenths of the usable width: 1920 pixels give 1728, so columns needing 2000 are cut to
    // 1728 and may scroll. With no screen the limit is 1200.
    const int maximo = pantalla ? pantalla->availableGeometry().width() * 9 / 10 : 1200;
    tabla->setMinimumWidth(std::min(ancho, maximo));
    // Every column fits: no scroll bar for the last pixels the stretched last column takes.
    tabla->setHorizontalScrollBarPolicy(ancho <= maximo ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // A table that is itself the window has no container to refit.
    if (QWidget* w = tabla->window(); w != tabla)
        w->adjustSize();
}
