// pulsaro-bench [filtro]: runs every registered measurement (or those whose name
// contains the filter) and prints one table of figures.
#include "Bench.h"
#include "app/Aplicacion.h"
#include <QApplication>
#include <cstdio>
#include <cstring>

namespace bench {
std::vector<std::pair<std::string, Funcion>>& registros() {
    static std::vector<std::pair<std::string, Funcion>> r;
    return r;
}
} // namespace bench

int main(int argc, char** argv) {
    prepararEntornoGrafico(); // as the program itself does
    QApplication app(argc, argv);
    const char* filtro = argc > 1 ? argv[1] : "";
    std::printf("%-58s %12s %-6s %s\n", "medida", "valor", "unidad", "objetivo");
    for (auto& [nombre, f] : bench::registros()) {
        if (!std::strstr(nombre.c_str(), filtro))
            continue;
        bench::Tabla t;
        f(t);
        for (auto& fila : t.filas)
            std::printf("%-58s %12.4f %-6s %s\n", fila.medida.c_str(), fila.valor, fila.unidad.c_str(),
                        fila.objetivo.c_str());
        std::fflush(stdout);
    }
    return 0;
}
