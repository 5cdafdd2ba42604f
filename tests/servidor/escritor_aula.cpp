// escritor_aula <conexión> <buzón> <alumno> <clave> <desde> <cuenta> [<espera ms>]
// Logs in to the lab's server as the learner (creating it first if needed) and writes
// `cuenta` groups, one after another: group i sets "v" + i and "ultimo" = i in the
// learner's key. Prints "ok <i>" only after group i was confirmed (on the server or in
// the outbox), so a test can kill it at any moment and know what was acknowledged.
// At the end it waits up to <espera> ms for the outbox to empty and prints "vacio"
// when it did. Exit status 0, or 1 with the reason on stderr.
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Servidor.h"
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr,
                     "uso: escritor_aula <conexión> <buzón> <alumno> <clave> <desde> <cuenta> [<espera>]\n");
        return 2;
    }
    const std::string conexion = argv[1];
    const QString buzon = QString::fromLocal8Bit(argv[2]);
    const std::string alumno = argv[3], clave = argv[4];
    const long desde = std::strtol(argv[5], nullptr, 10), cuenta = std::strtol(argv[6], nullptr, 10);
    const long espera = argc > 7 ? std::strtol(argv[7], nullptr, 10) : 0;
    try {
        auto almacen = almacen::abrirPostgres(conexion, QStringLiteral("la prueba"), buzon);
        almacen::TCuentas& c = *almacen->cuentas();
        if (!c.entrar(alumno, clave)) {
            c.crear(alumno, clave, usuarios::valoresIniciales(""));
            if (!c.entrar(alumno, clave)) {
                std::fprintf(stderr, "no se puede entrar\n");
                return 1;
            }
        }
        c.aceptar();
        TRegistry r(*almacen);
        for (long i = desde; i < desde + cuenta; ++i) {
            TRegistry::Transaccion t(r);
            r.OpenKey(usuarios::claveUsuario(alumno), false);
            r.WriteInteger("v" + std::to_string(i), std::int32_t(i));
            r.WriteInteger("ultimo", std::int32_t(i));
            r.CloseKey();
            t.confirmar();
            std::printf("ok %ld\n", i);
            std::fflush(stdout);
        }
        buzon::TBuzon b(buzon);
        QString error;
        const std::string servidor = pg::identidadServidor(*pg::analizar(conexion, error));
        for (long t = 0; t < espera; t += 100) {
            QCoreApplication::processEvents();
            if (b.cuantos(servidor, servidor::alumno(alumno)) == 0) {
                std::printf("vacio\n");
                return 0;
            }
            QThread::msleep(100);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
