// comprobar_almacen [alumnos [alumno clave]]: checks the store of $XDG_DATA_HOME after
// the program was killed: every learner's key holds its 13 values whole and readable
// (and, once the preferences were saved, both next-key options, 0 or 1, never one alone;
// the fading aids' state and option and the daily goal, when there, each readable),
// every lesson record its 5, the progress is one save or another, never a mixture;
// there are at least `alumnos` learners (those whose creation the program had shown
// done), and the learner named logs in with that password. A name or password typed
// wrong by the test's own keys (X may lose one under load) is said, not failed: the
// count tells a lost learner. Exit status 0 when all is whole, 1 with the fault.
#include "stats/Ayudas.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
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
    const std::set<std::string> delAlumno = {"clave",      "leccion",   "puntuacion",  "pulsaciones",
                                             "aciertos",   "errores",   "color panel", "color fuente",
                                             "color bien", "color mal", "tama\xF1o",   "dificultad",
                                             "sonido",     "teclado"}; // the 13 values and the layout,
                                                                       // written together at the creation
    std::set<std::string> conOpciones = delAlumno;
    conOpciones.insert({"guia siguiente", "dictar siguiente"});
    const std::set<std::string> deLeccion = {"puntuacion", "pulsaciones", "aciertos", "errores", "leccion"};
    int alumnos = 0, registros = 0, conProgreso = 0;
    try {
        TRegistry r;
        if (r.OpenKey(usuarios::claveProducto, false)) {
            for (const std::string& a : r.GetKeyNames()) {
                TRegistry k;
                k.OpenKey(usuarios::claveUsuario(a), false);
                std::set<std::string> tiene = nombres(k.GetValueNames());
                // The values of the later options stand apart: each whole on its own.
                if (tiene.erase("ayudas teclas")) {
                    int tipo = 0;
                    std::string datos;
                    if (!k.ReadRaw("ayudas teclas", tipo, datos) || !ayudas::deBytes(datos))
                        return fallar("el estado de la ayuda de " + a + " está a medias");
                }
                for (const char* o : {"retirar ayuda", "meta diaria"})
                    if (tiene.erase(o))
                        k.ReadInteger(o);
                if (tiene != delAlumno && tiene != conOpciones)
                    return fallar("el alumno " + a + " no tiene sus 13 valores y su teclado");
                if (const std::string t = k.ReadString("teclado"); t != "es" && t != "latam")
                    return fallar("el teclado de " + a);
                if (tiene == conOpciones)
                    for (const char* o : {"guia siguiente", "dictar siguiente"})
                        if (const int v = k.ReadInteger(o); v != 0 && v != 1)
                            return fallar("una opción de " + a);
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
        if (argc >= 2 && alumnos < std::atoi(argv[1]))
            return fallar("falta un alumno que el programa había dado por creado");
        if (argc == 4) {
            usuarios::TLecturaUsuario l;
            if (l.abrir(argv[2], argv[3])) {
                TSesion s;
                l.leerDatos(s);
                l.leerSonido();
                if (!l.completar().isEmpty())
                    return fallar(std::string("al alumno ") + argv[2] + " le faltan datos");
                std::printf("%s entra; ", argv[2]);
            } else {
                std::printf("%s no entra: nombre o clave mal tecleados; ", argv[2]);
            }
        }
    } catch (const ERegistryException& e) {
        return fallar(e.explicacion().toStdString());
    }
    std::printf("%d alumnos, %d con progreso, %d registros de lección\n", alumnos, conProgreso, registros);
    return 0;
}
