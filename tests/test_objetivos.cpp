// A learner's own goals in the machine's store: the schema step that brings their table
// to a store of the version before (every key, value and attempt kept), goals kept and
// read back as written, learners kept apart, and a damaged table that says so in
// Spanish and changes nothing.
#include "Comun.h"
#include "CrudoSqlite.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenSqlite.h"
#include "users/almacen/Tareas.h"
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using metas::TMedida;
using metas::TMeta;
using metas::TTipo;

namespace {

using Crudo = CrudoSqlite;

// Everything a store holds but the goals, as text, to compare before and after.
QByteArray volcado(const QString& archivo) {
    Crudo c(archivo);
    return c.uno(
        "SELECT group_concat(x, '|') FROM (SELECT id || ',' || padre || ',' || nombre AS x FROM clave"
        " UNION ALL SELECT clave || ',' || nombre || ',' || tipo || ',' || hex(datos) FROM valor"
        " UNION ALL SELECT alumno || ',' || fecha || ',' || leccion || ',' || aciertos || ',' || teclado"
        " FROM intento UNION ALL SELECT alumno || ',' || caracter || ',' || aciertos FROM tecla"
        " ORDER BY 1)");
}

QByteArray objetivosCrudos(const QString& archivo) {
    return Crudo(archivo).uno(
        "SELECT group_concat(x, '|') FROM (SELECT id || ',' || alumno || ',' || tipo || ','"
        " || desde || ',' || hasta || ',' || medida || ',' || ifnull(limite, '-') AS x"
        " FROM objetivo ORDER BY id)");
}

almacen::TTareas& tareas() {
    almacen::TTareas* t = almacen::predeterminado().tareas();
    Q_ASSERT(t);
    return *t;
}

TMeta meta(TTipo tipo, int desde, int hasta, int leccion, TMedida medida, double cifra, double aciertos,
           const QDate& limite) {
    TMeta m;
    m.tipo = tipo;
    m.desde = desde;
    m.hasta = hasta;
    m.leccion = leccion;
    m.medida = medida;
    m.cifra = cifra;
    m.precision = aciertos;
    m.limite = limite;
    return m;
}

historial::TIntento intento() {
    historial::TIntento i;
    i.fecha = 1800000000;
    i.leccion = 2;
    i.aciertos = 120;
    i.errores = 3;
    i.segundos = 60;
    i.pulsaciones = 2.05f;
    i.superada = true;
    return i;
}

} // namespace

Q_DECLARE_METATYPE(TMeta)

class TestObjetivos : public QObject {
    Q_OBJECT
    QString archivo() const { return TRegistry::rutaAlmacen(); }

private Q_SLOTS:
    void init() {
        // Each test on a store file of its own: the connection stays open per file.
        static int n = 0;
        qputenv("XDG_DATA_HOME",
                (QDir::tempPath() +
                 QStringLiteral("/pulsaro-objetivos-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n))
                    .toUtf8());
        QDir(QFileInfo(archivo()).absolutePath()).removeRecursively();
    }
    void cleanup() {
        almacen::olvidar(archivo());
        QDir(QFileInfo(archivo()).absolutePath()).removeRecursively();
    }

    // A store of the version before (the attempts with their layout, no goals) gains
    // the table when next opened, and keeps every key, value and attempt as it was.
    void actualizacionDesdeVersion3() {
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        TSesion s;
        s.usuario = "Ana";
        s.leccion = 2;
        historial::TCifras c;
        c.teclas['a'] = {4, 1, 800, 3};
        intentos::guardarFinal(s, 2, intento(), c);
        almacen::olvidar(archivo());
        {
            Crudo cr(archivo());
            QCOMPARE(cr.ejecutar("DROP TABLE objetivo; PRAGMA user_version = 3;"), SQLITE_OK);
        }
        const QByteArray antes = volcado(archivo());
        QVERIFY(antes.contains("ana,1800000000,2,120,es"));
        QVERIFY(tareas().objetivos("Ana").empty());
        QCOMPARE(Crudo(archivo()).uno("PRAGMA user_version"), QByteArray("4"));
        QCOMPARE(volcado(archivo()), antes);
        // The learner works as before, and can keep a goal now.
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir("ana", "x"));
        l.cerrar();
        QCOMPARE(intentos::leer("ana").size(), std::size_t(1));
        QVERIFY(tareas().ponerObjetivo("Ana",
                                       meta(TTipo::lecciones, 1, 3, 0, TMedida::pulsaciones, 0, 0, {})) > 0);
        QCOMPARE(tareas().objetivos("ana").size(), std::size_t(1));
    }

    // A goal reads back as it was written, dates and decimals included.
    void idaYVuelta_data() {
        QTest::addColumn<TMeta>("m");
        QTest::newRow("lecciones sin fecha")
            << meta(TTipo::lecciones, 3, 5, 0, TMedida::pulsaciones, 0, 0, {});
        QTest::newRow("lecciones con fecha")
            << meta(TTipo::lecciones, 1, 20, 0, TMedida::pulsaciones, 0, 0, QDate(2027, 2, 28));
        QTest::newRow("pulsaciones en una lección")
            << meta(TTipo::cifra, 1, 1, 7, TMedida::pulsaciones, 2.75, 95.5, QDate(2027, 12, 31));
        QTest::newRow("palabras en la práctica de teclas débiles")
            << meta(TTipo::cifra, 1, 1, 0, TMedida::palabras, 33.3, 0, {});
    }
    void idaYVuelta() {
        QFETCH(TMeta, m);
        QVERIFY(usuarios::crearUsuario(cp("Íñigo"), "x"));
        const std::int64_t id = tareas().ponerObjetivo(cp("ÍÑIGO"), m);
        const auto v = tareas().objetivos(cp("íñigo"));
        QCOMPARE(v.size(), std::size_t(1));
        TMeta esperada = m;
        esperada.id = id;
        esperada.propia = true;
        esperada.alumno = cp("íñigo");
        QCOMPARE(v[0], esperada);
    }

    // Each learner sees and removes only their own goals.
    void aparte() {
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        QVERIFY(usuarios::crearUsuario("Berta", "x"));
        const TMeta m = meta(TTipo::lecciones, 1, 2, 0, TMedida::pulsaciones, 0, 0, {});
        const std::int64_t a = tareas().ponerObjetivo("Ana", m);
        const std::int64_t b = tareas().ponerObjetivo("Berta", m);
        tareas().ponerObjetivo("Ana", meta(TTipo::lecciones, 4, 4, 0, TMedida::pulsaciones, 0, 0, {}));
        QCOMPARE(tareas().objetivos("ana").size(), std::size_t(2));
        QCOMPARE(tareas().objetivos("berta").size(), std::size_t(1));
        QVERIFY(!tareas().quitarObjetivo("Ana", b));
        QCOMPARE(tareas().objetivos("berta").size(), std::size_t(1));
        QVERIFY(tareas().quitarObjetivo("Ana", a));
        QVERIFY(!tareas().quitarObjetivo("Ana", a));
        const auto v = tareas().objetivos("ana");
        QCOMPARE(v.size(), std::size_t(1));
        QCOMPARE(v[0].desde, 4);
        QVERIFY(!tareas().conTareas());
        QVERIFY(tareas().tareas().empty());
    }

    // A row of a kind or a date this program does not know (written by someone else) is
    // not shown and stays in the file; the others are shown.
    void filaDesconocida() {
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        tareas().ponerObjetivo("Ana", meta(TTipo::lecciones, 1, 2, 0, TMedida::pulsaciones, 0, 0, {}));
        {
            Crudo c(archivo());
            QCOMPARE(c.ejecutar(
                         "INSERT INTO objetivo(alumno, tipo, desde, hasta, leccion, medida, cifra, aciertos,"
                         " limite) VALUES('ana', 'carrera', 1, 1, 0, 'pps', 0, 0, NULL),"
                         " ('ana', 'lecciones', 1, 1, 0, 'pps', 0, 0, 'mañana'),"
                         " ('ana', 'cifra', 1, 1, 3, 'nudos', 2, 0, NULL)"),
                     SQLITE_OK);
        }
        const QByteArray antes = objetivosCrudos(archivo());
        QCOMPARE(tareas().objetivos("ana").size(), std::size_t(1));
        QCOMPARE(objetivosCrudos(archivo()), antes);
    }

    // A goals table changed from outside: reading or writing goals says so in Spanish,
    // naming the store; nothing else in the store is touched, and the course goes on.
    void tablaDanada_data() {
        QTest::addColumn<QByteArray>("dano");
        QTest::newRow("sin la tabla") << QByteArray("DROP TABLE objetivo");
        QTest::newRow("sin columnas")
            << QByteArray("DROP TABLE objetivo; CREATE TABLE objetivo(id INTEGER PRIMARY KEY, alumno TEXT)");
        QTest::newRow("una vista en su lugar")
            << QByteArray("DROP TABLE objetivo; CREATE VIEW objetivo AS SELECT 1 AS id, 'ana' AS alumno");
    }
    void tablaDanada() {
        QFETCH(QByteArray, dano);
        QVERIFY(usuarios::crearUsuario("Ana", "x"));
        TSesion s;
        s.usuario = "Ana";
        intentos::guardarFinal(s, 2, intento(), {});
        almacen::olvidar(archivo());
        QCOMPARE(Crudo(archivo()).ejecutar(dano.constData()), SQLITE_OK);
        const QByteArray antes = volcado(archivo());
        for (int paso = 0; paso < 2; ++paso) {
            try {
                if (paso == 0)
                    tareas().objetivos("ana");
                else
                    tareas().ponerObjetivo("ana",
                                           meta(TTipo::lecciones, 1, 2, 0, TMedida::pulsaciones, 0, 0, {}));
                QFAIL("sin fallo");
            } catch (const ERegistryException& e) {
                const QString m = QString::fromUtf8(e.what());
                QVERIFY2(m.contains(archivo()) && m.contains(QStringLiteral("No se ha cambiado nada")),
                         qPrintable(m));
                QVERIFY2(m.startsWith(paso == 0 ? QStringLiteral("No se pueden leer los objetivos")
                                                : QStringLiteral("No se puede guardar el objetivo")),
                         qPrintable(m));
            }
        }
        QCOMPARE(volcado(archivo()), antes);
        QCOMPARE(intentos::leer("ana").size(), std::size_t(1));
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir("ana", "x"));
        l.cerrar();
    }
};

PULSARO_TEST_NUCLEO(TestObjetivos)
#include "test_objetivos.moc"
