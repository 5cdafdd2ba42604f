// Import, export and import again, on any bytes: what an import stored exports, and
// that export imports into an empty store and exports to the very same bytes.
#include "AlmacenMemoria.h"
#include "users/Regedit.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Tries the file on the store; false when it is refused.
bool importar(TAlmacenMemoria& m, const std::string& archivo) {
    almacen::usarPredeterminado([&m]() -> almacen::TAlmacen& { return m; });
    TRegistry r;
    const auto res = datos::importar(r, archivo, [](const std::string&) { return std::nullopt; });
    if (!res.ok && res.motivo.isEmpty())
        std::abort();
    return res.ok;
}

// The store's export, or false when it cannot be made (a name with a line break).
bool exportar(TAlmacenMemoria& m, std::string& salida) {
    almacen::usarPredeterminado([&m]() -> almacen::TAlmacen& { return m; });
    TRegistry r;
    try {
        salida = datos::exportar(r);
        return true;
    } catch (const datos::EDatos&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    TAlmacenMemoria primero;
    std::string uno, dos;
    if (importar(primero, std::string(reinterpret_cast<const char*>(datos), tam)) && exportar(primero, uno)) {
        TAlmacenMemoria segundo;
        if (!importar(segundo, uno) || !exportar(segundo, dos) || dos != uno)
            std::abort();
    }
    almacen::usarPredeterminado(nullptr);
    return 0;
}
