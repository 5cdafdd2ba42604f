/*
 * Keeps a learner's daily goal as one number under their key. Reading falls back to the default
 * when there is no usable value, while writing clamps first, so a goal written here is within the
 * range that reading accepts.
 */
#include "users/MetaAlumno.h"
#include "core/Codec.h"
#include "stats/Constancia.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include <algorithm>

namespace metaalumno {

namespace {
const std::string vMeta = "meta diaria";
}

int leer(const std::string& alumno) {
    if (alumno.empty())
        return constancia::metaPredeterminada;
    try {
        TRegistry r;
        if (!r.OpenKey(usuarios::claveUsuario(alumno), false))
            return constancia::metaPredeterminada;
        int tipo = 0;
        std::string datos;
        int m = constancia::metaPredeterminada;
        // Type and size are checked before decoding, which takes exactly four bytes.
        if (r.ReadRaw(vMeta, tipo, datos) && tipo == almacen::tipoEntero && datos.size() == 4) {
            const auto v =
                std::int32_t(almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4));
            // Unlike in guardar, a value out of range gives the default, not the nearest limit.
            if (v >= constancia::metaMinima && v <= constancia::metaMaxima)
                m = v;
        }
        r.CloseKey();
        return m;
    } catch (const ERegistryException&) {
        // The goal is only a figure to aim at: the default serves until the store answers.
        return constancia::metaPredeterminada;
    }
}

void guardar(const std::string& alumno, int minutos) {
    if (alumno.empty())
        return;
    const int m = std::clamp(minutos, constancia::metaMinima, constancia::metaMaxima);
    usuarios::guardarGrupo(
        QStringLiteral("No se ha guardado la meta diaria de «%1».").arg(cp1252::aQString(alumno)),
        [&](TRegistry& r) {
            // When the learner's key does not open, nothing is written and this step raises no
            // error itself.
            if (r.OpenKey(usuarios::claveUsuario(alumno), false))
                r.WriteInteger(vMeta, m);
        });
}

} // namespace metaalumno
