#include "ventanas/lessons/Ayudas.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "users/AyudasAlumno.h"
#include "users/Registro.h"

namespace {
const QString titulo = QStringLiteral("Retirar la ayuda poco a poco");
}

void TAyudas::calcular() {
    caracteres_ = ayudas::caracteresRetirados(estado_);
    teclas_ = ayudas::teclasRetiradas(estado_);
}

void TAyudas::asegurar(TVentanas& v) {
    const std::string& alumno = v.sesion().usuario;
    if (leido_ && alumno == alumno_)
        return;
    leido_ = true;
    alumno_ = alumno;
    const ayudasalumno::TLeido l = ayudasalumno::leer(alumno);
    // A store that does not answer now is asked again at the next drill; until then
    // the aids mark every key, as without the option.
    leido_ = l.leido;
    activa_ = l.activa;
    estado_ = l.estado;
    calcular();
    if (!l.aviso.isEmpty() && v.plataforma)
        v.plataforma->mensaje(v.principal(), l.aviso, titulo);
}

void TAyudas::poner(TVentanas& v, bool activa) {
    asegurar(v);
    activa_ = activa;
    try {
        ayudasalumno::guardarOpcion(alumno_, activa);
    } catch (const ERegistryException& e) {
        // The option holds for this session all the same.
        v.plataforma->mensaje(v.principal(), QString::fromUtf8(e.what()), titulo);
    }
}

void TAyudas::terminarEjercicio(TVentanas& v, const historial::TConteo& conteo) {
    asegurar(v);
    // Only for a learner who uses the option: the store of the others stays as it was.
    if (alumno_.empty() || !activa_)
        return;
    ayudas::avanzar(estado_, ayudas::ejercicioDe(conteo.cifras(), conteo.cola()));
    calcular();
    try {
        ayudasalumno::guardarEstado(alumno_, estado_);
    } catch (const ERegistryException&) {
        // Quietly kept in memory: the state is only a help, drawn from the drills, and the
        // next drill's end writes it with everything since. The learner is not stopped
        // for it, least of all in a lab whose server is away.
    }
}
