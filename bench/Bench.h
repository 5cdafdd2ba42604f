#pragma once
// A tiny registry of measurements. Each bench/*.cpp adds its own with
//   static bench::Registro r("nombre", [](bench::Tabla& t) { ... t.fila(...); });
// and the program prints every row in one table.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Fila {
    std::string medida;   // what was measured
    double valor;         // the figure
    std::string unidad;   // ms, MB, ...
    std::string objetivo; // the target, as text ("<= 0.5")
};

struct Tabla {
    std::vector<Fila> filas;
    void fila(std::string medida, double valor, std::string unidad, std::string objetivo) {
        filas.push_back({std::move(medida), valor, std::move(unidad), std::move(objetivo)});
    }
};

using Funcion = std::function<void(Tabla&)>;
std::vector<std::pair<std::string, Funcion>>& registros();

struct Registro {
    Registro(const char* nombre, Funcion f) { registros().emplace_back(nombre, std::move(f)); }
};

// Median and maximum of a set of samples, in the samples' unit.
inline double mediana(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
inline double maximo(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace bench
