/*
 * Decides whether a practice of weak keys is possible and, if so, opens the window where the
 * learner picks the keys. The checks go in order: a learner, a readable history, some figures in
 * it, a word list, and words that the reached keys can form. The first that fails explains itself
 * and ends the command. A missing learner or word list gets only a message; the other cases offer
 * the current lesson.
 */
#include "ventanas/lessons/Practica.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/ArchivoDatos.h"
#include "core/Codec.h"
#include "lessons/Debiles.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Diario.h"
#include "ventanas/lessons/EleccionTeclas.h"
#include "ventanas/lessons/Panel.h"
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

namespace {

const QString titulo = QStringLiteral("Práctica de teclas débiles");

// Offers the current lesson instead; true when the learner takes it.
void ofrecerLeccion(TVentanas& v, const QString& motivo) {
    TForm1* f1 = v.Form1;
    // Read once, so the lesson named in the question is the one opened.
    const int n = f1->sesion.leccion;
    if (v.plataforma->pregunta(
            f1, motivo + QStringLiteral("\n\n¿Quieres practicar ahora la lección %1?").arg(n), titulo))
        f1->LeccinClick(n);
}

} // namespace

void practicarDebiles(TVentanas& v) {
    TForm1* f1 = v.Form1;
    const TSesion& s = f1->sesion;
    if (s.usuario.empty()) {
        v.plataforma->mensaje(
            f1, QStringLiteral("Entra con tu nombre de usuario para practicar tus teclas débiles."), titulo);
        return;
    }
    historial::TCifras cifras;
    try {
        cifras = intentos::leerCifras(s.usuario);
    } catch (const std::exception& e) {
        // The exception's text becomes the reason shown, which keeps an unreadable history apart
        // from an empty one.
        ofrecerLeccion(v, QString::fromUtf8(e.what()));
        return;
    }
    if (cifras.vacio()) {
        ofrecerLeccion(
            v, QStringLiteral("Todavía no hay historial de tus pulsaciones, así que aún no se sabe qué "
                              "teclas te cuestan más. Termina antes algún ejercicio."));
        return;
    }
    if (debiles::palabras().empty()) {
        v.plataforma->error(f1, datos::faltaArchivo(QStringLiteral("la lista de palabras para practicar")));
        return;
    }
    // Whether the keys reached make words at all, before the learner chooses among them.
    if (debiles::construir(debiles::palabras(), debiles::caracteresAlcanzados(s.leccion, s.teclado), cifras,
                           1, 1)
            .empty()) {
        // The trial drill above is tested only for being empty and then discarded.
        ofrecerLeccion(v, QStringLiteral("Con las teclas de las lecciones que has alcanzado aún no se forman "
                                         "bastantes palabras para una práctica."));
        return;
    }
    // The learner chooses the keys; the drill is built from the choice (EleccionTeclas).
    if (!v.FormEleccion)
        v.FormEleccion = new TFormEleccion(v);
    // The window is made on first use and kept for later calls. It receives the figures already
    // read here.
    v.FormEleccion->mostrar(cifras);
}
