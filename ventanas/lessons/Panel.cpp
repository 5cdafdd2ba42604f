#include "ventanas/lessons/Panel.h"
#include "app/Accesible.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Reproductor.h"
#include "core/Sonidos.h"
#include "lessons/Anuncios.h"
#include "lessons/Archivo.h"
#include "lessons/Catalogo.h"
#include "lessons/Motor.h"
#include "users/Usuarios.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/FinDeEjercicio.h"
#include "ventanas/lessons/GuiaTeclas.h"
#include "ventanas/lessons/PanelPrueba.h"
#include "ventanas/lessons/Practica.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Final.h"
#include <QCloseEvent>
#include <QKeyEvent>

TForm2::TForm2(TVentanas& v) : QWidget(v.Form1, Qt::Tool), ventanas(v) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Cuadro de Ejercicios"));
    Memo1 = new TControlTexto(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Texto del ejercicio"));
    // The main window takes the keys for the text: to a screen reader it is the focus.
    if (v.Form1)
        accesible::ponerDelegado(v.Form1, Memo1);
    Memo1->setGeometry(8, 8, 521, 249);
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this); // clicks arrive at the viewport
    pjuego.alCrear([this, &v] {
        auto* p = new TPanelJuego(v, this);
        p->setObjectName(QStringLiteral("pjuego"));
        p->setGeometry(8, 8, 521, 249);
        p->hide();
        return p;
    });
    // Placed below the main window as it stands now (not yet shown, at its first height).
    int arriba = v.Form1 ? v.Form1->frameGeometry().height() : TForm1::altoInicial;
    move(0, arriba);
    resize(544, 298);
    enIntroduccion = false;
    posicion = 1;
    relojTeclas.start();
    cargarIntroduccion(0);
}

void TForm2::FormCreate() { resize(anchoPantalla() - 256, height()); }

void TForm2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Memo1->resize(width() - 23, height() - 42);
}

void TForm2::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery())
        e->ignore(); // the exercise window cannot be closed
}

// Keys that reach the text itself go back to the main window, where they are
// judged exactly once; a click only gives the text the focus.
bool TForm2::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo1->viewport() && e->type() == QEvent::MouseButtonPress) {
        Memo1MouseDown();
        return true;
    }
    if (o == Memo1) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            Memo1->clearFocus(); // at once: the window activation below is asynchronous
            ventanas.devolverTeclado();
            ventanas.Form1->procesarTecla(static_cast<QKeyEvent*>(e));
            return true;
        }
        case QEvent::KeyRelease: ventanas.Form1->procesarSoltar(static_cast<QKeyEvent*>(e)); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}

// A key that reaches the window itself (it was just activated and its text does not
// have the focus yet) takes the same road as one typed on the text.
void TForm2::keyPressEvent(QKeyEvent* e) {
    ventanas.devolverTeclado();
    ventanas.Form1->procesarTecla(e);
}

void TForm2::keyReleaseEvent(QKeyEvent* e) { ventanas.Form1->procesarSoltar(e); }

void TForm2::Memo1MouseDown() { Memo1->setFocus(Qt::MouseFocusReason); }

namespace {
TSesion& sesionDe(TVentanas& v) { return v.sesion(); }
} // namespace

TAtributos TForm2::atributosNuevos() const {
    const TSesion& s = ventanas.sesion();
    TAtributos a = estilo;
    a.subrayado = false;
    a.tama = s.tama;
    a.color = s.colorFuente;
    return a;
}

void TForm2::empezarTexto(const std::string& texto) {
    Memo1->limpiar();
    Memo1->agregarParrafo(texto, atributosNuevos());
    Memo1->ponerCursor(0);
    posicion = 1;
    enIntroduccion = false;
    // Any new text ends a timed test that was running (cargarPrueba sets it again).
    sesionDe(ventanas).pruebaMinutos = 0;
    conteo.empezar();
    sesionDe(ventanas).empezarEjercicio();
    ayudas.asegurar(ventanas);
    anunciarSiguiente(true, Lector::Comienzo);
}

void TForm2::anunciarSiguiente(bool hablar, Lector lector) {
    const TSesion& s = sesionDe(ventanas);
    const std::string& T = Memo1->textoEjercicio();
    const int p = enIntroduccion || s.modoJuego ? 0 : motor::siguiente(T, posicion);
    const unsigned char c = p ? static_cast<unsigned char>(T[std::size_t(p - 1)]) : 0;
    // A character the learner has mastered is not outlined when the aids fade.
    if (p && s.guiaSiguiente && !ayudas.caracterRetirado(c)) {
        guiaSiguiente = teclas::guiaDe(c, static_cast<unsigned char>(motor::anteriorA(T, p)), s.teclado);
        golpeGuia = 0;
        guia::mostrarSiguiente(ventanas, guiaSiguiente.golpes ? &guiaSiguiente.golpe[0] : nullptr);
    } else {
        guiaSiguiente = teclas::TGuiaTecla{};
        golpeGuia = 0;
        guia::mostrarSiguiente(ventanas, nullptr);
    }
    QString paraLector;
    switch (lector) {
    case Lector::Nada: break;
    case Lector::Comienzo: paraLector = anuncios::alEmpezar(T, c); break;
    case Lector::Acierto:
        if (!s.dictarSiguiente)
            paraLector = anuncios::trasPulsacion(false, c);
        break;
    case Lector::Fallo: paraLector = anuncios::trasPulsacion(true, c); break;
    }
    if (!paraLector.isEmpty())
        Memo1->anunciar(paraLector);
    const bool lectorLaDice =
        !paraLector.isEmpty() && ventanas.plataforma && ventanas.plataforma->lectorDePantalla();
    if (hablar && p && s.dictarSiguiente && ventanas.sonidos && !lectorLaDice)
        ventanas.sonidos->dictar(dictadoPara(c));
}

void TForm2::cambioDeTeclado() {
    const TSesion& s = sesionDe(ventanas);
    if (enIntroduccion && !s.modoJuego && introduccionMostrada >= 0 &&
        introduccionDe(introduccionMostrada, TTeclado::espana) !=
            introduccionDe(introduccionMostrada, TTeclado::latinoamerica)) {
        cargarIntroduccion(introduccionMostrada);
        return;
    }
    anunciarSiguiente(false);
}

void TForm2::teclaMuerta(quint16 vk) {
    if (guiaSiguiente.golpes < 2)
        return;
    const int golpe = vk && guiaSiguiente.golpe[0].vk == vk ? 1 : 0;
    if (golpe == golpeGuia)
        return;
    golpeGuia = golpe;
    guia::mostrarSiguiente(ventanas, &guiaSiguiente.golpe[golpeGuia]);
}

void TForm2::cargarIntroduccion(int n) {
    TSesion& s = sesionDe(ventanas);
    s.modoJuego = false;
    s.pruebaMinutos = 0; // a timed test left for a lesson is over, unsaved
    if (TPanelJuego* p = pjuego.siExiste())
        p->hide();
    Memo1->show();
    if (ventanas.Form5)
        ventanas.Form5->ponerLeccion(s.leccion);
    enIntroduccion = true;
    Memo1->limpiar();
    TAtributos a = atributosNuevos();
    introduccionMostrada = n;
    Memo1->agregarParrafo(introduccionDe(n, s.teclado), a);
    a.color = clRojo;
    Memo1->agregarParrafo(std::string(), a);
    Memo1->agregarParrafo(cp1252::deUtf8("Pulsa la tecla c para continuar."), a);
    Memo1->ponerCursor(0);
    anunciarSiguiente(false);
    // Read whole: a screen reader that gets the focus reads only the caret's line.
    Memo1->anunciar(Memo1->textoVisible());
}

void TForm2::cargarEjercicio(int n) {
    // A drill of the course, not a file: otherwise, once any file had been practised,
    // the lesson-finished window would never advance the lesson again and its repeat
    // button would bring back that old file instead of this lesson.
    sesionDe(ventanas).practicaFichero = false;
    sesionDe(ventanas).practicaDebiles = false;
    empezarTexto(ejercicioDe(n, sesionDe(ventanas).teclado));
}

bool TForm2::cargarArchivo(const QString& ruta) {
    QString motivo;
    archivo::TIntecleables raros;
    std::optional<std::string> texto = archivo::leer(ruta, &motivo, &raros);
    if (!texto) {
        // Nothing changes: an empty exercise would let the next keystroke overwrite
        // the current lesson's record with zeros.
        ventanas.plataforma->mensaje(
            this, QStringLiteral("No se puede leer el archivo «%1». %2").arg(ruta, motivo).trimmed());
        return false;
    }
    // A drill with characters no key types could never be typed right: the learner
    // hears so and may keep the exercise as it was.
    if (raros.cuantos > 0 && !ventanas.plataforma->pregunta(this, archivo::avisoIntecleables(ruta, raros),
                                                            QStringLiteral("Cargar Fichero")))
        return false;
    empezarTexto(*texto);
    enIntroduccion = false; // a file's text is typed at once, without the c key
    return true;
}

void TForm2::cargarPractica(const std::string& texto) {
    TSesion& s = sesionDe(ventanas);
    s.modoJuego = false;
    pjuego->hide();
    Memo1->show();
    s.practicaFichero = false;
    s.practicaDebiles = true;
    empezarTexto(texto);
    enIntroduccion = false;
}

void TForm2::cargarPrueba(const std::string& texto, int minutos) {
    TSesion& s = sesionDe(ventanas);
    s.modoJuego = false;
    if (TPanelJuego* p = pjuego.siExiste())
        p->hide();
    Memo1->show();
    s.practicaFichero = false;
    s.practicaDebiles = false;
    empezarTexto(texto);
    s.pruebaMinutos = minutos;
    enIntroduccion = false;
}

void TForm2::Memo1KeyPress(QObject* sender, char& key) {
    TForm1* f1 = ventanas.Form1;
    TSesion& s = f1->sesion;
    if (Memo1->hasFocus()) {
        Memo1->clearFocus();
        ventanas.devolverTeclado();
        f1->FormKeyPress(sender, key);
        key = 0;
        return;
    }
    if (s.modoJuego) {
        pjuego->teclaJuego(key);
        return;
    }
    if (enIntroduccion) {
        if (key == 'c' || key == 'C') {
            if (key == 'c')
                mostrarMinusculas();
            else
                mostrarMayusculas();
            enIntroduccion = false;
            cargarEjercicio(s.leccion);
        } else {
            ventanas.plataforma->mensaje(this, QStringLiteral("Para continuar pulse la tecla c"));
        }
        return;
    }
    const std::string& T = Memo1->textoEjercicio();
    if (posicion < 1 || posicion > std::int32_t(T.size()) + 1)
        return; // the drill has ended; the lesson-finished window holds the keyboard
    ventanas.Form5->encenderReloj();
    if (s.pruebaMinutos && ventanas.FormPrueba)
        ventanas.FormPrueba->tecla(); // a test's clock starts at its first key
    motor::Juicio j = motor::juzgar(T, posicion, key, ultimaLetra, s);
    const int celda = Memo1->celdaDePosicion(j.posicion);
    switch (j.veredicto) {
    case motor::Veredicto::Correcta:
    case motor::Veredicto::Incorrecta: {
        const TColor c = j.veredicto == motor::Veredicto::Correcta ? s.colorBien : s.colorMal;
        colorMarcas(c);
        conteo.anotar(static_cast<unsigned char>(T[std::size_t(j.posicion - 1)]),
                      static_cast<unsigned char>(key), relojTeclas.elapsed());
        if (celda >= 0) {
            TAtributos a = Memo1->atributos(celda);
            a.color = c;
            a.subrayado = true;
            Memo1->ponerAtributos(celda, a);
            Memo1->ponerCursor(celda + 1);
            Memo1->asegurarVisible(celda + 1 < Memo1->longitud() ? celda + 1 : celda);
        }
        anunciarSiguiente(true, j.veredicto == motor::Veredicto::Correcta ? Lector::Acierto : Lector::Fallo);
        break;
    }
    case motor::Veredicto::Fin:
        if (s.pruebaMinutos && ventanas.FormPrueba) {
            // A test whose text runs out before its time ends there.
            ventanas.FormPrueba->terminar();
            break;
        }
        // The cursor moves past the end only once the end's work is done: should the
        // store fail here, the next keystroke ends the drill again.
        posicion = j.posicion;
        anunciarSiguiente(false); // the guide goes: no key is awaited
        guardarLeccion(s.leccion);
        ventanas.Form7->mostrar();
        ventanas.Form5->apagarReloj();
        posicion = j.posicion + 1;
        break;
    case motor::Veredicto::Ignorada: return;
    }
    ventanas.Form5->actualizarEstadisticas();
}

void TForm2::guardarLeccion(int n) {
    const TSesion& s = sesionDe(ventanas);
    // With no learner logged in there is no key to keep the record under.
    if (s.usuario.empty())
        return;
    // The record, the attempt and the drill's key figures together.
    guardarFinalDeEjercicio(ventanas, n, conteo.cifras());
    ayudas.terminarEjercicio(ventanas, conteo);
}
