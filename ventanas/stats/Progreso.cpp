/*
 * Presents one learner's typing history as a chart, a table, a summary and lists of keys, next to
 * a daily goal. mostrar reads the attempts into intentos_ and the key figures into cifras_, and
 * the painting methods work from those copies until the window is opened again. The chosen filter
 * entry passes through filtroElegido to pintarGrafico, which feeds the chart, the table model and
 * the texts from one pass over the attempts. The model refers to intentos_ by row number, so after
 * a new read llenarFiltro must run, then pintarGrafico.
 */
#include "ventanas/stats/Progreso.h"
#include "app/Colocador.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "impresos/Certificado.h"
#include "lessons/Catalogo.h"
#include "lessons/Prueba.h"
#include "stats/Constancia.h"
#include "stats/Formulas.h"
#include "stats/Logros.h"
#include "users/Intentos.h"
#include "users/MetaAlumno.h"
#include "users/Registro.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/Listas.h"
#include "ventanas/stats/MapaCalor.h"
#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <set>

using historial::TIntento;

// The chart's figures as a table: one row per attempt the filter takes.
class TModeloIntentos : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Takes the whole history by pointer and the filtered rows as indices into it. The vector must
    // outlive the model, and when its contents change the indices must be handed over again,
    // inside the same reset that makes the view drop what it knew of the old rows.
    void poner(const std::vector<TIntento>* todos, std::vector<int> filas) {
        beginResetModel();
        todos_ = todos;
        filas_ = std::move(filas);
        endResetModel();
    }
    // A valid parent would ask for children of a cell; a flat table has none, so the answer is 0.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(filas_.size()); }
    // The 7 is shared with titulos, with the cases in data and with the samples in
    // anchosDeColumnas; a new column has to be added in each of them.
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override {
        if (rol != Qt::DisplayRole || o != Qt::Horizontal)
            return QAbstractTableModel::headerData(s, o, rol);
        // The titles are plain UTF-8 bytes, hence the conversion. The section number indexes
        // titulos directly, so the array must have an entry for each column that columnCount
        // reports.
        return QString::fromUtf8(titulos[s]);
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::TextAlignmentRole))
            return {};
        // Date and exercise name read as text and go to the left; the figures go to the right, so
        // that their digits line up.
        if (rol == Qt::TextAlignmentRole)
            return int((i.column() == 1 || i.column() == 2 ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter);
        // Two steps: the table row gives an index in filas_, and that index gives the attempt.
        // With filas_ = {2, 5}, table row 1 shows attempt 5 of the full history.
        const TIntento& t = (*todos_)[std::size_t(filas_[std::size_t(i.row())])];
        // An empty figure becomes a dash without its unit, so an attempt with no accuracy shows
        // "—" and not "— %".
        auto opcional = [](const QString& x, const QString& unidad = QString()) -> QString {
            return x.isEmpty() ? QStringLiteral("—") : x + unidad;
        };
        const historial::TCifrasVistas c = historial::cifrasVistas(t);
        switch (i.column()) {
        // Numbers the attempt within the current filter, counting from 1, not within the whole
        // history.
        case 0: return i.row() + 1;
        case 1: return QDateTime::fromSecsSinceEpoch(t.fecha).toString(QStringLiteral("dd/MM/yy HH:mm"));
        case 2: return historial::nombreEjercicio(t);
        case 3: return c.pulsaciones;
        case 4: return c.puntuacion;
        case 5: return opcional(c.palabras);
        case 6: return opcional(c.aciertos, QStringLiteral(" %"));
        }
        return {};
    }

    // Two lines where a title is long, so the figures' columns stay narrow.
    static constexpr const char* titulos[] = {
        "N.º",     "Fecha", "Ejercicio", "Pulsaciones\npor segundo", "Puntuación", "Palabras\npor minuto",
        "Aciertos"};

private:
    // Not owned: it points at the form's own vector, and stays null until the first call of poner.
    // With filas_ empty there are no rows, so data is not asked to follow it.
    const std::vector<TIntento>* todos_ = nullptr;
    std::vector<int> filas_;
};

namespace {
// The list comes back without a parent; grupo hands it to a layout, whose group box then owns it.
QListWidget* lista(const QString& nombre) {
    auto* l = new QListWidget;
    l->setAccessibleName(nombre);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}
// Adding the widget to the box's layout makes the box its parent, so whoever places the box in a
// window has placed both.
QGroupBox* grupo(const QString& titulo, QWidget* dentro) {
    auto* g = new QGroupBox(titulo);
    auto* c = new QVBoxLayout(g);
    c->setContentsMargins(6, 6, 6, 6);
    c->addWidget(dentro);
    return g;
}
} // namespace

// Builds the widgets once, without any learner's data; mostrar fills them at each opening. The
// signals are connected to methods that read other widgets, so those widgets must exist before a
// signal can fire.
TFormProgreso::TFormProgreso(TVentanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormProgreso"));
    setWindowTitle(QStringLiteral("Progreso"));

    filtro = new QComboBox;
    filtro->setAccessibleName(QStringLiteral("Intentos que se muestran"));
    auto* etiquetaFiltro = new QLabel(QStringLiteral("&Intentos:"));
    // The buddy makes the label's Alt shortcut move the focus to the combo box.
    etiquetaFiltro->setBuddy(filtro);

    // crear may give null, and then a label takes the chart's place. Code that only lays out or
    // describes the widget goes through grafico, which is set either way; code that draws must
    // test grafico_ first.
    grafico_.reset(grafico::crear());
    if (grafico_) {
        grafico = grafico_->widget();
    } else {
        // Without the module the figures are still all there, in the table below.
        auto* falta = new QLabel(QStringLiteral("El gráfico no se puede dibujar: falta su módulo "
                                                "(pulsaro-grafico.so). Sus cifras están en la tabla."));
        falta->setWordWrap(true);
        falta->setAlignment(Qt::AlignCenter);
        grafico = falta;
    }
    grafico->setMinimumSize(440, 260);
    // Neither a chart nor a label takes the keyboard focus by default. With it, a learner can tab
    // here and have the description set by pintarGrafico read aloud.
    grafico->setFocusPolicy(Qt::StrongFocus);
    grafico->setAccessibleName(QStringLiteral("Gráfico de pulsaciones por segundo y puntuación"));

    resumen = new QLabel;
    resumen->setWordWrap(true);
    resumen->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resumen->setFocusPolicy(Qt::StrongFocus);
    // Its name is its own text (what a screen reader reads); what it is, its accessible description.
    resumen->setAccessibleDescription(QStringLiteral("Resumen del último intento y de la tendencia"));

    cadaIntento = new QCheckBox(QStringLiteral("Cada &intento en el gráfico"));
    cadaIntento->setToolTip(QStringLiteral("Con muchos intentos el gráfico muestra la media de cada grupo de "
                                           "intentos; marcado, muestra cada uno"));
    connect(cadaIntento, &QCheckBox::toggled, this, [this] { pintarGrafico(); });

    // The view does not take ownership of its model, so the form is made its parent.
    modelo_ = new TModeloIntentos(this);
    tabla = new QTableView;
    tabla->setModel(modelo_);
    tabla->setAccessibleName(QStringLiteral("Cifras del gráfico"));
    tabla->verticalHeader()->hide();
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Room to spare goes to the exercise's name, not to the last figure.
    tabla->horizontalHeader()->setStretchLastSection(false);
    tabla->verticalHeader()->setDefaultSectionSize(tabla->fontMetrics().height() + 4);
    mapa = new TMapaCalor;
    confusiones = lista(QStringLiteral("Teclas que pulsas en lugar de otras"));
    lentas = lista(QStringLiteral("Teclas más lentas"));
    errores = lista(QStringLiteral("Teclas con más errores"));

    meta = new QSpinBox;
    // The range is set before the signal is connected: raising the box's initial 0 to the minimum
    // would otherwise run the saving code.
    meta->setRange(constancia::metaMinima, constancia::metaMaxima);
    meta->setSuffix(QStringLiteral(" min"));
    meta->setAccessibleName(QStringLiteral("Meta diaria en minutos"));
    auto* etiquetaMeta = new QLabel(QStringLiteral("&Meta diaria:"));
    etiquetaMeta->setBuddy(meta);
    constancia = new QLabel;
    constancia->setWordWrap(true);
    constancia->setFocusPolicy(Qt::StrongFocus);
    constancia->setAccessibleName(QStringLiteral("Días seguidos"));
    // Runs for each change of the goal, typed or stepped. A value equal to the stored one is not
    // written again. If saving fails the message is shown and the line is still repainted, since
    // pintarConstancia goes by the box and not by the store.
    connect(meta, qOverload<int>(&QSpinBox::valueChanged), this, [this](int m) {
        const TSesion& s = ventanas.sesion();
        if (s.usuario.empty() || m == metaalumno::leer(s.usuario))
            return;
        try {
            metaalumno::guardar(s.usuario, m);
        } catch (const ERegistryException& e) {
            ventanas.plataforma->mensaje(this, QString::fromUtf8(e.what()), QStringLiteral("Progreso"));
        }
        pintarConstancia();
    });

    cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    // Closing only hides the form. The widgets and the data read last stay in memory, and mostrar
    // refreshes them the next time.
    connect(cerrar, &QPushButton::clicked, this, &QWidget::hide);

    auto* izquierda = new QVBoxLayout;
    auto* fila = new QHBoxLayout;
    fila->addWidget(etiquetaFiltro);
    fila->addWidget(filtro, 1);
    izquierda->addLayout(fila);
    izquierda->addWidget(grafico, 3);
    izquierda->addWidget(cadaIntento);
    izquierda->addWidget(resumen);
    auto* filaMeta = new QHBoxLayout;
    filaMeta->addWidget(etiquetaMeta);
    filaMeta->addWidget(meta);
    filaMeta->addWidget(constancia, 1);
    izquierda->addLayout(filaMeta);
    izquierda->addWidget(grupo(QStringLiteral("Cifras del gráfico"), tabla), 2);

    auto* derecha = new QVBoxLayout;
    auto* cajaMapa = grupo(QStringLiteral("Errores de cada tecla"), mapa);
    derecha->addWidget(cajaMapa);
    derecha->addWidget(grupo(QStringLiteral("Pulsas una tecla en lugar de otra"), confusiones), 1);
    auto* dos = new QHBoxLayout;
    dos->addWidget(grupo(QStringLiteral("Más errores (tasa)"), errores));
    dos->addWidget(grupo(QStringLiteral("Más lentas"), lentas));
    derecha->addLayout(dos, 1);

    // The two halves side by side where the screen is wide enough, else one above the
    // other (see mostrar); either way inside a scrolling area, so the window never
    // grows past the screen, and "Cerrar" below it, always in sight.
    auto* contenido = new QWidget;
    // The direction here is provisional: ajustarAPantalla turns this same layout round, so the
    // halves are never rebuilt. The stretches 5 and 4 share out the spare room in whichever
    // direction is in force.
    cuerpo_ = new QBoxLayout(QBoxLayout::LeftToRight, contenido);
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    cuerpo_->addLayout(izquierda, 5);
    cuerpo_->addLayout(derecha, 4);
    desliz_ = new QScrollArea;
    desliz_->setWidget(contenido);
    // Makes the content follow the size of the scrolling area; without it the halves would keep
    // their own size and not use a larger window.
    desliz_->setWidgetResizable(true);
    desliz_->setFrameShape(QFrame::NoFrame);
    certificado = new QPushButton(QStringLiteral("C&ertificado..."));
    certificado->setToolTip(QStringLiteral("Guarda en PDF tu certificado del curso, para imprimirlo"));
    connect(certificado, &QPushButton::clicked, this, &TFormProgreso::certificadoClick);
    // Kept as a replaceable function so that the path can come from somewhere other than a dialog.
    // The dialog returns an empty string when it is cancelled.
    pedirCertificado = [this](const QString& propuesta) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Certificado"), propuesta,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(certificado);
    pie->addWidget(cerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(desliz_, 1);
    todo->addLayout(pie);

    // activated fires on the user's choice, not when code changes the index, so llenarFiltro can
    // empty and refill the box without a repaint at each step. That is why mostrar calls
    // pintarGrafico itself.
    connect(filtro, qOverload<int>(&QComboBox::activated), this, &TFormProgreso::elegirFiltro);
    // A first size, before there are rows: the table has no minimum width yet, so the chart's 440
    // decides the left half. mostrar calls it again once the columns are measured.
    ajustarAPantalla();
}

// Works out whether both halves fit, turns the layout to match and sizes the window. It reads the
// table's minimum width, which anchosDeColumnas sets, so it has to run after pintarGrafico to take
// the columns into account.
void TFormProgreso::ajustarAPantalla() {
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    // The desktop's frame around the window, as measured once shown, or a usual one.
    const QSize marco =
        isVisible() && frameGeometry().size() != size() ? frameGeometry().size() - size() : QSize(16, 40);
    // The room left for the window's inside. A desktop area of 1280 by 720 less the usual frame of
    // 16 by 40 leaves 1264 by 680; with no screen known a fixed size stands in.
    const QSize cabe = pantalla ? pantalla->availableGeometry().size() - marco : QSize(1000, 660);
    // The widest of each half (the table's columns, the keyboard), with the margins of
    // their frames and of the window: side by side when both fit.
    const int margen = 3 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 24;
    const int izquierda = std::max(tabla->minimumWidth(), grafico->minimumWidth()) + margen;
    const int derecha = mapa->sizeHint().width() + margen;
    // The scroll bar's width is counted even when the bar is not showing, so its appearance does
    // not push the content out of the width.
    const int lado = desliz_->verticalScrollBar()->sizeHint().width();
    const bool juntas = izquierda + derecha + lado <= cabe.width();
    cuerpo_->setDirection(juntas ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side the widths add up; stacked, the wider half decides. With halves of 700 and 500
    // and a bar of 15, 1215 fits in 1264 and they stay together; in 1008 they are stacked and 715
    // is enough.
    const int ancho = juntas ? izquierda + derecha + lado : std::max(izquierda, derecha) + lado;
    // As large as it is useful, within the screen.
    resize(QSize(std::max(1100, ancho), 720).boundedTo(cabe));
}

// Defined here because the header only declares TGrafico, and the unique_ptr needs the complete
// type in order to delete it.
TFormProgreso::~TFormProgreso() = default;

bool certificadoDelCurso(const QString& nombre, const std::vector<TIntento>& intentos,
                         impresos::TCertificado& c) {
    // Gives the position of the attempt that completed the course, or nothing while it is
    // incomplete; in that case c is left untouched.
    const std::optional<std::size_t> i = logros::intentoQueCompleta(intentos, numeroLecciones);
    if (!i)
        return false;
    const TIntento& t = intentos[*i];
    const QLocale l;
    // One decimal with the locale's own separator, or a dash when the figure cannot be worked out:
    // 45.26 becomes "45,3" in Spanish.
    const auto cifra = [&l](const std::optional<double>& x, const QString& unidad) {
        return x ? l.toString(*x, 'f', 1) + unidad : QStringLiteral("—");
    };
    c.nombre = nombre;
    c.logro = impresos::cursoCompleto();
    c.fecha = QDateTime::fromSecsSinceEpoch(t.fecha).date();
    // Speed counts right and wrong keystrokes together. The sum is made in 64 bits, so two large
    // counts do not overflow an int.
    c.palabras =
        cifra(historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos), QString());
    c.precision = cifra(historial::precision(t.aciertos, t.errores), QStringLiteral(" %"));
    return true;
}

// Uses the attempts read when the window was opened and the name in the session. The course is
// checked before a path is asked for, so a learner who has not finished never meets the file
// dialog.
void TFormProgreso::certificadoClick() {
    impresos::TCertificado c;
    const QString nombre = cp1252::aQString(ventanas.sesion().usuario);
    if (!certificadoDelCurso(nombre, intentos_, c)) {
        ventanas.plataforma->mensaje(
            this,
            QStringLiteral("El certificado llega cuando hayas superado las %1 lecciones del "
                           "curso.")
                .arg(numeroLecciones),
            QStringLiteral("Progreso"));
        return;
    }
    // With no function set the path is empty, the same as a cancelled dialog.
    listas::guardarCertificado(
        ventanas, this, pedirCertificado ? pedirCertificado(QStringLiteral("certificado.pdf")) : QString(), c,
        QStringLiteral("Progreso"));
}

// The order matters: data first, then the filter, which pintarGrafico reads, then the chart and
// table, whose widths ajustarAPantalla needs, and the goal before the line that quotes it. Nothing
// is shown until the reading has succeeded.
void TFormProgreso::mostrar() {
    const TSesion& s = ventanas.sesion();
    if (s.usuario.empty()) {
        ventanas.plataforma->mensaje(this,
                                     QStringLiteral("Entra con tu nombre de usuario para ver tu progreso."),
                                     QStringLiteral("Progreso"));
        return;
    }
    try {
        // Assigning to the member keeps the vector object in place, so the model's pointer still
        // holds; its row numbers are renewed by pintarGrafico below.
        intentos_ = intentos::leer(s.usuario);
        cifras_ = intentos::leerCifras(s.usuario);
    } catch (const std::exception& e) {
        // A history that cannot be read costs the learner this window, never the course.
        ventanas.plataforma->mensaje(ventanas.principal(), QString::fromUtf8(e.what()),
                                     QStringLiteral("Progreso"));
        return;
    }
    setWindowTitle(QStringLiteral("Progreso de %1").arg(cp1252::aQString(s.usuario)));
    llenarFiltro();
    pintarGrafico();
    llenarTeclas();
    ajustarAPantalla();
    {
        // Loads the stored goal without waking the handler that saves it. The block ends with the
        // braces, so the learner's own changes are heard again.
        const QSignalBlocker sinGuardar(meta);
        meta->setValue(metaalumno::leer(s.usuario));
    }
    pintarConstancia();
    show();
    TColocador::meterEnElArea(this);
    raise();
    activateWindow();
    filtro->setFocus(Qt::OtherFocusReason);
    // Laid out now, so the table knows its height: it opens at the last attempt, the
    // one the summary tells of.
    layout()->activate();
    irAlUltimo();
    // And once the window has its final size from the desktop.
    QMetaObject::invokeMethod(
        this, [this] { irAlUltimo(); }, Qt::QueuedConnection);
}

// Rows keep the order of the history, so the last row is its last attempt under the filter. It can
// be called repeatedly, and does nothing on an empty table.
void TFormProgreso::irAlUltimo() {
    const int n = modelo_->rowCount();
    if (n == 0)
        return;
    const QModelIndex ultimo = modelo_->index(n - 1, 0);
    tabla->setCurrentIndex(ultimo);
    tabla->scrollTo(ultimo, QAbstractItemView::PositionAtBottom);
}

void TFormProgreso::llenarFiltro() {
    // The set drops repeats and sorts: attempts at lessons 3, 1 and 3 give the entries "Lección 1"
    // and "Lección 3".
    std::set<int> lecciones;
    bool archivos = false, practicas = false, pruebas = false;
    for (const TIntento& i : intentos_) {
        if (i.origen == historial::TOrigen::leccion)
            lecciones.insert(i.leccion);
        archivos |= i.origen == historial::TOrigen::archivo;
        practicas |= i.origen == historial::TOrigen::debiles;
        pruebas |= i.origen == historial::TOrigen::prueba;
    }
    // Refilling from nothing puts the filter back to its first entry, so each opening starts with
    // the complete history. Kinds with no attempts get no entry.
    filtro->clear();
    // Each entry carries its filter as a point, the kind in x and the lesson number in y, with 0
    // where no lesson applies. filtroElegido unpacks it the same way, so the visible text is never
    // parsed.
    filtro->addItem(QStringLiteral("Todos los intentos (%1)").arg(intentos_.size()),
                    QVariant::fromValue(QPoint(int(historial::TFiltro::Tipo::todos), 0)));
    for (int n : lecciones)
        filtro->addItem(QStringLiteral("Lección %1").arg(n),
                        QVariant::fromValue(QPoint(int(historial::TFiltro::Tipo::leccion), n)));
    if (archivos)
        filtro->addItem(QStringLiteral("Archivos de texto"),
                        QVariant::fromValue(QPoint(int(historial::TFiltro::Tipo::archivos), 0)));
    if (practicas)
        filtro->addItem(QStringLiteral("Práctica de teclas débiles"),
                        QVariant::fromValue(QPoint(int(historial::TFiltro::Tipo::debiles), 0)));
    if (pruebas)
        filtro->addItem(QStringLiteral("Pruebas de velocidad"),
                        QVariant::fromValue(QPoint(int(historial::TFiltro::Tipo::pruebas), 0)));
    filtro->setCurrentIndex(0);
}

historial::TFiltro TFormProgreso::filtroElegido() const {
    // Goes by the entry's data and not its position, because the positions shift with the kinds of
    // attempt the learner has.
    const QPoint p = filtro->currentData().toPoint();
    return {historial::TFiltro::Tipo(p.x()), p.y()};
}

// Serves both the combo box and direct callers. An index outside the list leaves the selection as
// it was, and the current filter is simply painted again.
void TFormProgreso::elegirFiltro(int indice) {
    if (indice >= 0 && indice < filtro->count())
        filtro->setCurrentIndex(indice);
    pintarGrafico();
}

void TFormProgreso::anchosDeColumnas() {
    // Widths from the type, not from the rows: measuring 10,000 rows would cost more
    // than opening the window. Each column is as wide as its title or its widest
    // figure, the exercise's as its longest name, so nothing is cut.
    const QFontMetrics fm = tabla->fontMetrics();
    const QFontMetrics fc = tabla->horizontalHeader()->fontMetrics();
    // One sample per column, in the order of titulos. A longer exercise name or a wider number
    // format needs its sample changed here.
    const char* const muestras[] = {"00000", "00/00/00 00:00", "Práctica de teclas débiles", "00,00", "10,00",
                                    "000,0", "100,0 %"};
    const int margen = 2 * tabla->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tabla) + 8;
    int total = 0;
    for (int c = 0; c < 7; ++c) {
        // A title in two lines needs only the wider of them, so it is split before measuring; its
        // whole length would make the column about twice as wide.
        int ancho = fm.horizontalAdvance(QString::fromUtf8(muestras[c]));
        for (const QString& linea : QString::fromUtf8(TModeloIntentos::titulos[c]).split(u'\n'))
            ancho = std::max(ancho, fc.horizontalAdvance(linea));
        ancho += margen;
        tabla->setColumnWidth(c, ancho);
        total += ancho;
    }
    // Column 2, the exercise, takes the spare room. Its measured width is already in the total, so
    // at the minimum width below it still has room for its longest name.
    tabla->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Never narrower than its columns: the window's layout makes room or scrolls.
    tabla->setMinimumWidth(total + tabla->verticalScrollBar()->sizeHint().width() + 2 * tabla->frameWidth());
}

// Rebuilds whatever depends on the filter: chart, table, summary and spoken description. It runs
// for a new filter, for the check box and at each opening, and works from memory without reading
// the store.
void TFormProgreso::pintarGrafico() {
    const historial::TFiltro f = filtroElegido();
    std::vector<int> filas;
    std::vector<double> pulsaciones, puntuacion;
    for (std::size_t k = 0; k < intentos_.size(); ++k) {
        const TIntento& i = intentos_[k];
        if (!historial::pasa(i, f))
            continue;
        // The position in the full history, not a copy of the attempt; the table model looks it up
        // later.
        filas.push_back(int(k));
        // The figures the lesson-finished window showed, as the table shows them.
        pulsaciones.push_back(double(i.pulsaciones));
        puntuacion.push_back(double(i.puntuacion));
    }
    // Past a few hundred attempts one point per attempt is a solid band: the mean of
    // each run of attempts, unless the learner asks for every one.
    const std::size_t maximo = cadaIntento->isChecked() ? 0 : puntosMaximos;
    // Receives how many attempts each point stands for. The second call passes null: both series
    // have the same length and limit, so one answer serves for both.
    std::size_t grupo = 1;
    QList<QPointF> lineaPulsaciones, lineaPuntuacion;
    double alto = 0;
    for (const auto& [x, y] : historial::puntosDelGrafico(pulsaciones, maximo, &grupo)) {
        lineaPulsaciones.append(QPointF(x, y));
        // The top of the line as drawn, so of the means when attempts are grouped. The description
        // further down takes its maximum from the single attempts, and can therefore be higher.
        alto = std::max(alto, y);
    }
    for (const auto& [x, y] : historial::puntosDelGrafico(puntuacion, maximo, nullptr))
        lineaPuntuacion.append(QPointF(x, y));
    // The box has a use only past the limit: with 300 attempts it is hidden, with 301 it appears.
    cadaIntento->setVisible(filas.size() > puntosMaximos);
    if (grafico_)
        grafico_->poner(lineaPulsaciones, lineaPuntuacion, alto, int(filas.size()), int(grupo));
    // The rows are passed as a copy, because filas is still needed for the counts below.
    modelo_->poner(&intentos_, filas);
    anchosDeColumnas();
    // Before the window is shown the table has no final height to scroll by; mostrar then does
    // this itself.
    if (isVisible())
        irAlUltimo();

    QString texto = historial::resumen(intentos_, f);
    // The timed tests: their own series, and the best of them.
    if (f.tipo == historial::TFiltro::Tipo::pruebas)
        texto += QLatin1Char(' ') + velocidad::textoMejor(intentos_);
    resumen->setText(texto);
    // The chart in words, for a screen reader: how many attempts, first, last and best.
    QString descripcion;
    // An empty selection must be set apart: front, back and the dereferenced maximum need at least
    // one value.
    if (filas.empty()) {
        descripcion = QStringLiteral("Sin intentos.");
    } else {
        const double maxPulsaciones = *std::max_element(pulsaciones.begin(), pulsaciones.end());
        const double mejor = *std::max_element(puntuacion.begin(), puntuacion.end());
        descripcion =
            QStringLiteral("%1. Pulsaciones por segundo: la primera vez %2, la última %3, "
                           "como mucho %4. Puntuación: la primera vez %5, la última %6, como mucho %7. "
                           "Las cifras de cada intento están en la tabla «Cifras del gráfico».")
                .arg(filas.size() == 1 ? QStringLiteral("1 intento")
                                       : QStringLiteral("%1 intentos").arg(filas.size()))
                .arg(cifraCorta(pulsaciones.front()), cifraCorta(pulsaciones.back()),
                     cifraCorta(maxPulsaciones), cifraCorta(puntuacion.front()),
                     cifraCorta(puntuacion.back()), cifraCorta(mejor));
        if (grupo > 1)
            descripcion += QStringLiteral(" El gráfico muestra la media de cada %1 intentos.").arg(grupo);
    }
    // Set on whichever widget stands in the chart's place, so the figures are read aloud even when
    // the chart cannot be drawn.
    grafico->setAccessibleDescription(descripcion + QLatin1Char(' ') + texto);
}

// Depends on the key figures and the session's keyboard, not on the filter, so it runs once per
// opening. Each list is emptied first because the form is reused, and gets a line of explanation
// if nothing was added.
void TFormProgreso::llenarTeclas() {
    mapa->ponerCifras(cifras_, ventanas.sesion().teclado);
    const QLocale l;
    confusiones->clear();
    for (const historial::TConfusion& c : historial::confusionesFrecuentes(cifras_, 15))
        confusiones->addItem(historial::textoConfusion(c));
    if (confusiones->count() == 0)
        confusiones->addItem(QStringLiteral("Ninguna todavía."));
    errores->clear();
    // At most ten keys. The rate is a fraction, hence the product: 0.125 is written as 12.5 with
    // the locale's separator.
    for (const historial::TDebil& d : historial::teclasConMasErrores(cifras_, 10))
        errores->addItem(QStringLiteral("%1: %2 % de %3 veces")
                             .arg(historial::nombreCaracter(d.caracter), l.toString(d.tasa * 100, 'f', 1))
                             .arg(d.veces));
    if (errores->count() == 0)
        errores->addItem(QStringLiteral("Sin datos bastantes todavía."));
    lentas->clear();
    for (const historial::TLenta& t : historial::teclasLentas(cifras_, 10))
        lentas->addItem(QStringLiteral("%1: %2 ms por pulsación")
                            .arg(historial::nombreCaracter(t.caracter), l.toString(t.ms, 'f', 0)));
    if (lentas->count() == 0)
        lentas->addItem(QStringLiteral("Sin datos bastantes todavía."));
}

void TFormProgreso::pintarConstancia() {
    // The clock is read once, so the second and the offset from UTC belong to the same instant.
    // The offset lets the days be cut at local midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    const constancia::TDias d =
        constancia::dias(intentos_, meta->value(), ahora.toSecsSinceEpoch(), ahora.offsetFromUtc());
    // The third placeholder is empty until the goal is met: "Hoy llevas 12 de 15 minutos." becomes
    // "Hoy llevas 15 de 15 minutos: meta cumplida."
    constancia->setText(QStringLiteral("Hoy llevas %1 de %2 minutos%3. Días seguidos cumpliendo la meta: %4.")
                            .arg(d.minutosHoy)
                            .arg(meta->value())
                            .arg(d.cumplidaHoy ? QStringLiteral(": meta cumplida") : QString())
                            .arg(d.seguidos));
}

// The form is a plain QWidget with a dialog's window flag, so it lacks the handling of Escape that
// QDialog brings. Other keys go on to the base class.
void TFormProgreso::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
