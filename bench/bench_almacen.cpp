// The learner store: a login (Argon2id check and the reads), the three saves and the
// wait when another program holds the store, on a store in a temporary folder so the machine's own learners
// are never touched.
#include "Bench.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <sqlite3.h>

namespace {

template <typename F>
std::vector<double> medir(int veces, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

static bench::Registro r("almacen", [](bench::Tabla& t) {
    QTemporaryDir carpeta;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const bool habia = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", carpeta.path().toUtf8());

    const auto primera = medir(1, [](int) {
        TRegistry reg;
        reg.OpenKey(usuarios::claveProducto, true);
    });
    t.fila("almacén nuevo: primera apertura", primera[0], "ms", "-");
    const auto alta = medir(1, [](int) { usuarios::crearUsuario("Alumno", "Secreto"); });
    t.fila("crearUsuario (Argon2id y 13 valores)", alta[0], "ms", "-");

    TSesion s;
    const auto entrada = medir(15, [&](int) {
        usuarios::TLecturaUsuario l;
        if (!l.abrir("ALUMNO", "secreto"))
            qFatal("la clave no coincide");
        s.usuario = "ALUMNO";
        l.leerDatos(s);
        s.sonido = l.leerSonido();
        l.cerrar();
        usuarios::guardarPreferencias(s); // the login's sound command saves once
    });
    t.fila("entrada (comprobar clave, leer 12 valores, guardar), mediana", bench::mediana(entrada), "ms",
           "<= 300");
    t.fila("entrada, máximo", bench::maximo(entrada), "ms", "-");

    const auto pref = medir(300, [&](int i) {
        s.tama = 8 + i % 20;
        usuarios::guardarPreferencias(s);
    });
    t.fila("guardarPreferencias, mediana", bench::mediana(pref), "ms", "<= 5");
    const auto prog = medir(300, [&](int i) {
        s.aciertos = i;
        usuarios::guardarProgreso(s);
    });
    t.fila("guardarProgreso, mediana", bench::mediana(prog), "ms", "<= 5");
    const auto lec = medir(300, [&](int i) {
        s.aciertosLeccion = i;
        usuarios::guardarLeccion(s, 1 + i % 20);
    });
    t.fila("guardarLeccion, mediana", bench::mediana(lec), "ms", "<= 5");
    t.fila("guardarLeccion, máximo", bench::maximo(lec), "ms", "-");

    // Another program holds the store's write lock: how long the window waits before
    // it tells the learner that the preferences were not saved.
    sqlite3* otro = nullptr;
    sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &otro);
    sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const auto ocupado = medir(5, [&](int) {
        try {
            usuarios::guardarPreferencias(s);
            qFatal("el almacén ocupado ha aceptado la escritura");
        } catch (const ERegistryException&) {}
    });
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    t.fila("guardarPreferencias con el almacén ocupado: espera hasta el aviso, máximo",
           bench::maximo(ocupado), "ms", "<= 300");

    if (habia)
        qputenv("XDG_DATA_HOME", antes);
    else
        qunsetenv("XDG_DATA_HOME");
});

} // namespace
