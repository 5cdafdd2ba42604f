// comprobar_almacen [alumno clave]: checks the store of $XDG_DATA_HOME after the
// program was killed: every learner's key holds its 13 values whole and readable,
// every lesson record its 5, the progress is one save or another, never a mixture.
// With a learner, that one must be there and log in. Prints what it found; exit
// status 0 when all is whole, 1 with the first fault on stderr.
#include "users/Registro.h"
#include "users/Usuarios.h"
#include <QCoreApplication>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

int fallar(const std::string& que) {
    std::fprintf(stderr, "FALLO: %s\n", que.c_str());
    return 1;
}

std::set<std::string> nombres(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::set<std::string> delAlumno = {
        "clave",        "leccion",    "puntuacion", "pulsaciones", "aciertos",   "errores", "color panel",
        "color fuente", "color bien", "color mal",  "tama\xF1o",   "dificultad", "sonido"};
    const std::set<std::string> deLeccion = {"puntuacion", "pulsaciones", "aciertos", "errores", "leccion"};
    int alumnos = 0, registros = 0, conProgreso = 0;
    try {
        TRegistry r;
        if (r.OpenKey(usuarios::claveProducto, false)) {
            for (const std::string& a : r.GetKeyNames()) {
                TRegistry k;
                k.OpenKey(usuarios::claveUsuario(a), false);
                if (nombres(k.GetValueNames()) != delAlumno)
                    return fallar("el alumno " + a + " no tiene sus 13 valores");
                const int leccion = k.ReadInteger("leccion");
                const int aciertos = k.ReadInteger("aciertos");
                k.ReadFloat("puntuacion"), k.ReadFloat("pulsaciones"), k.ReadInteger("errores");
                k.ReadInteger("tama\xF1o"), k.ReadInteger("dificultad");
                const int sonido = k.ReadInteger("sonido");
                unsigned char b[4];
                for (const char* c : {"color panel", "color fuente", "color bien", "color mal"})
                    if (k.ReadBinaryData(c, b, 4) != 4)
                        return fallar("un color de " + a);
                if (sonido < 0 || sonido > 2)
                    return fallar("el sonido de " + a);
                // One progress save or the start values: never the lesson of one and the figures of another.
                if ((leccion == 1) != (aciertos == 0))
                    return fallar("el progreso de " + a + " está a medias");
                conProgreso += leccion > 1;
                for (const std::string& l : k.GetKeyNames()) {
                    TRegistry rl;
                    rl.OpenKey(usuarios::claveUsuario(a) + "\\" + l, false);
                    if (nombres(rl.GetValueNames()) != deLeccion)
                        return fallar("el registro " + a + "\\" + l + " no tiene sus 5 valores");
                    if (rl.ReadInteger("aciertos") <= 0 || rl.ReadInteger("leccion") <= 0)
                        return fallar("el registro " + a + "\\" + l + " está a medias");
                    rl.ReadFloat("puntuacion"), rl.ReadFloat("pulsaciones"), rl.ReadInteger("errores");
                    ++registros;
                }
                ++alumnos;
            }
        }
        if (argc == 3) {
            usuarios::TLecturaUsuario l;
            if (!l.abrir(argv[1], argv[2])) {
                TRegistry k;
                const bool existe = k.OpenKey(usuarios::claveUsuario(argv[1]), false);
                return fallar(std::string("el alumno ") + argv[1] + " no entra: " +
                              (existe ? "la contraseña no coincide" : "no existe"));
            }
            TSesion s;
            l.leerDatos(s);
            l.leerSonido();
            if (!l.completar().isEmpty())
                return fallar(std::string("al alumno ") + argv[1] + " le faltan datos");
        }
    } catch (const ERegistryException& e) {
        return fallar(e.explicacion().toStdString());
    }
    std::printf("%d alumnos, %d con progreso, %d registros de lección\n", alumnos, conProgreso, registros);
    return 0;
}
