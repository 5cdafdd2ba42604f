// pulsaro-vigia: starts a program on the current X display and reports, in
// milliseconds from its start, when the first of the named windows is mapped, when
// all of them are, and when its main thread goes idle; then its resident memory at
// a given moment. It waits on X events rather than polling, so the watching itself
// takes no processor time from the program being measured.
//
// Usage: pulsaro-vigia MS_MEMORIA "Nombre 1" "Nombre 2" ... -- programa [args]
// Prints lines "primera N", "todas N", "reposo N", "cpu_primera N", "cpu_reposo N"
// (processor time of the whole process by then), "memoria KB", "pid N"; the
// program is left running. Exit status 2 if the windows do not all appear in 20 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <poll.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double ahoraMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The window's title as UTF-8: _NET_WM_NAME first, WM_NAME (Latin-1) otherwise.
std::string nombreDe(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (Atom propiedad : {XInternAtom(d, "_NET_WM_NAME", False), Atom(XA_WM_NAME)}) {
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* datos = nullptr;
        if (XGetWindowProperty(d, w, propiedad, 0, 1024, False, AnyPropertyType, &tipo, &formato, &n, &resto,
                               &datos) == Success &&
            datos) {
            std::string s(reinterpret_cast<char*>(datos), n);
            XFree(datos);
            if (!s.empty() && (tipo == utf8 || tipo == XA_STRING))
                return s;
        }
    }
    return {};
}

// Time the thread has spent on a processor, in nanoseconds (0 once it is gone).
unsigned long long tiempoHilo(pid_t pid) {
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/task/%d/schedstat", int(pid), int(pid));
    FILE* f = std::fopen(ruta, "r");
    if (!f)
        return 0;
    unsigned long long ns = 0;
    if (std::fscanf(f, "%llu", &ns) != 1)
        ns = 0;
    std::fclose(f);
    return ns;
}

// Processor time of every thread of the process, in nanoseconds.
unsigned long long tiempoProceso(pid_t pid) {
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/task", int(pid));
    unsigned long long total = 0;
    if (DIR* dir = opendir(ruta)) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            char fichero[512];
            std::snprintf(fichero, sizeof fichero, "%s/%s/schedstat", ruta, e->d_name);
            if (FILE* f = std::fopen(fichero, "r")) {
                unsigned long long ns = 0;
                if (std::fscanf(f, "%llu", &ns) == 1)
                    total += ns;
                std::fclose(f);
            }
        }
        closedir(dir);
    }
    return total;
}

long memoriaKb(pid_t pid) {
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/status", int(pid));
    FILE* f = std::fopen(ruta, "r");
    if (!f)
        return -1;
    char linea[256];
    long kb = -1;
    while (std::fgets(linea, sizeof linea, f))
        if (std::sscanf(linea, "VmRSS: %ld", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "uso: %s MS_MEMORIA NOMBRE... -- PROGRAMA [ARGS]\n", argv[0]);
        return 1;
    }
    const double momentoMemoria = std::atof(argv[1]);
    std::set<std::string> faltan;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        faltan.insert(argv[i]);
    if (i + 1 >= argc || faltan.empty()) {
        std::fprintf(stderr, "faltan los nombres o el programa\n");
        return 1;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no hay pantalla X\n");
        return 1;
    }
    // Without a window manager the program's windows are children of the root.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const double t0 = ahoraMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(d));
        execvp(argv[i + 1], argv + i + 1);
        std::perror(argv[i + 1]);
        _exit(127);
    }
    double primera = -1, todas = -1;
    unsigned long long cpuPrimera = 0;
    pollfd pf{ConnectionNumber(d), POLLIN, 0};
    while (!faltan.empty()) {
        if (!XPending(d)) {
            const int espera = int(t0 + 20000 - ahoraMs());
            if (espera <= 0 || poll(&pf, 1, espera) <= 0) {
                for (const std::string& n : faltan)
                    std::fprintf(stderr, "no aparece: %s\n", n.c_str());
                std::printf("pid %d\n", int(pid));
                return 2;
            }
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != MapNotify)
            continue;
        const double t = ahoraMs() - t0;
        // The desktop title carries the application's name after a dash.
        const std::string titulo = nombreDe(d, e.xmap.window);
        auto it = faltan.begin();
        for (; it != faltan.end(); ++it)
            if (titulo == *it || titulo.rfind(*it + " \xe2\x80\x94 ", 0) == 0)
                break;
        if (it == faltan.end())
            continue;
        faltan.erase(it);
        if (primera < 0) {
            primera = t;
            cpuPrimera = tiempoProceso(pid);
        }
        todas = t;
    }
    // Idle: the main thread stops running for 150 ms in a row (shorter than a text
    // cursor's blink, which wakes it twice a second).
    unsigned long long antes = tiempoHilo(pid);
    double cambio = ahoraMs();
    while (ahoraMs() - cambio < 150 && ahoraMs() - t0 < 20000) {
        usleep(1000);
        const unsigned long long ahora = tiempoHilo(pid);
        if (ahora != antes) {
            antes = ahora;
            cambio = ahoraMs();
        }
    }
    const double reposo = cambio - t0;
    const unsigned long long cpuReposo = tiempoProceso(pid);
    const double falta = t0 + momentoMemoria - ahoraMs();
    if (falta > 0)
        usleep(useconds_t(falta * 1000));
    std::printf(
        "primera %.1f\ntodas %.1f\nreposo %.1f\ncpu_primera %.1f\ncpu_reposo %.1f\nmemoria %ld\npid %d\n",
        primera, todas, reposo, double(cpuPrimera) / 1e6, double(cpuReposo) / 1e6, memoriaKb(pid), int(pid));
    XCloseDisplay(d);
    return 0;
}
