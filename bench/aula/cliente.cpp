// One learner's program in the lab's load test (bench/aula.sh), without windows: it
// logs in to the lab's server and finishes a drill every second, writing the end of
// the drill exactly as the program does (the lesson record, the attempt and the key
// figures in one group: intentos::guardarFinal), through the same store and outbox.
//   pulsaro-bench-aula crear    <conexión> <buzón> <alumno> <clave>
//   pulsaro-bench-aula entradas <conexión> <buzón> <alumno> <clave> <veces>
//   pulsaro-bench-aula ejercicios <conexión> <buzón> <alumno> <clave> <segundos> <desfase ms>
//   pulsaro-bench-aula aula     <conexión> <buzón> <profesor> <clave> <veces>
// Prints "entrada <ms>" for each login, "ok <n> <ms>" once drill n's group was
// confirmed (on the server or kept in the outbox) with the time it took, and at the end
// "vacio" when the outbox emptied, or "pendientes <n>"; for "aula", "aula <alumnos>
// <ms> <tareas> <intentos>" each time the teacher's window reads and sums up the class:
// the learners' values (the teacher's own row left out as the window leaves it out), their
// classes, the assignments and every learner's attempts, counted per learner as the
// window's table shows them.
#include "stats/Historial.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/ResumenAula.h"
#include "users/TareasAula.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Servidor.h"
#include "users/almacen/Tareas.h"
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Reloj = std::chrono::steady_clock;
double ms(Reloj::time_point desde) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count();
}

// A drill's figures as a learner's look: some 25 keys, a few of them missed.
historial::TCifras cifrasDeEjercicio(int n) {
    historial::TCifras c;
    const std::string teclas = "asdfgñlkjhqwertpoiuyzxcv ";
    for (std::size_t i = 0; i < teclas.size(); ++i) {
        auto& t = c.teclas[static_cast<unsigned char>(teclas[i])];
        t.aciertos = 15 + (n + int(i)) % 7;
        t.errores = (n + int(i)) % 3 == 0 ? 1 : 0;
        t.ms = t.aciertos * 240;
        t.muestras = t.aciertos;
    }
    c.confusiones[{'a', 's'}] = 1;
    c.confusiones[{'k', 'l'}] = 2;
    c.confusiones[{'e', 'r'}] = 1;
    return c;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "uso: pulsaro-bench-aula crear|entradas|ejercicios <conexión> <buzón> <alumno> "
                             "<clave> [...]\n");
        return 2;
    }
    const std::string orden = argv[1], conexion = argv[2], alumno = argv[4], clave = argv[5];
    try {
        auto almacen =
            almacen::abrirPostgres(conexion, QStringLiteral("la prueba"), QString::fromLocal8Bit(argv[3]));
        almacen::TAlmacen* a = almacen.get();
        almacen::usarPredeterminado([a]() -> almacen::TAlmacen& { return *a; });
        almacen::TCuentas& c = *almacen->cuentas();
        if (orden == "crear") {
            if (!c.crear(alumno, clave, usuarios::valoresIniciales("")) && !c.entrar(alumno, clave))
                throw std::runtime_error("el nombre está ocupado");
            return 0;
        }
        const int veces = orden == "entradas" && argc > 6 ? std::atoi(argv[6]) : 1;
        for (int i = 0; i < veces; ++i) {
            const auto t = Reloj::now();
            if (!c.entrar(alumno, clave))
                throw std::runtime_error("contraseña no aceptada");
            c.aceptar();
            std::printf("entrada %.2f\n", ms(t));
        }
        if (orden == "aula") {
            const int lecturas = argc > 6 ? std::atoi(argv[6]) : 5;
            for (int i = 0; i < lecturas; ++i) {
                const auto t = Reloj::now();
                const auto alumnos = resumenaula::resumirClase(c.aula(), alumno);
                std::vector<std::string> nombres;
                for (const auto& x : alumnos)
                    nombres.push_back(x.nombre);
                almacen::TTareas& tt = *almacen->tareas();
                const auto tareas = tt.tareas();
                const auto intentos = tt.intentosDelAula();
                const auto resumen = tareasaula::resumir(nombres, tareas, c.matriculas(), intentos,
                                                         QDate::currentDate(), QTimeZone::systemTimeZone());
                std::size_t n = 0;
                for (const auto& [quien, suyos] : intentos)
                    n += suyos.size();
                std::printf("aula %zu %.2f %zu %zu\n", resumen.size(), ms(t), tareas.size(), n);
            }
            return 0;
        }
        if (orden != "ejercicios")
            return 0;
        const int segundos = argc > 6 ? std::atoi(argv[6]) : 60;
        const int desfase = argc > 7 ? std::atoi(argv[7]) : 0;
        TSesion s;
        s.usuario = alumno;
        s.dificultad = 2;
        const auto inicio = Reloj::now() + std::chrono::milliseconds(desfase);
        for (int n = 0; n < segundos; ++n) {
            std::this_thread::sleep_until(inicio + std::chrono::seconds(n));
            QCoreApplication::processEvents();
            s.leccion = n % 20 + 1;
            s.aciertosLeccion = 400 + n;
            s.erroresLeccion = n % 5;
            s.segundos = 120;
            s.pulsacionesLeccion = 3.5f;
            s.puntuacionLeccion = 7.25f;
            const historial::TIntento intento = intentos::intentoDe(s, 1700000000 + n, std::string());
            const auto t = Reloj::now();
            intentos::guardarFinal(s, s.leccion, intento, cifrasDeEjercicio(n));
            std::printf("ok %d %.3f\n", n, ms(t));
            std::fflush(stdout);
        }
        // The outbox empties on its own once the server answers; wait for it.
        buzon::TBuzon b(QString::fromLocal8Bit(argv[3]));
        QString error;
        const std::string servidor = pg::identidadServidor(*pg::analizar(conexion, error));
        std::size_t quedan = 0;
        for (int t = 0; t < 1200; ++t) {
            QCoreApplication::processEvents();
            if ((quedan = b.cuantos(servidor, servidor::alumno(alumno))) == 0)
                break;
            QThread::msleep(100);
        }
        if (quedan == 0)
            std::printf("vacio\n");
        else
            std::printf("pendientes %zu\n", quedan);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", alumno.c_str(), e.what());
        return 1;
    }
    return 0;
}
