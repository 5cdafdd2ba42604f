// escritor_almacen <archivo> <prefijo> <cuenta>: writes numbered values into the store
// as fast as it can (cuenta 0: until killed) and prints "<prefijo> <n>" only after
// the writes of n have returned, so a test can kill it at any moment and then check
// that every acknowledged write survived.
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: escritor_almacen <archivo> <prefijo> <cuenta>\n");
        return 2;
    }
    const QString archivo = QString::fromLocal8Bit(argv[1]);
    const std::string prefijo = argv[2];
    const long cuenta = std::strtol(argv[3], nullptr, 10);
    almacen::ponerEspera(5000); // two writers take turns; neither is a window
    try {
        for (long i = 0; cuenta == 0 || i < cuenta; ++i) {
            TRegistry r(archivo);
            // Keys are created along the way too, so a kill can land inside a creation.
            r.OpenKey("SOFTWARE\\Prueba\\" + prefijo + "\\k" + std::to_string(i % 7), true);
            r.WriteInteger("v" + std::to_string(i), std::int32_t(i));
            r.CloseKey();
            r.OpenKey("SOFTWARE\\Prueba", true);
            r.WriteInteger("ultimo", std::int32_t(i));
            r.CloseKey();
            std::printf("%s %ld\n", prefijo.c_str(), i);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
