// The history through the backup tool: exported and imported with the learners' keys
// (all or nothing), files of the program before the history still imported, and the
// history written as a spreadsheet file by "pulsaro-datos historial".
#include "Comun.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/Intentos.h"
#include "users/Regedit.h"
#include "users/RegeditHistorial.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Tareas.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using historial::TCifras;
using historial::TIntento;

namespace {

// The number decides the rest, so attempts differ in a way that can be foretold: number 2 is dated
// one second after number 1, is of lesson 3, has 102 hits and 2 errors, and is passed because 2 is
// even.
TIntento intento(int n, historial::TOrigen origen = historial::TOrigen::leccion, const char* archivo = "") {
    TIntento i;
    i.fecha = 1714558953 + n;
    i.origen = origen;
    i.leccion = 1 + n % 20;
    i.archivo = cp1252::deUtf8(archivo);
    i.dificultad = 2;
    i.aciertos = 100 + n;
    i.errores = n % 7;
    i.segundos = 60;
    i.pulsaciones = 1;
    // About 8.18, a number with no exact binary form, so a text form that rounded it too much
    // would show up when the histories are compared.
    i.puntuacion = float(90.0 / 110.0 * 10.0);
    i.superada = n % 2 == 0;
    return i;
}

// Keys are named by their Windows-1252 code. Two entries go above 0x7F, where a signed char would
// turn negative, and the zeros check that empty counts are kept too.
TCifras cifras() {
    TCifras c;
    c.teclas['t'] = {40, 5, 9000, 38};
    c.teclas[0xF1] = {10, 3, 0, 0}; // ñ
    c.confusiones[{'t', 'r'}] = 5;
    c.confusiones[{0xE1, 'a'}] = 2; // á -> a
    return c;
}

std::string leer(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    return std::string(b.constData(), std::size_t(b.size()));
}

// A store with the learner Ana (password "x") and her history.
void almacenConHistorial(const QString& archivo) {
    // Sends the default data folder to a place inside the test's own, away from that of the user
    // who runs the tests. It holds for the whole process and for the programs it starts later.
    qputenv("XDG_DATA_HOME", QFileInfo(archivo).absolutePath().toUtf8() + "/no-usado");
    TRegistry r(archivo);
    // claveProducto already ends in a backslash here, so the learner's name is joined directly.
    r.OpenKey(std::string(usuarios::claveProducto) + "ana", true);
    r.WriteString("clave", claves::cifrar("x"));
    r.CloseKey();
    // The history is written under one transaction, which confirmar() at the end makes final for
    // the attempts and the key counts together.
    TRegistry::Transaccion t(r);
    r.historial().agregarIntento("ana", intento(1));
    // The name of the exercise holds the hard characters: a semicolon, which also separates the
    // fields of an attempt, quotes, which both file formats must escape, and a letter outside
    // ASCII.
    r.historial().agregarIntento("ana", intento(2, historial::TOrigen::archivo, "cuento; \"año\".txt"));
    TIntento latam = intento(3, historial::TOrigen::debiles);
    latam.teclado = TTeclado::latinoamerica; // written beside its attempt, read back with it
    r.historial().agregarIntento("ana", latam);
    r.historial().sumarCifras("ana", cifras());
    t.confirmar();
}

// A learner's own goal; the text form says in one line all a goal keeps.
metas::TMeta objetivo(metas::TTipo tipo, int desde, int hasta, int leccion, metas::TMedida medida,
                      double cifra, double precision, const QDate& limite) {
    // A null QDate as `limite` is a goal without a date.
    metas::TMeta m;
    m.tipo = tipo;
    m.desde = desde;
    m.hasta = hasta;
    m.leccion = leccion;
    m.medida = medida;
    m.cifra = cifra;
    m.precision = precision;
    m.limite = limite;
    m.propia = true;
    return m;
}
std::vector<std::pair<std::string, std::string>> comoTexto(TRegistry& r, const char* alumno) {
    // Name and value pairs in the order of the goals, so two lists are equal just when the same
    // goals stand in the same order.
    return datoshistorial::valoresObjetivos(r.tareas()->objetivos(alumno));
}
using Objetivos = std::vector<metas::TMeta>;

} // namespace
// Lets Qt Test carry a list of goals in a column of its data tables. The macro must stand outside
// any namespace.
Q_DECLARE_METATYPE(Objetivos)

class TestDatosHistorial : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;
    // A new path each time, with no file made there; the store is created when it is first opened.
    QString nuevo() { return dir.filePath(QStringLiteral("almacen%1.sqlite3").arg(++n)); }

private Q_SLOTS:
    // Exported with the learner and imported into another store: the same history.
    void idaYVuelta() {
        const QString origen = nuevo(), destino = nuevo();
        almacenConHistorial(origen);
        TRegistry a(origen);
        const std::string archivo = datos::exportar(a);
        QVERIFY(archivo.find("[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\ana\\historial de progreso]") !=
                std::string::npos);
        TRegistry b(destino);
        // No function to ask for passwords is given: Ana's hash is in the program's own form and
        // travels with her.
        const datos::ResultadoImportacion r = datos::importar(b, archivo, {});
        QVERIFY2(r.ok, qPrintable(r.motivo));
        // Learners with a history are counted, not attempts, of which there are three.
        QCOMPARE(r.historiales, 1);
        // Compares whole attempts, so the score, the accented name and the date must all survive
        // being written as text.
        QCOMPARE(b.historial().intentos("ana"), a.historial().intentos("ana"));
        QCOMPARE(b.historial().intentos("ana").back().teclado, TTeclado::latinoamerica);
        QVERIFY(archivo.find("\"teclado 3\"=\"latam\"") != std::string::npos);
        QVERIFY(archivo.find("\"teclado 1\"") == std::string::npos); // Spain's: as before
        // Asked for as "Ana" although it was saved as "ana": the history ignores capitals just as
        // the keys do.
        QCOMPARE(b.historial().cifras("Ana"), cifras());
        // The same file again replaces, never doubles.
        QVERIFY(datos::importar(b, archivo, {}).ok);
        QCOMPARE(b.historial().intentos("ana").size(), std::size_t(3));
        // One learner alone carries only that learner's history.
        const std::string solo = datos::exportar(a, std::string("ANA"));
        QVERIFY(solo.find("historial de progreso") != std::string::npos);
    }

    // A file written by the program before the history imports as it always did.
    // A store whose history tables were lost: the export refuses with a clear reason
    // and writes nothing, since a copy without the history would lose it at its import.
    void historialIlegible() {
        const QString archivo = nuevo();
        almacenConHistorial(archivo);
        {
            TRegistry a(archivo);
            a.OpenKey(usuarios::claveProducto, false); // opened, so the schema is up to date
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
        // One table is lost and the learner's key stays intact, so an export that looked at the
        // keys alone would notice nothing.
        QCOMPARE(sqlite3_exec(db, "DROP TABLE intento", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        TRegistry a(archivo);
        try {
            datos::exportar(a);
            // QFAIL records the failure and returns; it throws nothing that the catch below could
            // take for the expected error.
            QFAIL("exportado sin historial");
        } catch (const datos::EDatos& e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("No se ha exportado nada")),
                     e.what());
        }
    }

    // Imports a stored file that has lesson records but neither history nor goals. Both counters
    // must stay at 0, and the old records are kept as they are without being turned into attempts.
    void archivoDeAntes() {
        const QString destino = nuevo();
        TRegistry r(destino);
        const datos::ResultadoImportacion res =
            datos::importar(r, leer(QStringLiteral(PULSARO_DATOS_PRUEBA "/exportado-v1.reg")), {});
        QVERIFY2(res.ok, qPrintable(res.motivo));
        QCOMPARE(res.historiales, 0);
        QCOMPARE(res.objetivos, 0);
        QVERIFY(r.OpenKey(usuarios::claveLeccion("alumno", 3), false));
        QCOMPARE(r.ReadInteger("aciertos"), 360);
        r.CloseKey();
        QVERIFY(r.historial().intentos("alumno").empty());
    }

    // A bad history value refuses the whole file, with its line, and changes nothing.
    void historialMalo_data() {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<QString>("motivo");
        // Three fields instead of eleven. A good attempt has ten semicolons, the last of them
        // before a file name that may be empty.
        QTest::newRow("intento corto") << QByteArray("\"intento 1\"=\"1;0;3\"") << "no tiene sus once campos";
        QTest::newRow("origen desconocido")
            << QByteArray("\"intento 1\"=\"1;7;3;2;90;10;60;1;8;1;\"") << "campo 2 del intento 1";
        // A key is named by a code of one byte, so 300 cannot be one.
        QTest::newRow("tecla fuera de rango")
            << QByteArray("\"tecla 300\"=\"1;1;1;1\"") << "no es un valor del";
        QTest::newRow("confusión no numérica")
            << QByteArray("\"confusion 1 2\"=\"muchas\"") << "no es un número";
        QTest::newRow("no es cadena") << QByteArray("\"tecla 97\"=dword:00000001") << "son cadenas";
        QTest::newRow("nombre ajeno") << QByteArray("\"color\"=\"rojo\"") << "no es un valor del historial";
        QTest::newRow("teclado desconocido") << QByteArray("\"teclado 1\"=\"ru\"") << "no es «es» ni «latam»";
        // The file has just attempt 1 by then, so there is no attempt 2 for this keyboard to
        // belong to.
        QTest::newRow("teclado sin su intento")
            << QByteArray("\"teclado 2\"=\"latam\"") << "va antes que su intento";
    }
    void historialMalo() {
        QFETCH(QByteArray, linea);
        QFETCH(QString, motivo);
        const QString destino = nuevo();
        almacenConHistorial(destino);
        const std::string archivo =
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\ana]\r\n"
            "\"leccion\"=dword:00000009\r\n\r\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\ana\\historial de progreso]\r\n"
            "\"intento 1\"=\"1;0;3;2;90;10;60;1;8;1;\"\r\n" +
            linea.toStdString() + "\r\n";
        TRegistry r(destino);
        const auto antes = r.historial().intentos("ana");
        const datos::ResultadoImportacion res = datos::importar(r, archivo, {});
        QVERIFY(!res.ok);
        QCOMPARE(res.linea, 8);
        QVERIFY2(res.motivo.contains(motivo), qPrintable(res.motivo));
        QCOMPARE(r.historial().intentos("ana"), antes);
        QVERIFY(r.OpenKey(std::string(usuarios::claveProducto) + "ana", false));
        int tipo = 0;
        std::string bytes;
        QVERIFY(!r.ReadRaw("leccion", tipo, bytes));
        r.CloseKey();
    }

    // A learner's own goals go with the backup and come back as they were, in their
    // order, in place of those the other store had; a learner without goals is exported
    // exactly as before goals existed.
    void objetivosIdaYVuelta_data() {
        QTest::addColumn<Objetivos>("objetivos");
        QTest::addColumn<Objetivos>("enDestino"); // what the other store had before
        const auto lecciones =
            objetivo(metas::TTipo::lecciones, 3, 5, 0, metas::TMedida::pulsaciones, 0, 0, QDate(2027, 3, 15));
        const auto debiles =
            objetivo(metas::TTipo::cifra, 1, 1, 0, metas::TMedida::palabras, 31.5, 95.5, QDate());
        const auto leccion7 =
            objetivo(metas::TTipo::cifra, 1, 1, 7, metas::TMedida::pulsaciones, 2.75, 90, QDate(2027, 1, 2));
        QTest::newRow("sin objetivos") << Objetivos{} << Objetivos{};
        QTest::newRow("uno sin fecha") << Objetivos{debiles} << Objetivos{};
        QTest::newRow("varios, en su orden") << Objetivos{leccion7, lecciones, debiles} << Objetivos{};
        QTest::newRow("en lugar de los del otro almacén")
            << Objetivos{lecciones} << Objetivos{debiles, leccion7};
        // A file without a goals section says nothing about goals, so those of the other store
        // stay.
        QTest::newRow("ninguno no borra los del otro almacén") << Objetivos{} << Objetivos{debiles};
    }
    void objetivosIdaYVuelta() {
        QFETCH(Objetivos, objetivos);
        QFETCH(Objetivos, enDestino);
        const QString origen = nuevo(), destino = nuevo();
        almacenConHistorial(origen);
        TRegistry a(origen);
        // Taken before any goal is set, as the text to compare with: goals may add to the file but
        // not change what it had.
        const std::string sinObjetivos = datos::exportar(a);
        for (const metas::TMeta& m : objetivos)
            a.tareas()->ponerObjetivo("ana", m);
        const std::string archivo = datos::exportar(a);
        QCOMPARE(archivo.find("\\ana\\objetivos]") != std::string::npos, !objetivos.empty());
        if (objetivos.empty())
            QVERIFY(archivo == sinObjetivos);
        else // the goals' section comes last: the rest of the file is as it was
            QVERIFY(archivo.compare(0, sinObjetivos.size(), sinObjetivos) == 0);
        // The same must hold when one learner is exported alone.
        QCOMPARE(datos::exportar(a, std::string("ANA")).find("objetivos]") != std::string::npos,
                 !objetivos.empty());
        // The other store already has Ana, so the import goes over an existing learner and not
        // into an empty place.
        almacenConHistorial(destino);
        TRegistry b(destino);
        for (const metas::TMeta& m : enDestino)
            b.tareas()->ponerObjetivo("ana", m);
        const auto antes = comoTexto(b, "ana");
        const datos::ResultadoImportacion r = datos::importar(b, archivo, {});
        QVERIFY2(r.ok, qPrintable(r.motivo));
        // Like the histories, this counts learners with goals: a file with three goals of Ana
        // gives 1.
        QCOMPARE(r.objetivos, objetivos.empty() ? 0 : 1);
        // With goals in the file, the store ends with those of the origin; without them, with the
        // ones it had before.
        QCOMPARE(comoTexto(b, "ana"), objetivos.empty() ? antes : comoTexto(a, "ana"));
        // Imported again: replaced, never doubled.
        QVERIFY(datos::importar(b, archivo, {}).ok);
        QCOMPARE(b.tareas()->objetivos("ana").size(),
                 objetivos.empty() ? enDestino.size() : objetivos.size());
    }

    // A bad goal refuses the whole file, with its line, and changes nothing.
    void objetivoMalo_data() {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<QString>("motivo");
        // Six fields instead of eight: the accuracy and the date are missing.
        QTest::newRow("campos de menos")
            << QByteArray("\"objetivo 2\"=\"cifra;1;1;0;ppm;30\"") << "no tiene sus ocho campos";
        QTest::newRow("clase desconocida")
            << QByteArray("\"objetivo 2\"=\"carrera;1;1;0;ppm;30;90;\"") << "que Pulsaro no conoce";
        QTest::newRow("medida desconocida")
            << QByteArray("\"objetivo 2\"=\"cifra;1;1;0;kmh;30;90;\"") << "que Pulsaro no conoce";
        // The message gives the number of the field, counted from 1: "siete" is the fourth, the
        // lesson.
        QTest::newRow("lección no numérica")
            << QByteArray("\"objetivo 2\"=\"cifra;1;1;siete;ppm;30;90;\"") << "campo 4 del objetivo 2";
        QTest::newRow("aciertos de más")
            << QByteArray("\"objetivo 2\"=\"cifra;1;1;0;ppm;30;150;\"") << "cifras del objetivo 2";
        // Number readers commonly accept "nan", and it answers false to each comparison of size,
        // so a plain check of limits could let it pass.
        QTest::newRow("velocidad que no es número")
            << QByteArray("\"objetivo 2\"=\"cifra;1;1;0;ppm;nan;90;\"") << "cifras del objetivo 2";
        // Well written as a date, but no February has 30 days.
        QTest::newRow("fecha mala") << QByteArray("\"objetivo 2\"=\"lecciones;1;3;0;pps;0;0;2027-02-30\"")
                                    << "fecha del objetivo 2";
        QTest::newRow("no es cadena") << QByteArray("\"objetivo 2\"=dword:00000001") << "son cadenas";
        QTest::newRow("nombre ajeno") << QByteArray("\"meta 2\"=\"x\"") << "no es un valor de los objetivos";
    }
    void objetivoMalo() {
        QFETCH(QByteArray, linea);
        QFETCH(QString, motivo);
        const QString destino = nuevo();
        almacenConHistorial(destino);
        TRegistry r(destino);
        r.tareas()->ponerObjetivo(
            "ana", objetivo(metas::TTipo::lecciones, 1, 2, 0, metas::TMedida::pulsaciones, 0, 0, QDate()));
        const auto antes = comoTexto(r, "ana");
        const std::string archivo = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\ana]\r\n"
                                    "\"leccion\"=dword:00000009\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\ana\\objetivos]\r\n"
                                    "\"objetivo 1\"=\"cifra;1;1;0;ppm;30;90;\"\r\n" +
                                    linea.toStdString() + "\r\n";
        const datos::ResultadoImportacion res = datos::importar(r, archivo, {});
        QVERIFY(!res.ok);
        // Counted as in historialMalo: seven fixed lines and then the one of the row.
        QCOMPARE(res.linea, 8);
        QVERIFY2(res.motivo.contains(motivo), qPrintable(res.motivo));
        QCOMPARE(comoTexto(r, "ana"), antes);
        QVERIFY(r.OpenKey(std::string(usuarios::claveProducto) + "ana", false));
        int tipo = 0;
        std::string bytes;
        QVERIFY(!r.ReadRaw("leccion", tipo, bytes));
        r.CloseKey();
    }

    // A history whose learner is neither in the file nor in the store is refused.
    void historialSinAlumno() {
        const QString destino = nuevo();
        TRegistry r(destino);
        const datos::ResultadoImportacion res = datos::importar(
            r,
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\nadie\\historial de progreso]\r\n"
            "\"tecla 97\"=\"1;0;0;0\"\r\n",
            {});
        QVERIFY(!res.ok);
        // A history has no password to ask about, so it is refused outright, even with no function
        // to ask with.
        QVERIFY(res.motivo.contains(QStringLiteral("pero no ese alumno")));
        // The store must not keep a history under a name that has no learner.
        QVERIFY(r.historial().alumnos().empty());
    }

    // "pulsaro-datos historial": the spreadsheet file of all learners or of one.
    void ordenHistorial_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("filas"); // rows after the header; -1: no file
        // Three rows for the three attempts. Ana is the one learner of the store, so asking for
        // her alone gives the same number.
        QTest::newRow("todos") << QStringList{"historial", "h.csv"} << 0 << 3;
        QTest::newRow("un alumno") << QStringList{"historial", "--alumno", "ANA", "h.csv"} << 0 << 3;
        QTest::newRow("alumno desconocido")
            << QStringList{"historial", "--alumno", "Luis", "h.csv"} << 1 << -1;
        QTest::newRow("sin archivo") << QStringList{"historial"} << 2 << -1;
    }
    void ordenHistorial() {
        QFETCH(QStringList, argumentos);
        QFETCH(int, estado);
        QFETCH(int, filas);
        const QString almacen = nuevo();
        almacenConHistorial(almacen);
        // A new working folder for each row, because "h.csv" is a relative path: a file left by an
        // earlier row would make the check that none exists fail.
        QTemporaryDir trabajo;
        QProcess p;
        p.setWorkingDirectory(trabajo.path());
        p.start(QStringLiteral(PULSARO_DATOS), QStringList{"--almacen", almacen} + argumentos);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), estado);
        QFile f(trabajo.filePath("h.csv"));
        QCOMPARE(f.exists(), filas >= 0);
        if (filas < 0)
            return;
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = f.readAll().split('\n');
        // With 3 rows the split gives 5 pieces: the header, the rows and the empty one.
        QCOMPARE(lineas.size(), filas + 2); // the last line end leaves an empty piece
        QVERIFY(lineas[0].startsWith("alumno,fecha,tipo,ejercicio,"));
        // The second attempt, quoted as in any CSV file: the semicolon stays and each quote is
        // doubled. The ñ is now UTF-8 (C3 B1), although the store keeps it as the single byte F1.
        QVERIFY(lineas[2].contains(",archivo,\"cuento; \"\"a\xC3\xB1o\"\".txt\","));
        // The letters c and b are written as \x63 and \x62 because, after an escape such as \xA1,
        // they would be read as more of its hex digits.
        QVERIFY(lineas[3].contains(",practica,Pr\xC3\xA1\x63tica de teclas d\xC3\xA9\x62iles,"));
    }
};

// As this class is declared in a .cpp, its moc output has to be included after it.
PULSARO_TEST_NUCLEO(TestDatosHistorial)
#include "test_datoshistorial.moc"
