// The backup tool on a large class: export of the whole store, and an import of that
// file into an empty store in one transaction, on store files in a temporary folder.
#include "Bench.h"
#include "users/Clave.h"
#include "users/Regedit.h"
#include "users/Registro.h"
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int alumnos = 60;   // a large school class
constexpr int lecciones = 20; // every lesson done

// Fills the store with 60 learners of 13 values each and 20 lesson subkeys of 5 values each: 780 +
// 6,000 = 6,780 values under 1,260 keys. Every path is built in full from SOFTWARE, so the open
// key is closed before the next one is opened.
void llenar(TRegistry& r) {
    const std::string guardada = claves::cifrar("clave"); // one hash: the bench is not about Argon2id
    for (int a = 0; a < alumnos; ++a) {
        const std::string alumno = "SOFTWARE\\Tavelko\\Pulsaro\\alumno" + std::to_string(a);
        r.CloseKey();
        r.OpenKey(alumno, true);
        r.WriteString("clave", guardada);
        // The \xF1 escape stops at the o only because o is not a hex digit; a following 0-9 or a-f
        // would be read as part of it.
        for (const char* n : {"leccion", "aciertos", "errores", "tama\xF1o", "dificultad", "sonido"})
            r.WriteInteger(n, a);
        for (const char* n : {"puntuacion", "pulsaciones"})
            r.WriteFloat(n, 7.25);
        // The length is passed because the data holds zero bytes: counted as a C string it would
        // end after \xFF.
        for (const char* n : {"color panel", "color fuente", "color bien", "color mal"})
            r.WriteBinaryData(n, "\xFF\x00\x00\x00", 4);
        for (int l = 1; l <= lecciones; ++l) {
            r.CloseKey();
            r.OpenKey(alumno + "\\leccion" + std::to_string(l), true);
            r.WriteFloat("puntuacion", 8.5);
            r.WriteFloat("pulsaciones", 3.25);
            r.WriteInteger("aciertos", 400);
            r.WriteInteger("errores", 7);
            r.WriteInteger("leccion", l);
        }
    }
    r.CloseKey();
}

static bench::Registro r("datos", [](bench::Tabla& t) {
    // Declared before the stores, so the folder is destroyed after them.
    QTemporaryDir carpeta;
    TRegistry origen(carpeta.filePath("origen.sqlite3"));
    llenar(origen);
    const std::string etiqueta =
        std::to_string(alumnos) + " alumnos x " + std::to_string(lecciones) + " lecciones";

    std::vector<double> ms;
    // Kept outside the loop: the last export is the input of the imports below.
    std::string texto;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer c;
        c.start();
        texto = datos::exportar(origen);
        ms.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    t.fila("exportar " + etiqueta + " (mediana)", bench::mediana(ms), "ms", "<= 150");
    t.fila("tamaño del archivo exportado", double(texto.size()) / 1024.0, "KiB", "-");

    ms.clear();
    for (int i = 0; i < 5; ++i) {
        // A new file name each round, destino0 to destino4, keeps every import on an empty store;
        // opening it stays outside the timing.
        TRegistry destino(carpeta.filePath(QStringLiteral("destino%1.sqlite3").arg(i)));
        QElapsedTimer c;
        c.start();
        const auto res = datos::importar(destino, texto, nullptr);
        ms.push_back(double(c.nsecsElapsed()) / 1e6);
        // A failed import is recorded as -1, a time no clock can give.
        if (!res.ok)
            ms.back() = -1;
    }
    t.fila("importar " + etiqueta + " en un almacén vacío (mediana)", bench::mediana(ms), "ms", "<= 500");
});

} // namespace
