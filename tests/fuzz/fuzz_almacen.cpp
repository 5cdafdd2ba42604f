// The store reader on damaged databases: any bytes as the store file. Opening it,
// exporting it, reading each learner's figures the way the windows do and saving a
// drill into it may fail, always with a Spanish message; nothing else may happen.
#include "users/Regedit.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenSqlite.h"
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const QString& carpeta() {
    static const QString c = [] {
        const QString r = QDir::tempPath() + QStringLiteral("/pulsaro-fuzz-almacen-%1").arg(::getpid());
        QDir().mkpath(r);
        return r;
    }();
    return c;
}

// A failure must come as the store's exception, with something to say.
template <typename F>
void sinSorpresas(F&& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        if (e.explicacion().isEmpty())
            std::abort();
    } catch (const datos::EDatos& e) {
        if (!*e.what())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    const QString archivo = carpeta() + QStringLiteral("/registro.sqlite3");
    almacen::olvidar(archivo);
    for (const char* resto : {"", "-wal", "-shm", "-journal"})
        QFile::remove(archivo + QLatin1String(resto));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(datos), qint64(tam)) != qint64(tam))
        std::abort();
    f.close();
    almacen::usarPredeterminado([&archivo]() -> almacen::TAlmacen& { return almacen::sqlite(archivo); });

    sinSorpresas([] {
        TRegistry r;
        datos::exportar(r);
    });
    std::vector<std::string> alumnos;
    sinSorpresas([&] {
        TRegistry r;
        if (r.OpenKey(usuarios::claveProducto, false))
            alumnos = r.GetKeyNames();
    });
    if (alumnos.size() > 4)
        alumnos.resize(4);
    for (const std::string& a : alumnos) {
        if (a.find('\\') != std::string::npos)
            continue; // the login refuses such a name
        sinSorpresas([&] {
            for (int n = 0; n <= 2; ++n) {
                const auto c = n == 0 ? usuarios::leerGlobales(a) : usuarios::leerLeccion(a, n);
                if (c && c->fallo && c->fallo->explicacion().isEmpty())
                    std::abort();
            }
            usuarios::leerModos(a);
        });
        sinSorpresas([&] {
            TSesion s;
            s.usuario = a;
            s.aciertosLeccion = 5, s.puntuacionLeccion = 2.5f;
            usuarios::guardarLeccion(s, 1);
            usuarios::guardarProgreso(s);
        });
    }
    almacen::usarPredeterminado(nullptr);
    return 0;
}
