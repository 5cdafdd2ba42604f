// The lab server's groups of writes as rules: a group kept in the outbox comes back
// exactly as it went in, damaged bytes are refused, and a key's values written one
// after another travel as one statement.
#include "Comun.h"
#include "users/Registro.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Servidor.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Puts clave under the same two path prefixes each time, so two writes made here share a key
// exactly when clave is equal. The rest is passed on unchanged.
pg::TOrden escribir(const std::string& clave, const std::string& valor, int tipo, const std::string& datos) {
    return servidor::ordenEscribir({"software", clave}, {"SOFTWARE", clave}, valor, tipo, datos);
}

// A group of about 1.5 KB, so that six of them fill several pages of the file.
buzon::TGrupo grupo(int i) {
    return {"id-" + std::to_string(i),
            "srv",
            "ana",
            {{"grupo1", {pg::texto("ana"), pg::texto("id-" + std::to_string(i))}},
             escribir("leccion" + std::to_string(i), "relleno", 3, std::string(1500, char('a' + i)))}};
}

bool ejecutar(const QString& archivo, const char* sql) {
    sqlite3* db = nullptr;
    const bool bien = sqlite3_open(QFile::encodeName(archivo).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

} // namespace

class TestBuzon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Packs a list and unpacks it again, then compares name, bytes and both flags of each value.
    // The sample holds the awkward cases: zero bytes inside a value, an empty value with a flag
    // set, and a statement with no values. The explicit lengths 4 and 2 matter, since a string
    // built from the bare literal would stop at its first zero byte.
    void empaquetado() {
        const std::vector<pg::TOrden> ordenes = {
            {"grupo1", {pg::texto("ana"), pg::texto("5c1e0b2a-0000-4000-8000-000000000001")}},
            escribir("leccion3", cp("tamaño"), 4, std::string("\x0c\0\0\0", 4)),
            {"x", {pg::TValor{std::string(), false, true}, pg::bytes(std::string("\0\xff", 2))}},
            {"vacia", {}},
        };
        std::vector<pg::TOrden> leidas;
        QVERIFY(buzon::desempaquetar(buzon::empaquetar(ordenes), leidas));
        // QCOMPARE leaves the function when it fails, so the equal sizes here and at the inner
        // list keep the indexing below within range.
        QCOMPARE(leidas.size(), ordenes.size());
        for (std::size_t i = 0; i < ordenes.size(); ++i) {
            QCOMPARE(leidas[i].nombre, ordenes[i].nombre);
            QCOMPARE(leidas[i].valores.size(), ordenes[i].valores.size());
            for (std::size_t j = 0; j < ordenes[i].valores.size(); ++j) {
                QCOMPARE(leidas[i].valores[j].bytes, ordenes[i].valores[j].bytes);
                QCOMPARE(leidas[i].valores[j].binario, ordenes[i].valores[j].binario);
                QCOMPARE(leidas[i].valores[j].nulo, ordenes[i].valores[j].nulo);
            }
        }
    }

    void empaquetadoDanado_data() {
        QTest::addColumn<int>("corte"); // bytes kept; -1: another signature
        QTest::newRow("vacío") << 0;
        QTest::newRow("solo la firma") << 4;
        QTest::newRow("cortado en un nombre") << 12;
        QTest::newRow("cortado en un valor") << 40;
        QTest::newRow("sin el último byte") << -2;
        QTest::newRow("otra firma") << -1;
        QTest::newRow("una marca de valor desconocida") << -3;
    }
    void empaquetadoDanado() {
        QFETCH(int, corte);
        std::string b = buzon::empaquetar({escribir("leccion1", "aciertos", 4, "abcd"), {"grupo1", {}}});
        if (corte == -1)
            b[0] = 'X';
        else if (corte == -3) { // a value's flag byte neither null nor binary
            b = buzon::empaquetar({{"x", {pg::texto("a")}}});
            b[b.size() - 6] = '\x04';
        } else if (corte == -2)
            b.pop_back();
        else
            b.resize(std::size_t(corte));
        std::vector<pg::TOrden> leidas;
        QVERIFY(!buzon::desempaquetar(b, leidas));
        QVERIFY(!buzon::desempaquetar(b + "sobra", leidas) || corte == -2);
        if (corte == -3) { // found by fuzz_grupos: read as a group that wrote back otherwise
            b[b.size() - 6] = '\0';
            QVERIFY(buzon::desempaquetar(b, leidas));
        }
    }

    // What is at the outbox's name when the program starts: a healthy outbox is used as
    // it is; anything else is moved aside untouched (never written into), what can be
    // read of it goes into a fresh outbox, the learner is told naming the files, and
    // results can be kept again at once.
    void archivoDelBuzon_data() {
        QTest::addColumn<QString>("dano");
        QTest::addColumn<int>("minimo"); // groups read back at least
        QTest::addColumn<int>("maximo");
        QTest::newRow("sano") << "sano" << 6 << 6;
        QTest::newRow("una página con bytes al azar") << "página" << 1 << 5;
        QTest::newRow("la cabecera con bytes al azar") << "cabecera" << 0 << 0;
        QTest::newRow("cortado por la mitad") << "cortado" << 0 << 5;
        QTest::newRow("de solo lectura") << "solo lectura" << 6 << 6;
        QTest::newRow("una carpeta") << "carpeta" << 0 << 0;
        QTest::newRow("un enlace simbólico") << "enlace" << 0 << 0;
        QTest::newRow("la base de datos de otro programa") << "ajena" << 0 << 0;
    }
    void archivoDelBuzon() {
        QFETCH(QString, dano);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        if (dano == "solo lectura" && ::geteuid() == 0)
            QSKIP("el administrador escribe también en un archivo de solo lectura");
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("buzon.sqlite3"));
        const QString otro = dir.filePath(QStringLiteral("otro.sqlite3"));
        if (dano == "carpeta") {
            QVERIFY(QDir().mkpath(archivo + QStringLiteral("/dentro")));
        } else if (dano == "enlace" || dano == "ajena") {
            QVERIFY(ejecutar(dano == "ajena" ? archivo : otro,
                             "CREATE TABLE notas(x); INSERT INTO notas VALUES('hola');"));
            if (dano == "enlace")
                QVERIFY(QFile::link(otro, archivo));
        } else {
            buzon::TBuzon b(archivo);
            for (int i = 0; i < 6; ++i)
                b.guardar(grupo(i));
        }
        QFile f(archivo);
        if (dano == "página" || dano == "cabecera") {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() >= 4 * 4096);
            QByteArray azar(4096, Qt::Uninitialized);
            QRandomGenerator r(26);
            for (char& c : azar)
                c = char(r.bounded(256));
            f.seek(dano == "página" ? f.size() - 2 * 4096 : 0);
            f.write(azar);
            f.close();
        } else if (dano == "cortado") {
            QVERIFY(f.resize(f.size() / 2));
        } else if (dano == "solo lectura") {
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
        }
        const QByteArray antes = dano == "ajena" ? [&] {
            QFile a(archivo);
            a.open(QIODevice::ReadOnly);
            return a.readAll();
        }() : QByteArray();

        QStringList avisos;
        buzon::TBuzon b(archivo);
        b.alAvisar([&avisos](const QString& t) { avisos << t; });
        const std::size_t leidos = b.pendientes("srv", "ana").size();
        QVERIFY2(int(leidos) >= minimo && int(leidos) <= maximo, qPrintable(QString::number(leidos)));
        const QString apartado = archivo + QStringLiteral(".apartado");
        if (dano == "sano") {
            QCOMPARE(avisos, QStringList());
            QVERIFY(!QFileInfo::exists(apartado));
        } else {
            QCOMPARE(avisos.size(), 1);
            QVERIFY2(avisos[0].contains(archivo) && avisos[0].contains(apartado) &&
                         !avisos[0].contains(QStringLiteral("malformed")) &&
                         !avisos[0].contains(QStringLiteral("database")),
                     qPrintable(avisos[0]));
            if (dano != "ajena" && dano != "carpeta" && dano != "enlace")
                QVERIFY2(avisos[0].contains(QStringLiteral("recuperado")), qPrintable(avisos[0]));
            QVERIFY(QFileInfo::exists(apartado) || QFileInfo(apartado).isSymLink());
        }
        if (dano == "ajena") { // moved aside byte for byte: nothing was written into it
            QFile a(apartado);
            QVERIFY(a.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), antes);
        }
        if (dano == "enlace") { // the link itself went aside; what it names is as it was
            QCOMPARE(QFileInfo(apartado).symLinkTarget(), otro);
            QVERIFY(ejecutar(otro, "SELECT x FROM notas"));
            QVERIFY(!ejecutar(otro, "SELECT id FROM grupo"));
        }
        b.guardar(grupo(7));
        QCOMPARE(b.cuantos("srv", "ana"), leidos + 1);
        QCOMPARE(b.pendientes("srv", "ana").back().id, std::string("id-7"));
    }

    // A group the server refuses for good is set aside with its reason, and so is one
    // whose bytes are damaged; the groups after them still go.
    void gruposApartados() {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("buzon.sqlite3"));
        buzon::TBuzon b(archivo);
        for (int i = 0; i < 3; ++i)
            b.guardar(grupo(i));
        b.apartar("id-0", QStringLiteral("el valor no cabe"));
        QVERIFY(ejecutar(archivo, "UPDATE grupo SET ordenes = X'50425A3101' WHERE id = 'id-1'"));
        const auto quedan = b.pendientes("srv", "ana");
        QCOMPARE(quedan.size(), std::size_t(1));
        QCOMPARE(quedan[0].id, std::string("id-2"));
        QCOMPARE(b.apartados("srv", "ana"), std::size_t(2));
        b.quitar("id-2");
        QCOMPARE(b.cuantos("srv", "ana"), std::size_t(0));
        QCOMPARE(b.alumnos("srv"), std::vector<std::string>());
        QCOMPARE(QFile::permissions(archivo) & 0x0077, QFileDevice::Permissions());
    }

    // Each run of writes to one key, of different names, becomes one statement.
    void juntar_data() {
        QTest::addColumn<QString>("ordenes"); // key:value per write, or "*" another statement
        QTest::addColumn<QString>("juntas");  // what is sent: a key with its values, or "*"
        // For each statement sent, the index in the input of the first write it carries: "l3:a
        // l3:b al:c al:d" gives 0 and 2.
        QTest::addColumn<QList<int>>("primera");
        QTest::newRow("un registro de lección")
            << "l3:puntuacion l3:pulsaciones l3:aciertos l3:errores l3:leccion"
            << "l3(5)" << QList<int>{0};
        QTest::newRow("un valor solo") << "l3:aciertos"
                                       << "l3:aciertos" << QList<int>{0};
        QTest::newRow("dos claves") << "l3:a l3:b al:c al:d"
                                    << "l3(2) al(2)" << QList<int>{0, 2};
        // A name already in the run closes it, so the second l3:a travels alone, after the first,
        // and the order of the two writes to that value is kept.
        QTest::newRow("el mismo valor dos veces") << "l3:a l3:b l3:a"
                                                  << "l3(2) l3:a" << QList<int>{0, 2};
        // A foreign statement also closes the run. The write before it stays single, and the two
        // after it merge with first index 2.
        QTest::newRow("otra sentencia en medio") << "l3:a * l3:b l3:c"
                                                 << "l3:a * l3(2)" << QList<int>{0, 1, 2};
        QTest::newRow("solo otras") << "* *"
                                    << "* *" << QList<int>{0, 1};
    }
    // Builds the writes from the short notation, merges them, and turns the result back into the
    // same notation, so that one text comparison covers order, keys and counts.
    void juntar() {
        QFETCH(QString, ordenes);
        QFETCH(QString, juntas);
        QFETCH(QList<int>, primera);
        std::vector<pg::TOrden> v;
        for (const QString& o : ordenes.split(' ')) {
            if (o == "*") {
                v.push_back({"intento2", {pg::texto("ana")}});
                continue;
            }
            const QStringList p = o.split(':');
            // The name doubles as the data.
            v.push_back(escribir(p[0].toStdString(), p[1].toStdString(), 4, p[1].toStdString()));
        }
        std::vector<int> indices;
        const std::vector<pg::TOrden> r = servidor::juntarEscrituras(v, &indices);
        QStringList dichas;
        for (const pg::TOrden& o : r) {
            // A lone write must keep its own statement, escribir1. Its key is what follows the
            // first comma of the path array, once quotes and the closing brace are gone.
            if (o.nombre == "intento2")
                dichas << "*";
            else if (o.nombre == "escribir1")
                dichas << QString::fromStdString(o.valores[1].bytes).section(',', 1).remove('"').remove('}') +
                              ':' + QString::fromStdString(o.valores[2].bytes);
            else {
                QCOMPARE(o.nombre, std::string("escribir_valores1"));
                // An array of n names has n - 1 commas, so the five names of the lesson record
                // give 4 + 1. This holds because no name in the rows contains a comma.
                const int n = QString::fromStdString(o.valores[2].bytes).count(',') + 1;
                dichas << QString::fromStdString(o.valores[1].bytes).section(',', 1).remove('"').remove('}') +
                              QStringLiteral("(%1)").arg(n);
                // The values in their order, their bytes as bytea text.
                QVERIFY(QString::fromStdString(o.valores[5].bytes).startsWith(QStringLiteral("{\"\\\\x")));
            }
        }
        QCOMPARE(dichas.join(' '), juntas);
        QCOMPARE(QList<int>(indices.begin(), indices.end()), primera);
    }
};

// The .moc include below has to stay, because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
PULSARO_TEST_NUCLEO(TestBuzon)
#include "test_buzon.moc"
