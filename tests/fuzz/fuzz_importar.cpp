// The importer of registry editor files, on any bytes, into a store in memory: an
// import either fails with a Spanish reason or succeeds, and nothing else happens.
// Only the import runs here, so that each input costs what an import costs; the
// export of what was imported, and its import again, is fuzz_idavuelta.
#include "AlmacenMemoria.h"
#include "users/Regedit.h"
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    TAlmacenMemoria m;
    almacen::usarPredeterminado([&m]() -> almacen::TAlmacen& { return m; });
    {
        TRegistry r;
        // No password is ever typed: a learner who would need one refuses the import.
        const auto res = datos::importar(r, std::string(reinterpret_cast<const char*>(datos), tam),
                                         [](const std::string&) { return std::nullopt; });
        if (!res.ok && res.motivo.isEmpty())
            std::abort(); // a refusal always says why
    }
    almacen::usarPredeterminado(nullptr);
    return 0;
}
