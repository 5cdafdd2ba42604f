// The learner's history: what counting a keystroke adds to the keystroke road (and
// that nothing reaches the disk while a drill is typed), the end-of-drill transaction
// with the new data, the store of a learner with 10,000 attempts, opening "Progreso"
// on it, and building a practice of weak keys from the whole word list. On a store in
// a temporary folder, so the machine's own learners are never touched.
#include "../tests/Dobles.h"
#include "Bench.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "lessons/Catalogo.h"
#include "lessons/Debiles.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Grafico.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/users/Inicio.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// A learner's figures after some weeks: every character of lesson 20 typed, some wrong.
historial::TCifras cifrasDePrueba() {
    historial::TCifras c;
    const auto permitidos = debiles::caracteresAlcanzados(20);
    for (int b = 0; b < 256; ++b)
        if (permitidos[std::size_t(b)])
            c.teclas[std::size_t(b)] = {400 + b, b % 13, (400 + b) * 230, 400 + b};
    for (unsigned char e : {'t', 'r', 'e', 'a', 'o'})
        for (unsigned char t : {'y', 'g', 'w', 's', 'p'})
            c.confusiones[{e, t}] = e + t;
    return c;
}

// One drill's figures: about 30 characters and 10 confusions, as a lesson leaves them.
historial::TCifras cifrasDeUnEjercicio() {
    historial::TCifras c;
    const std::string letras = "asdfgqwertyuiopzxcvbnmhjkl\xF1\xE1\xE9 ";
    for (std::size_t i = 0; i < letras.size(); ++i)
        c.teclas[static_cast<unsigned char>(letras[i])] = {std::int64_t(10 + i), std::int64_t(i % 3), 2300,
                                                           10};
    for (std::size_t i = 0; i < 10; ++i)
        c.confusiones[{static_cast<unsigned char>(letras[i]), static_cast<unsigned char>(letras[i + 1])}] = 1;
    return c;
}

qint64 tamanoAlmacen() {
    const QString r = TRegistry::rutaAlmacen();
    return QFileInfo(r).size() + QFileInfo(r + "-wal").size();
}

static bench::Registro r("progreso", [](bench::Tabla& t) {
    QTemporaryDir carpeta;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const bool habia = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", carpeta.path().toUtf8());
    construirCatalogo();

    // What the counting adds to each keystroke: the clock read and the count, timed
    // one keystroke at a time over lesson 20's drill with one key in nine wrong.
    {
        historial::TConteo conteo;
        QElapsedTimer reloj;
        reloj.start();
        std::vector<double> us;
        for (int vuelta = 0; vuelta < 10; ++vuelta) {
            conteo.empezar();
            const std::string& drill = ejercicioDe(20);
            for (std::size_t i = 0; i < drill.size(); ++i) {
                const auto esperado = static_cast<unsigned char>(drill[i]);
                const unsigned char tecleado = i % 9 == 4 ? 'x' : esperado;
                QElapsedTimer uno;
                uno.start();
                conteo.anotar(esperado, tecleado, reloj.elapsed());
                us.push_back(double(uno.nsecsElapsed()) / 1e3);
            }
        }
        // In microseconds: the target is 0.02 ms, 20 µs.
        t.fila("tecla: lo que añade contar la pulsación, mediana", bench::mediana(us), "µs", "<= 20");
        t.fila("tecla: lo que añade contar la pulsación, peor caso", bench::maximo(us), "µs", "-");
    }

    // A whole drill typed through the windows: the store file does not change until
    // the drill's end.
    {
        PlataformaPrueba plataforma;
        TVentanas v;
        v.plataforma = &plataforma;
        v.crear();
        v.Form6->hide();
        usuarios::crearUsuario("Medidor", "x");
        TSesion& s = v.Form1->sesion;
        s.usuario = "Medidor";
        s.leccion = 1;
        s.dificultad = 2;
        v.Form1->LeccinClick(1);
        char c = 'c';
        v.Form1->FormKeyPress(v.Form1, c);
        const qint64 tamano = tamanoAlmacen();
        const QDateTime cambio = QFileInfo(TRegistry::rutaAlmacen() + "-wal").lastModified();
        for (char k : ejercicioDe(1)) {
            v.Form1->FormKeyPress(v.Form1, k);
            QApplication::processEvents();
        }
        const bool igual = tamanoAlmacen() == tamano &&
                           QFileInfo(TRegistry::rutaAlmacen() + "-wal").lastModified() == cambio;
        t.fila("ejercicio tecleado: cambios del almacén antes del final", igual ? 0 : 1, "", "= 0");
        char fin = ' ';
        v.Form1->FormKeyPress(v.Form1, fin);
        t.fila("final del ejercicio: cambios del almacén", tamanoAlmacen() != tamano ? 1 : 0, "", "= 1");
        v.destruir();
    }

    // The end-of-drill transaction: lesson record, attempt and key figures.
    usuarios::crearUsuario("Alumna", "x");
    TSesion s;
    s.usuario = "Alumna";
    s.leccion = 5;
    s.dificultad = 2;
    s.aciertosLeccion = 420;
    s.erroresLeccion = 12;
    s.segundos = 150;
    s.pulsacionesLeccion = 2;
    s.puntuacionLeccion = 9.1f;
    const historial::TCifras ejercicio = cifrasDeUnEjercicio();
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        s.leccion = 1 + i % 20;
        QElapsedTimer reloj;
        reloj.start();
        intentos::guardarFinal(s, s.leccion, intentos::intentoDe(s, 1714558953 + i, ""), ejercicio);
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    t.fila("final del ejercicio (registro, intento, cifras de teclas), mediana", bench::mediana(ms), "ms",
           "<= 5");
    t.fila("final del ejercicio, máximo", bench::maximo(ms), "ms", "-");

    // The rest of 10,000 attempts, then the store's size.
    for (int i = 300; i < 10000; ++i) {
        s.leccion = 1 + i % 20;
        s.aciertosLeccion = 300 + i % 200;
        s.practicaDebiles = i % 17 == 0;
        intentos::guardarFinal(s, s.leccion, intentos::intentoDe(s, 1714558953 + i * 600, ""), ejercicio);
    }
    {
        // The journal folded into the file, as at the end of the program.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    t.fila("almacén de un alumno con 10.000 intentos", double(tamanoAlmacen()) / (1024.0 * 1024.0), "MB",
           "< 5");

    // "Progreso" with those 10,000 attempts: read, filled, painted (with the chart module).
    {
        grafico::usarRutas({QStringLiteral(PULSARO_MODULO_GRAFICO)});
        PlataformaPrueba plataforma;
        TVentanas v;
        v.plataforma = &plataforma;
        v.crear();
        v.Form6->hide();
        v.Form1->sesion.usuario = "Alumna";
        v.Form1->sesion.leccion = 5;
        QApplication::processEvents();
        std::vector<double> abrir;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer reloj;
            reloj.start();
            v.Form1->Progreso1Click();
            v.FormProgreso->grab(); // the first paint of the whole window
            abrir.push_back(double(reloj.nsecsElapsed()) / 1e6);
            v.FormProgreso->hide();
            QApplication::processEvents();
        }
        t.fila("Progreso con 10.000 intentos: abrir la primera vez", abrir[0], "ms", "<= 150");
        t.fila("Progreso con 10.000 intentos: abrir, mediana", bench::mediana(abrir), "ms", "<= 150");
        v.destruir();
    }

    // A practice of weak keys from the whole word list.
    {
        QElapsedTimer reloj;
        reloj.start();
        const auto& lista = debiles::palabras();
        const double carga = double(reloj.nsecsElapsed()) / 1e6;
        const historial::TCifras c = cifrasDePrueba();
        std::vector<double> construir;
        for (std::uint32_t semilla = 1; semilla <= 21; ++semilla) {
            QElapsedTimer uno;
            uno.start();
            const std::string d = debiles::construir(lista, debiles::caracteresAlcanzados(20), c, semilla);
            construir.push_back(double(uno.nsecsElapsed()) / 1e6);
            if (d.empty())
                qFatal("sin práctica");
        }
        t.fila("práctica de teclas débiles: lista de palabras (" + std::to_string(lista.size()) +
                   "), primera lectura",
               carga, "ms", "-");
        t.fila("práctica de teclas débiles: construir de la lista entera, mediana", bench::mediana(construir),
               "ms", "<= 50");
        t.fila("práctica de teclas débiles: primera vez (lectura y construcción)", carga + construir[0], "ms",
               "<= 50");
    }

    if (habia)
        qputenv("XDG_DATA_HOME", antes);
    else
        qunsetenv("XDG_DATA_HOME");
});

} // namespace
