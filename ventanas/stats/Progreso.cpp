#include "ventanas/stats/Progreso.h"
#include "app/Colocador.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "impresos/Certificado.h"
#include "lessons/Catalogo.h"
#include "stats/Logros.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/MapaCalor.h"
#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QComboBox>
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
#include <QTableView>
#include <set>

using historial::TIntento;

// The chart's figures as a table: one row per attempt the filter takes.
class TModeloIntentos : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void poner(const std::vector<TIntento>* todos, std::vector<int> filas) {
        beginResetModel();
        todos_ = todos;
        filas_ = std::move(filas);
        endResetModel();
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(filas_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override {
        if (rol != Qt::DisplayRole || o != Qt::Horizontal)
            return QAbstractTableModel::headerData(s, o, rol);
        static const char* const titulos[] = {"N.º",        "Fecha",        "Ejercicio", "Pulsaciones/s",
                                              "Puntuación", "Palabras/min", "Aciertos"};
        return QString::fromUtf8(titulos[s]);
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::TextAlignmentRole))
            return {};
        if (rol == Qt::TextAlignmentRole)
            return int((i.column() == 1 || i.column() == 2 ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter);
        const TIntento& t = (*todos_)[std::size_t(filas_[std::size_t(i.row())])];
        const QLocale l;
        auto opcional = [&l](const std::optional<double>& x, const QString& unidad = QString()) -> QString {
            return x ? l.toString(*x, 'f', 1) + unidad : QStringLiteral("—");
        };
        switch (i.column()) {
        case 0: return i.row() + 1;
        case 1: return QDateTime::fromSecsSinceEpoch(t.fecha).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        case 2: return historial::nombreEjercicio(t);
        case 3: return opcional(historial::pulsacionesPorSegundo(t));
        case 4: return l.toString(double(t.puntuacion), 'f', 2);
        case 5:
            return opcional(historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos));
        case 6: return opcional(historial::precision(t.aciertos, t.errores), QStringLiteral(" %"));
        }
        return {};
    }

private:
    const std::vector<TIntento>* todos_ = nullptr;
    std::vector<int> filas_;
};

namespace {
QListWidget* lista(const QString& nombre) {
    auto* l = new QListWidget;
    l->setAccessibleName(nombre);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}
QGroupBox* grupo(const QString& titulo, QWidget* dentro) {
    auto* g = new QGroupBox(titulo);
    auto* c = new QVBoxLayout(g);
    c->setContentsMargins(6, 6, 6, 6);
    c->addWidget(dentro);
    return g;
}
} // namespace

TFormProgreso::TFormProgreso(Ventanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormProgreso"));
    setWindowTitle(QStringLiteral("Progreso"));

    filtro = new QComboBox;
    filtro->setAccessibleName(QStringLiteral("Intentos que se muestran"));
    auto* etiquetaFiltro = new QLabel(QStringLiteral("&Intentos:"));
    etiquetaFiltro->setBuddy(filtro);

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
    grafico->setMinimumSize(520, 280);
    grafico->setFocusPolicy(Qt::StrongFocus);
    grafico->setAccessibleName(QStringLiteral("Gráfico de pulsaciones por segundo y puntuación"));

    resumen = new QLabel;
    resumen->setWordWrap(true);
    resumen->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resumen->setFocusPolicy(Qt::StrongFocus);
    resumen->setAccessibleName(QStringLiteral("Resumen"));

    modelo_ = new TModeloIntentos(this);
    tabla = new QTableView;
    tabla->setModel(modelo_);
    tabla->setAccessibleName(QStringLiteral("Cifras del gráfico"));
    tabla->verticalHeader()->hide();
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tabla->horizontalHeader()->setStretchLastSection(true);
    tabla->verticalHeader()->setDefaultSectionSize(tabla->fontMetrics().height() + 4);
    mapa = new TMapaCalor;
    confusiones = lista(QStringLiteral("Teclas que pulsas en lugar de otras"));
    lentas = lista(QStringLiteral("Teclas más lentas"));
    errores = lista(QStringLiteral("Teclas con más errores"));

    cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QWidget::hide);

    auto* izquierda = new QVBoxLayout;
    auto* fila = new QHBoxLayout;
    fila->addWidget(etiquetaFiltro);
    fila->addWidget(filtro, 1);
    izquierda->addLayout(fila);
    izquierda->addWidget(grafico, 3);
    izquierda->addWidget(resumen);
    izquierda->addWidget(grupo(QStringLiteral("Cifras del gráfico"), tabla), 2);

    auto* derecha = new QVBoxLayout;
    auto* cajaMapa = grupo(QStringLiteral("Errores de cada tecla"), mapa);
    derecha->addWidget(cajaMapa);
    derecha->addWidget(grupo(QStringLiteral("Pulsas una tecla en lugar de otra"), confusiones), 1);
    auto* dos = new QHBoxLayout;
    dos->addWidget(grupo(QStringLiteral("Más errores (tasa)"), errores));
    dos->addWidget(grupo(QStringLiteral("Más lentas"), lentas));
    derecha->addLayout(dos, 1);
    certificado = new QPushButton(QStringLiteral("C&ertificado..."));
    certificado->setToolTip(QStringLiteral("Guarda en PDF tu certificado del curso, para imprimirlo"));
    connect(certificado, &QPushButton::clicked, this, &TFormProgreso::certificadoClick);
    pedirCertificado = [this](const QString& propuesta) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Certificado"), propuesta,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(certificado);
    pie->addWidget(cerrar);
    derecha->addLayout(pie);

    auto* todo = new QHBoxLayout(this);
    todo->addLayout(izquierda, 5);
    todo->addLayout(derecha, 4);

    connect(filtro, qOverload<int>(&QComboBox::activated), this, &TFormProgreso::elegirFiltro);
    // As large as it is useful, within the screen.
    QSize tam(1000, 660);
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        tam = tam.boundedTo(pantalla->availableGeometry().size() - QSize(16, 40));
    resize(tam);
}

TFormProgreso::~TFormProgreso() = default;

bool certificadoDelCurso(const QString& nombre, const std::vector<TIntento>& intentos,
                         impresos::TCertificado& c) {
    const std::optional<std::size_t> i = logros::intentoQueCompleta(intentos, numeroLecciones);
    if (!i)
        return false;
    const TIntento& t = intentos[*i];
    const QLocale l;
    const auto cifra = [&l](const std::optional<double>& x, const QString& unidad) {
        return x ? l.toString(*x, 'f', 1) + unidad : QStringLiteral("—");
    };
    c.nombre = nombre;
    c.logro = impresos::cursoCompleto();
    c.fecha = QDateTime::fromSecsSinceEpoch(t.fecha).date();
    c.palabras =
        cifra(historial::palabrasPorMinuto(std::int64_t(t.aciertos) + t.errores, t.segundos), QString());
    c.precision = cifra(historial::precision(t.aciertos, t.errores), QStringLiteral(" %"));
    return true;
}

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
    const QString ruta = pedirCertificado ? pedirCertificado(QStringLiteral("certificado.pdf")) : QString();
    if (ruta.isEmpty())
        return;
    QString error;
    ventanas.plataforma->mensaje(this,
                                 impresos::escribirCertificado(ruta, c, error)
                                     ? QStringLiteral("Certificado guardado en «%1».").arg(ruta)
                                     : error,
                                 QStringLiteral("Progreso"));
}

void TFormProgreso::mostrar() {
    const TSesion& s = ventanas.sesion();
    if (s.usuario.empty()) {
        ventanas.plataforma->mensaje(this,
                                     QStringLiteral("Entra con tu nombre de usuario para ver tu progreso."),
                                     QStringLiteral("Progreso"));
        return;
    }
    try {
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
    show();
    TColocador::meterEnElArea(this);
    raise();
    activateWindow();
    filtro->setFocus(Qt::OtherFocusReason);
}

void TFormProgreso::llenarFiltro() {
    std::set<int> lecciones;
    bool archivos = false, practicas = false;
    for (const TIntento& i : intentos_) {
        if (i.origen == historial::TOrigen::leccion)
            lecciones.insert(i.leccion);
        archivos |= i.origen == historial::TOrigen::archivo;
        practicas |= i.origen == historial::TOrigen::debiles;
    }
    filtro->clear();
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
    filtro->setCurrentIndex(0);
}

historial::TFiltro TFormProgreso::filtroElegido() const {
    const QPoint p = filtro->currentData().toPoint();
    return {historial::TFiltro::Tipo(p.x()), p.y()};
}

void TFormProgreso::elegirFiltro(int indice) {
    if (indice >= 0 && indice < filtro->count())
        filtro->setCurrentIndex(indice);
    pintarGrafico();
}

void TFormProgreso::anchosDeColumnas() {
    // Widths from the type, not from the rows: measuring 10,000 rows would cost more
    // than opening the window.
    const QFontMetrics fm = tabla->fontMetrics();
    const char* const muestras[] = {"0000",          "00/00/0000 00:00", "Práctica de teclas",
                                    "Pulsaciones/s", "Puntuación",       "Palabras/min"};
    for (int c = 0; c < 6; ++c)
        tabla->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(muestras[c])) + 14);
}

void TFormProgreso::pintarGrafico() {
    const historial::TFiltro f = filtroElegido();
    std::vector<int> filas;
    QList<QPointF> pulsaciones, puntuacion;
    double maximo = 0;
    for (std::size_t k = 0; k < intentos_.size(); ++k) {
        const TIntento& i = intentos_[k];
        if (!historial::pasa(i, f))
            continue;
        filas.push_back(int(k));
        const double x = double(filas.size());
        const double p = historial::pulsacionesPorSegundo(i).value_or(0.0);
        maximo = std::max(maximo, p);
        pulsaciones.append(QPointF(x, p));
        puntuacion.append(QPointF(x, double(i.puntuacion)));
    }
    if (grafico_)
        grafico_->poner(pulsaciones, puntuacion, maximo);
    modelo_->poner(&intentos_, filas);
    anchosDeColumnas();
    if (!filas.empty())
        tabla->scrollToBottom();

    const QString texto = historial::resumen(intentos_, f);
    resumen->setText(texto);
    // The chart in words, for a screen reader: how many attempts, first, last and best.
    QString descripcion;
    if (filas.empty()) {
        descripcion = QStringLiteral("Sin intentos.");
    } else {
        const QLocale l;
        auto c = [&l](double x) { return l.toString(x, 'f', 1); };
        double mejor = 0;
        for (const QPointF& p : puntuacion)
            mejor = std::max(mejor, p.y());
        descripcion =
            QStringLiteral("%1. Pulsaciones por segundo: la primera vez %2, la última %3, "
                           "como mucho %4. Puntuación: la primera vez %5, la última %6, como mucho %7. "
                           "Las cifras de cada intento están en la tabla «Cifras del gráfico».")
                .arg(filas.size() == 1 ? QStringLiteral("1 intento")
                                       : QStringLiteral("%1 intentos").arg(filas.size()))
                .arg(c(pulsaciones.front().y()), c(pulsaciones.back().y()), c(maximo),
                     c(puntuacion.front().y()), c(puntuacion.back().y()), c(mejor));
    }
    grafico->setAccessibleDescription(descripcion + QLatin1Char(' ') + texto);
}

void TFormProgreso::llenarTeclas() {
    mapa->ponerCifras(cifras_);
    const QLocale l;
    confusiones->clear();
    for (const historial::TConfusion& c : historial::confusionesFrecuentes(cifras_, 15))
        confusiones->addItem(historial::textoConfusion(c));
    if (confusiones->count() == 0)
        confusiones->addItem(QStringLiteral("Ninguna todavía."));
    errores->clear();
    for (const historial::TDebil& d : historial::teclasConMasErrores(cifras_, 10))
        errores->addItem(QStringLiteral("%1: %2 % (%3 veces)")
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

void TFormProgreso::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
