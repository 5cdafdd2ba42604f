/*
 * Turns a finished session into a history entry and stores it together with the key figures and,
 * for drills that have one, the lesson record. intentoDe builds the entry, guardarFinal writes it
 * inside the group that usuarios runs, and two readers fetch the stored data back. When the
 * history fails, the group is given up and the lesson record is saved again without it.
 */
#include "users/Intentos.h"
#include "core/Codec.h"
#include "stats/Formulas.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenHistorial.h"

namespace intentos {

historial::TIntento intentoDe(const TSesion& s, std::int64_t fecha, const std::string& archivo) {
    historial::TIntento i;
    i.fecha = fecha;
    // The order decides when several flags are set: a speed test wins over weak keys, and weak
    // keys over a practice file.
    i.origen = s.pruebaMinutos     ? historial::TOrigen::prueba
               : s.practicaDebiles ? historial::TOrigen::debiles
               : s.practicaFichero ? historial::TOrigen::archivo
                                   : historial::TOrigen::leccion;
    i.leccion = s.leccion;
    if (i.origen == historial::TOrigen::archivo)
        i.archivo = archivo;
    i.dificultad = s.dificultad;
    i.aciertos = s.aciertosLeccion;
    i.errores = s.erroresLeccion;
    i.segundos = s.segundos;
    i.pulsaciones = s.pulsacionesLeccion;
    i.puntuacion = s.puntuacionLeccion;
    i.superada = leccionSuperada(s.puntuacionLeccion);
    i.teclado = s.teclado;
    return i;
}

namespace {
// Thrown inside the group to undo it: the attempt is in the history already.
struct YaEsta {};
} // namespace

bool guardarFinal(const TSesion& s, int n, const historial::TIntento& intento,
                  const historial::TCifras& cifras, bool siNoEsta) {
    if (s.usuario.empty())
        return false;
    const bool conRegistro = !s.practicaDebiles && !s.pruebaMinutos;
    const auto historia = [&](TRegistry& r) {
        historial::TAlmacenHistorial& h = r.historial();
        // Without siNoEsta the attempt is added unchecked, even if an equal one is there.
        if (siNoEsta)
            for (const historial::TIntento& i : h.intentos(s.usuario))
                if (i == intento)
                    throw YaEsta{};
        h.agregarIntento(s.usuario, intento);
        h.sumarCifras(s.usuario, cifras);
    };
    try {
        if (conRegistro)
            usuarios::guardarLeccion(s, n, historia);
        else
            usuarios::guardarGrupo((s.pruebaMinutos
                                        ? QStringLiteral("No se ha guardado la prueba de velocidad de «%1».")
                                        : QStringLiteral("No se ha guardado la práctica de «%1»."))
                                       .arg(cp1252::aQString(s.usuario)),
                                   historia);
    } catch (const historial::EHistorial& e) {
        // The group is undone; the record goes in alone, as it did before there was a
        // history, and the learner is told what was not kept.
        if (conRegistro)
            usuarios::guardarLeccion(s, n);
        // Thrown even though the record was saved, so the caller hears that the history is
        // missing. If the second guardarLeccion throws, its own exception leaves instead.
        throw historial::EHistorial(
            std::string(e.what()) +
            (conRegistro ? " El resultado de la lección sí se ha guardado; puedes seguir con el curso."
                         : " Puedes seguir con el curso."));
    } catch (const YaEsta&) {
        return false;
    }
    return true;
}

std::vector<historial::TIntento> leer(const std::string& alumno) {
    TRegistry r;
    // t is declared after r, so it ends before r goes, and the list is read while it is still
    // open.
    TRegistry::Transaccion t(r, true);
    return r.historial().intentos(alumno);
}

historial::TCifras leerCifras(const std::string& alumno) {
    TRegistry r;
    TRegistry::Transaccion t(r, true);
    return r.historial().cifras(alumno);
}

} // namespace intentos
