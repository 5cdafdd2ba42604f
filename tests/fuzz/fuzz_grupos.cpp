// The groups kept on this machine, read back from bytes that may be damaged: the
// outbox's groups of statements for the lab's server and the journal's finished
// drills. Bytes are either refused or read as a group that writes out and reads back
// as the same group.
#include "users/almacen/Buzon.h"
#include "users/almacen/Diario.h"
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    std::string bytes(reinterpret_cast<const char*>(datos), tam);
    // The first byte says which reader: both see every kind of damage.
    const bool delBuzon = tam > 0 && (datos[0] & 1);
    if (tam > 0)
        bytes.erase(0, 1);
    if (delBuzon) {
        std::vector<pg::TOrden> ordenes;
        if (buzon::desempaquetar(bytes, ordenes) && buzon::empaquetar(ordenes) != bytes)
            std::abort(); // one way to write each group
    } else {
        diario::TFinal f;
        if (diario::desempaquetar(bytes, f)) {
            // Compared as bytes: a figure that is not a number equals nothing, itself included.
            const std::string una = diario::empaquetar(f);
            diario::TFinal otra;
            if (!diario::desempaquetar(una, otra) || diario::empaquetar(otra) != una)
                std::abort();
            if (diario::queEs(f).isEmpty())
                std::abort();
        }
    }
    return 0;
}
