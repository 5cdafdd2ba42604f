// The learners' history in the store: the upgrade of a store written by the program
// before there was a history (tests/datos/almacen-v1.sqlite3, made by that program),
// the end-of-drill transaction, a damaged history that stops nothing, and the reads.
#include "Comun.h"
#include "CrudoSqlite.h"
#include "core/Codec.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenSqlite.h"
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using historial::TCifras;
using historial::TIntento;

namespace {

QString rutaFija() { return QStringLiteral(PULSARO_DATOS_PRUEBA "/almacen-v1.sqlite3"); }

using Crudo = CrudoSqlite;

// Every key and value of a store, as text, to compare before and after.
QByteArray volcado(const QString& archivo) {
    Crudo c(archivo);
    return c.uno(
        "SELECT group_concat(x, '|') FROM (SELECT id || ',' || padre || ',' || nombre AS x FROM clave "
        "UNION ALL SELECT clave || ',' || nombre || ',' || tipo || ',' || hex(datos) FROM valor ORDER BY 1)");
}

TIntento intento(int aciertos, int errores, int leccion = 3) {
    TIntento i;
    i.fecha = 1714558953 + aciertos;
    i.leccion = leccion;
    i.dificultad = 2;
    i.aciertos = aciertos;
    i.errores = errores;
    i.segundos = 60;
    i.pulsaciones = 1;
    i.puntuacion = 7.5f;
    i.superada = true;
    return i;
}

TSesion sesionDe(const std::string& usuario) {
    TSesion s;
    s.usuario = usuario;
    s.leccion = 3;
    s.dificultad = 2;
    s.aciertosLeccion = 90;
    s.erroresLeccion = 10;
    s.puntuacionLeccion = 7.5f;
    s.pulsacionesLeccion = 2;
    s.segundos = 50;
    return s;
}

} // namespace

class TestIntentos : public QObject {
    Q_OBJECT
    QString almacen() const { return TRegistry::rutaAlmacen(); }

private Q_SLOTS:
    void init() {
        // Each test on a store file of its own: the connection stays open per file.
        static int n = 0;
        qputenv("XDG_DATA_HOME",
                (QDir::tempPath() +
                 QStringLiteral("/pulsaro-intentos-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n))
                    .toUtf8());
        QDir(QFileInfo(almacen()).absolutePath()).removeRecursively();
    }
    void cleanup() { QDir(QFileInfo(almacen()).absolutePath()).removeRecursively(); }

    // A store of the program before the history opens, upgrades in place to version 4
    // in one go, keeps every key and value, and its learner logs in as before.
    void actualizacionDesdeVersion1() {
        QDir().mkpath(QFileInfo(almacen()).absolutePath());
        QVERIFY(QFile::copy(rutaFija(), almacen()));
        QFile::setPermissions(almacen(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Crudo(almacen()).uno("PRAGMA user_version"), QByteArray("1"));
        const QByteArray antes = volcado(almacen());
        QVERIFY(!antes.isEmpty());
        {
            usuarios::TLecturaUsuario l;
            QVERIFY(l.abrir("Alumno", "clave"));
            TSesion s;
            l.leerDatos(s);
            QCOMPARE(s.leccion, 4);
            QCOMPARE(s.aciertos, 1000);
            QCOMPARE(s.puntuacion, 7.5f);
            l.cerrar();
        }
        Crudo c(almacen());
        QCOMPARE(c.uno("PRAGMA user_version"), QByteArray("4"));
        QCOMPARE(c.uno("SELECT count(*) FROM intento"), QByteArray("0"));
        QCOMPARE(volcado(almacen()), antes);
        QVERIFY(intentos::leer("alumno").empty());
        QVERIFY(intentos::leerCifras("alumno").vacio());
    }

    // A store from a newer program is refused with the message it always had.
    void versionMasNuevaRechazada() {
        QDir().mkpath(QFileInfo(almacen()).absolutePath());
        QVERIFY(QFile::copy(rutaFija(), almacen()));
        QFile::setPermissions(almacen(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Crudo(almacen()).ejecutar("PRAGMA user_version = 5"), SQLITE_OK);
        const QByteArray antes = volcado(almacen());
        TRegistry r;
        try {
            r.OpenKey(usuarios::claveProducto, false);
            QFAIL("abierto");
        } catch (const ERegistryException& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("versión más nueva")));
        }
        QCOMPARE(volcado(almacen()), antes);
    }

    // A version-1 store that cannot be written now (read-only) still opens: the login
    // and the reads work, and the history says it cannot be kept.
    void version1SoloLectura() {
        QDir().mkpath(QFileInfo(almacen()).absolutePath());
        QVERIFY(QFile::copy(rutaFija(), almacen()));
        QFile::setPermissions(almacen(), QFile::ReadOwner);
        if (QFileInfo(almacen()).isWritable())
            QSKIP("sin efecto para el superusuario");
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir("alumno", "clave"));
        l.cerrar();
        QVERIFY_THROWS_EXCEPTION(historial::EHistorial, intentos::leer("alumno"));
    }

    // The end of a drill: record, attempt and figures land together; a practice of
    // weak keys leaves the lesson record alone.
    void finalDeEjercicio() {
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        TSesion s = sesionDe("Ana");
        TCifras c;
        c.teclas['t'] = {5, 2, 1000, 4};
        c.confusiones[{'t', 'r'}] = 2;
        intentos::guardarFinal(s, 3, intentos::intentoDe(s, 1000, ""), c);
        s.practicaDebiles = true;
        s.aciertosLeccion = 40;
        intentos::guardarFinal(s, 3, intentos::intentoDe(s, 2000, ""), c);

        TRegistry r;
        QVERIFY(r.OpenKey(usuarios::claveLeccion("ana", 3), false));
        QCOMPARE(r.ReadInteger("aciertos"), 90); // the practice did not overwrite it
        r.CloseKey();
        const auto v = intentos::leer("ANA");
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(v[0].origen, historial::TOrigen::leccion);
        QCOMPARE(v[0].aciertos, 90);
        QCOMPARE(v[0].segundos, 50);
        QCOMPARE(v[0].puntuacion, 7.5f);
        QCOMPARE(v[1].origen, historial::TOrigen::debiles);
        QCOMPARE(v[1].fecha, std::int64_t(2000));
        const TCifras total = intentos::leerCifras("ana");
        QCOMPARE(total.teclas['t'], (historial::TCifrasTecla{10, 4, 2000, 8}));
        QCOMPARE(total.confusiones.at({'t', 'r'}), std::int64_t(4));
        // Learners are kept apart.
        QVERIFY(intentos::leer("otro").empty());
    }

    // A store of version 2 (a history without the layout) gains the column: its attempts
    // read as made on Spain's keyboard, and a new one keeps the learner's layout.
    void actualizacionDesdeVersion2() {
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        TSesion s = sesionDe("Ana");
        {
            // The table as version 2 made it, with an attempt in it.
            Crudo c(almacen());
            QCOMPARE(c.ejecutar("ALTER TABLE intento DROP COLUMN teclado; PRAGMA user_version = 2;"
                                "INSERT INTO intento(alumno, fecha, origen, leccion, archivo, dificultad,"
                                " aciertos, errores, segundos, pulsaciones, puntuacion, superada)"
                                " VALUES('ana', 1000, 0, 3, '', 2, 90, 10, 50, 2, 7.5, 1)"),
                     SQLITE_OK);
        }
        almacen::olvidar(almacen()); // opened again, as by the next program
        s.teclado = TTeclado::latinoamerica;
        intentos::guardarFinal(s, 3, intentos::intentoDe(s, 2000, ""), TCifras());
        QCOMPARE(Crudo(almacen()).uno("PRAGMA user_version"), QByteArray("4"));
        const auto v = intentos::leer("ana");
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(v[0].teclado, TTeclado::espana);
        QCOMPARE(v[1].teclado, TTeclado::latinoamerica);
        QCOMPARE(v[0].aciertos, 90);
    }

    // A text file's attempt keeps the file's name.
    void archivo() {
        QVERIFY(usuarios::crearUsuario(cp1252::deUtf8("Íñigo"), "x"));
        TSesion s = sesionDe(cp1252::deUtf8("Íñigo"));
        s.practicaFichero = true;
        intentos::guardarFinal(s, 3, intentos::intentoDe(s, 5, cp1252::deUtf8("año, 2.txt")), TCifras());
        const auto v = intentos::leer(cp1252::deUtf8("íñigo"));
        QCOMPARE(v.size(), std::size_t(1));
        QCOMPARE(v[0].origen, historial::TOrigen::archivo);
        QCOMPARE(v[0].archivo, cp1252::deUtf8("año, 2.txt"));
    }

    // A damaged history (a table gone) stops neither the record nor the login: the
    // record is written alone and a Spanish message says what was not kept.
    void historialDanado_data() {
        QTest::addColumn<QByteArray>("dano");
        QTest::newRow("sin tabla de intentos") << QByteArray("DROP TABLE intento");
        QTest::newRow("sin tabla de teclas") << QByteArray("DROP TABLE tecla");
        QTest::newRow("columna que falta") << QByteArray("DROP TABLE confusion; CREATE TABLE confusion(x)");
    }
    void historialDanado() {
        QFETCH(QByteArray, dano);
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        QCOMPARE(Crudo(almacen()).ejecutar(dano.constData()), SQLITE_OK);
        TSesion s = sesionDe("Ana");
        TCifras c;
        c.teclas['a'] = {1, 1, 0, 0};
        c.confusiones[{'a', 's'}] = 1;
        try {
            intentos::guardarFinal(s, 3, intentos::intentoDe(s, 1, ""), c);
            QFAIL("sin aviso");
        } catch (const historial::EHistorial& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("historial de progreso")));
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("sí se ha guardado")));
        }
        TRegistry r;
        QVERIFY(r.OpenKey(usuarios::claveLeccion("ana", 3), false));
        QCOMPARE(r.ReadInteger("aciertos"), 90);
        r.CloseKey();
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir("ana", "x"));
        l.cerrar();
    }

    // The import's replacement: the learner's history becomes exactly the one given.
    void reemplazar() {
        TRegistry r;
        TCifras c;
        c.teclas['e'] = {3, 1, 10, 1};
        c.confusiones[{'e', 'r'}] = 1;
        {
            TRegistry::Transaccion t(r);
            r.historial().agregarIntento("ana", intento(1, 1));
            r.historial().agregarIntento("luis", intento(2, 2));
            r.historial().sumarCifras("ana", c);
            t.confirmar();
        }
        TCifras otras;
        otras.teclas['q'] = {7, 0, 0, 0};
        {
            TRegistry::Transaccion t(r);
            r.historial().reemplazar("Ana", {intento(5, 0), intento(6, 0)}, otras);
            t.confirmar();
        }
        const auto v = r.historial().intentos("ana");
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(v[0], intento(5, 0));
        QCOMPARE(r.historial().cifras("ana"), otras);
        QCOMPARE(r.historial().intentos("luis").size(), std::size_t(1));
        QCOMPARE(r.historial().alumnos(), (std::vector<std::string>{"ana", "luis"}));
    }
};

PULSARO_TEST_NUCLEO(TestIntentos)
#include "test_intentos.moc"
