// grupo_almacen <grupo> [k]: runs one group of writes of the program against the
// store of $XDG_DATA_HOME, killed by SIGKILL right after its k-th write (no k: not
// killed). "base" makes the store the groups start from. Exit status 0 when the group
// ran to its end, 1 on a failure, 2 on wrong usage.
#include "Grupos.h"
#include "users/almacen/Almacen.h"
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: grupo_almacen <grupo> [k]\n");
        return 2;
    }
    if (argc == 3)
        almacen::interrumpirTras(std::atoi(argv[2]), [] { std::raise(SIGKILL); });
    try {
        return grupos::ejecutar(argv[1]) ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
