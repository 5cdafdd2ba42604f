/*
 * Runs a timed typing test from its text to its result. empezar builds a text and loads it into
 * the exercise window; the first call to tecla starts the elapsed-time count and a single-shot
 * timer; terminar, called by that timer or directly, leads to terminarTras, which settles the
 * figures in the shared session, has them saved and shows them. The session's seconds, hits and
 * errors must be final before mostrarResultado reads them. Leaving the result loads the current
 * lesson's introduction, while repeating starts again with the same minutes and a new seed.
 */
#include "ventanas/lessons/PanelPrueba.h"
#include "app/Colocador.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/ArchivoDatos.h"
#include "core/Codec.h"
#include "core/Sesion.h"
#include "stats/Historial.h"
#include "users/Intentos.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Estadisticas.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

const QString titulo = QStringLiteral("Prueba de velocidad");

// One decimal, with the separator of the default locale: 42.37 reads "42,4" under a Spanish one.
QString cifra(double x) { return QLocale().toString(x, 'f', 1); }

QString textoMinutos(int m) {
    return m == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(m);
}

// A key held or typed on when the time runs out must not press a button of the
// result: they wait this long.
constexpr int esperaBotonesMs = 1000;

} // namespace

TFormPrueba::TFormPrueba(TVentanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormPrueba"));
    setWindowTitle(QStringLiteral("Resultado de la prueba"));
    setWindowModality(Qt::ApplicationModal);
    auto etiqueta = [this](const QString& nombre) {
        auto* l = new QLabel(this);
        l->setAccessibleName(nombre);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Set after the interaction flags, because setting those gives the label a focus policy of
        // its own; with this one the Tab key stops at the figures too.
        l->setFocusPolicy(Qt::StrongFocus);
        return l;
    };
    duracion = etiqueta(QStringLiteral("Duración de la prueba"));
    QFont grande = duracion->font();
    grande.setBold(true);
    duracion->setFont(grande);
    brutas = etiqueta(QStringLiteral("Palabras por minuto"));
    netas = etiqueta(QStringLiteral("Palabras por minuto netas"));
    precision = etiqueta(QStringLiteral("Precisión"));
    peores = etiqueta(QStringLiteral("Teclas con más errores"));
    mejor = etiqueta(QStringLiteral("Mejor resultado"));
    repetir = new QPushButton(QStringLiteral("&Repetir la prueba"), this);
    cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    connect(repetir, &QPushButton::clicked, this, [this] {
        const int m = minutos_;
        hide();
        ventanas.devolverTeclado();
        // empezar makes all its checks again, so a repeat can also end in one of its messages
        // instead of a test.
        empezar(m, QRandomGenerator::global()->generate());
    });
    connect(cerrar, &QPushButton::clicked, this, &TFormPrueba::salir);

    auto* caja = new QVBoxLayout(this);
    for (QLabel* l : {duracion, brutas, netas, precision, peores, mejor})
        caja->addWidget(l);
    caja->addStretch(1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(repetir);
    pie->addWidget(cerrar);
    caja->addLayout(pie);
    setMinimumWidth(360);
    resize(420, 280);

    // Single shot, so each start can time out once. Precise, because a coarse timer may be off by
    // about 5%, which is 3 seconds in a one-minute test.
    reloj.setSingleShot(true);
    reloj.setTimerType(Qt::PreciseTimer);
    connect(&reloj, &QTimer::timeout, this, &TFormPrueba::terminar);
}

void TFormPrueba::empezar(int minutos, std::uint32_t semilla) {
    TForm1* f1 = ventanas.Form1;
    const TSesion& s = ventanas.sesion();
    // A test still running is dropped before the checks, so its timer cannot end the new one; this
    // holds even when a check below refuses to start.
    reloj.stop();
    enMarcha_ = false;
    if (!velocidad::duracionValida(minutos))
        return;
    if (s.usuario.empty()) {
        ventanas.plataforma->mensaje(
            f1, QStringLiteral("Entra con tu nombre de usuario para hacer una prueba de velocidad."), titulo);
        return;
    }
    if (velocidad::frases().empty()) {
        ventanas.plataforma->error(
            f1, datos::faltaArchivo(QStringLiteral("las frases de la prueba de velocidad")));
        return;
    }
    // Only characters allowed for the lesson reached and the keyboard in use may appear, so the
    // text can come out empty. That case returns below, before the exercise window is touched.
    const std::string texto =
        velocidad::construir(velocidad::frases(), velocidad::caracteresPermitidos(s.leccion, s.teclado),
                             semilla, velocidad::largoPara(minutos));
    if (texto.empty()) {
        ventanas.plataforma->mensaje(
            f1,
            QStringLiteral(
                "Con las teclas de las lecciones que has alcanzado aún no se forman bastantes "
                "frases para una prueba. Sigue con el curso: después de la lección 20 valen todas."),
            titulo);
        return;
    }
    // Stored before loading, because tecla takes the timer's length from it. No clock starts here:
    // the learner can look at the text first.
    minutos_ = minutos;
    ventanas.Form2->cargarPrueba(texto, minutos);
    ventanas.Form2->activateWindow();
    ventanas.Form2->Memo1->setFocus(Qt::OtherFocusReason);
}

void TFormPrueba::tecla() {
    if (enMarcha_)
        return;
    // Later keystrokes return above, so the time counts from the first one and is not started
    // again.
    enMarcha_ = true;
    desde_.start();
    // The timer takes milliseconds: 2 minutes give 120000.
    reloj.start(minutos_ * 60 * 1000);
}

// Before the first key desde_ has no valid start for this test, so 0 is passed; terminarTras then
// returns without saving.
void TFormPrueba::terminar() { terminarTras(enMarcha_ ? desde_.elapsed() : 0); }

void TFormPrueba::terminarTras(std::int64_t transcurrido) {
    reloj.stop();
    TSesion& s = ventanas.sesion();
    TForm2* f2 = ventanas.Form2;
    // The flag is remembered and cleared ahead of every return, so a second call for the same
    // test, such as a timeout after the text ran out, saves nothing twice.
    const bool corria = enMarcha_;
    enMarcha_ = false;
    // The learner left the test for another exercise: nothing to end.
    if (!s.pruebaMinutos || !corria || f2->enIntroduccion)
        return;
    // The whole time when it ran out; the seconds typed when the text did first.
    const std::int64_t ms = std::min<std::int64_t>(transcurrido, std::int64_t(minutos_) * 60000);
    // The last half second counts as the full time. In a one-minute test 59600 ms gives 60
    // seconds, while 42700 ms is rounded to 43. The minimum of 1 keeps the division below defined
    // when a text ends in under half a second.
    const bool completa = ms >= std::int64_t(minutos_) * 60000 - 500;
    s.segundos = completa ? minutos_ * 60 : std::max<std::int32_t>(1, std::int32_t((ms + 500) / 1000));
    const std::int32_t pulsaciones = s.aciertosLeccion + s.erroresLeccion;
    s.pulsacionesLeccion =
        float(pulsaciones / s.segundos); // whole keystrokes over whole seconds, as the clock
    ventanas.Form5->apagarReloj();
    ventanas.Form5->actualizarEstadisticas();
    // No key is awaited any more: the keys typed on until the result shows are ignored.
    f2->posicion = std::int32_t(f2->Memo1->textoEjercicio().size()) + 2;
    f2->anunciarSiguiente(false);
    guia::quitarMarcas(ventanas);
    // Taken before guardarLeccion, so the worst keys shown do not depend on what saving does with
    // the count.
    const historial::TCifras cifras = f2->conteo.cifras();
    f2->guardarLeccion(s.leccion);
    mostrarResultado(cifras);
}

void TFormPrueba::mostrarResultado(const historial::TCifras& cifras) {
    const TSesion& s = ventanas.sesion();
    resultado_ = velocidad::resultado(s.aciertosLeccion, s.erroresLeccion, s.segundos);
    // Equality is enough to tell a full test: a text finished early in a one-minute test gets 59
    // seconds at most, since anything from 59500 ms was stored as 60.
    duracion->setText(s.segundos == minutos_ * 60
                          ? QStringLiteral("Prueba de %1").arg(textoMinutos(minutos_))
                          : QStringLiteral("Prueba de %1: terminaste el texto en %2 segundos")
                                .arg(textoMinutos(minutos_))
                                .arg(s.segundos));
    brutas->setText(QStringLiteral("Palabras por minuto: %1").arg(cifra(resultado_.brutas)));
    netas->setText(
        QStringLiteral("Palabras por minuto netas (sin los errores): %1").arg(cifra(resultado_.netas)));
    precision->setText(QStringLiteral("Precisión: %1 %").arg(cifra(resultado_.precision)));
    QStringList lista;
    for (const velocidad::TTeclaFallada& t : velocidad::peoresTeclas(cifras, 5))
        lista << QStringLiteral("%1 (%2)").arg(historial::nombreCaracter(t.caracter)).arg(t.errores);
    peores->setText(lista.isEmpty()
                        ? QStringLiteral("Teclas con más errores: ninguna, no has fallado.")
                        : QStringLiteral("Teclas con más errores: ") + lista.join(QStringLiteral(", ")));
    // The best test, the one just saved included (when the history could be read).
    QString textoMejor;
    try {
        const std::vector<historial::TIntento> todos = intentos::leer(s.usuario);
        if (const auto m = velocidad::mejor(todos)) {
            const double n = velocidad::resultado(todos[*m]).netas;
            // The praise needs the best attempt to be the last one in the history, and a test:
            // with 8 attempts that is index 7. Otherwise the earlier best is quoted with its net
            // figure.
            textoMejor = *m + 1 == todos.size() && todos.back().origen == historial::TOrigen::prueba
                             ? QStringLiteral("¡Es tu mejor prueba hasta ahora!")
                             : QStringLiteral("Tu mejor prueba: %1 palabras por minuto netas.").arg(cifra(n));
        }
    } catch (const std::exception&) {
        // The history could not be read: the result stands without the comparison.
    }
    mejor->setText(textoMejor);
    // Without a best test, or after a failed read, the text is empty and the label leaves no gap
    // in the window.
    mejor->setVisible(!textoMejor.isEmpty());
    // The whole result in one string, so a screen reader can give it without visiting each label.
    setAccessibleDescription(QStringList{duracion->text(), brutas->text(), netas->text(), precision->text(),
                                         peores->text(), textoMejor}
                                 .join(QLatin1Char(' ')));
    // Disabled before the window shows, with the focus put on a label below, so stray typing
    // reaches no button. The learner may close the window during the wait, hence the visibility
    // check before moving the focus.
    repetir->setEnabled(false);
    cerrar->setEnabled(false);
    QTimer::singleShot(esperaBotonesMs, this, [this] {
        repetir->setEnabled(true);
        cerrar->setEnabled(true);
        if (isVisible())
            repetir->setFocus(Qt::OtherFocusReason);
    });
    show();
    TColocador::meterEnElArea(this);
    raise();
    activateWindow();
    netas->setFocus(Qt::OtherFocusReason);
}

void TFormPrueba::salir() {
    hide();
    ventanas.devolverTeclado();
    ventanas.Form2->cargarIntroduccion(ventanas.sesion().leccion);
}

void TFormPrueba::keyPressEvent(QKeyEvent* e) {
    // Escape leaves like "Cerrar", once the buttons take keys; other keys stay here.
    if (e->key() == Qt::Key_Escape && cerrar->isEnabled()) {
        salir();
        return;
    }
    e->accept();
}

// Accepting the event hides the window, so this needs no hide of its own; otherwise it ends like
// salir.
void TFormPrueba::closeEvent(QCloseEvent* e) {
    e->accept();
    ventanas.devolverTeclado();
    ventanas.Form2->cargarIntroduccion(ventanas.sesion().leccion);
}
