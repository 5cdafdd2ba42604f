// Checks a recording of the sound server's output against the sounds the program should
// have played, in order: oido_e2e <grabación s16le mono> <tasa> <carpeta de los WAV>
// <mínimo 0..1> NOMBRE... Prints each sound's start and share heard; fails if one is
// missing, out of order or heard below the minimum.
#include "../Oido.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace {
bool leer(const std::string& ruta, std::vector<char>& datos) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f)
        return false;
    datos.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "uso: %s <grabación> <tasa> <carpeta> <mínimo> NOMBRE...\n", argv[0]);
        return 2;
    }
    const int tasa = std::atoi(argv[2]);
    const double minimo = std::atof(argv[4]);
    std::vector<char> bytes;
    if (!leer(argv[1], bytes) || tasa <= 0) {
        std::fprintf(stderr, "no se puede leer la grabación %s\n", argv[1]);
        return 2;
    }
    std::vector<std::int16_t> grab(bytes.size() / 2);
    for (size_t i = 0; i < grab.size(); ++i)
        grab[i] = std::int16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
    std::map<std::string, TPcm> sonidos;
    std::vector<std::pair<std::string, const TPcm*>> esperados;
    for (int a = 5; a < argc; ++a) {
        const std::string nombre = argv[a];
        if (!sonidos.count(nombre)) {
            std::vector<char> wav;
            std::string error;
            TPcm pcm;
            if (!leer(std::string(argv[3]) + "/" + nombre + ".wav", wav) ||
                !decodificarWav(reinterpret_cast<const unsigned char*>(wav.data()), wav.size(), pcm,
                                &error)) {
                std::fprintf(stderr, "no se puede leer el sonido %s %s\n", nombre.c_str(), error.c_str());
                return 2;
            }
            sonidos[nombre] = pcm;
        }
        esperados.emplace_back(nombre, &sonidos[nombre]);
    }
    int mal = 0;
    for (const oido::THallado& h : oido::escuchar(grab, tasa, esperados)) {
        const bool bien = h.inicio >= 0 && h.oido >= minimo;
        std::printf("%-12s %8.3f s %6.1f %%%s\n", h.nombre.c_str(), h.inicio, h.oido * 100,
                    bien ? "" : "  <-");
        mal += !bien;
    }
    return mal ? 1 : 0;
}
