/*
 * Creates the chart through a factory function looked up by name in a module loaded at run time.
 */
#include "ventanas/stats/Grafico.h"
#include "app/Modulos.h"

namespace grafico {

const char* const simbolo = "pulsaro_crear_grafico";

namespace {
QStringList& rutasElegidas() {
    static QStringList r;
    return r;
}
} // namespace

TGrafico* crear() {
    const QStringList r =
        rutasElegidas().isEmpty() ? modulos::rutas(QStringLiteral("pulsaro-grafico.so")) : rutasElegidas();
    using Crear = TGrafico* (*)();
    // The cast is unchecked: the exported function must have exactly this signature.
    if (auto f = reinterpret_cast<Crear>(modulos::resolver(r, simbolo)))
        return f();
    return nullptr;
}

// An empty list brings back the default search.
void usarRutas(const QStringList& rutas) { rutasElegidas() = rutas; }

} // namespace grafico
