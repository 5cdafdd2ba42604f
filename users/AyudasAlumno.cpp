/*
 * Reads and writes two values under a learner's key: an on/off option and the packed state of the
 * fading aids. The reader turns a registry failure into a flag in the struct it returns, while the
 * two writers hand their work to usuarios::guardarGrupo together with the sentence for a failed
 * save. A call with an empty learner name does nothing.
 */
#include "users/AyudasAlumno.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"

namespace ayudasalumno {

namespace {
const std::string vOpcion = "retirar ayuda";
const std::string vEstado = "ayudas teclas";

QString nombre(const std::string& alumno) { return cp1252::aQString(alumno); }
} // namespace

TLeido leer(const std::string& alumno) {
    TLeido l;
    if (alumno.empty())
        return l;
    try {
        TRegistry r;
        if (!r.OpenKey(usuarios::claveUsuario(alumno), false))
            return l;
        int tipo = 0;
        std::string datos;
        // A value of another type or length counts as absent, so the option stays off; any nonzero
        // number turns it on.
        if (r.ReadRaw(vOpcion, tipo, datos) && tipo == almacen::tipoEntero && datos.size() == 4)
            l.activa = almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4) != 0;
        if (r.ReadRaw(vEstado, tipo, datos)) {
            // A wrong type and bytes that deBytes rejects end the same way: the default state
            // stays and aviso is filled. An absent value leaves aviso empty.
            const auto e = tipo == almacen::tipoBinario ? ayudas::deBytes(datos) : std::nullopt;
            if (e)
                l.estado = *e;
            else
                l.aviso =
                    QStringLiteral("Lo que Pulsaro sabía de las teclas que ya dominas estaba dañado en el "
                                   "almacén; la ayuda vuelve a marcar todas las teclas y se irá retirando "
                                   "de nuevo según escribas.");
        }
        r.CloseKey();
    } catch (const ERegistryException&) {
        // Starting again from a fresh struct drops whatever was read before the failure, so leido
        // = false never comes with half the data.
        l = TLeido{};
        l.leido = false;
    }
    return l;
}

void guardarOpcion(const std::string& alumno, bool activa) {
    if (alumno.empty())
        return;
    usuarios::guardarGrupo(
        QStringLiteral("No se ha guardado la opción «Retirar la ayuda poco a poco» de «%1».")
            .arg(nombre(alumno)),
        [&](TRegistry& r) {
            if (r.OpenKey(usuarios::claveUsuario(alumno), false))
                r.WriteInteger(vOpcion, activa ? 1 : 0);
        });
}

void guardarEstado(const std::string& alumno, const ayudas::TEstado& e) {
    if (alumno.empty())
        return;
    const std::string b = ayudas::aBytes(e);
    usuarios::guardarGrupo(
        QStringLiteral("No se han guardado las teclas que «%1» ya domina.").arg(nombre(alumno)),
        [&](TRegistry& r) {
            if (r.OpenKey(usuarios::claveUsuario(alumno), false))
                r.WriteBinaryData(vEstado, b.data(), int(b.size()));
        });
}

} // namespace ayudasalumno
