// The lab server's groups of writes as rules: a group kept in the outbox comes back
// exactly as it went in, damaged bytes are refused, and a key's values written one
// after another travel as one statement.
#include "Comun.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Servidor.h"
#include <QtTest>

namespace {

pg::TOrden escribir(const std::string& clave, const std::string& valor, int tipo, const std::string& datos) {
    return servidor::ordenEscribir({"software", clave}, {"SOFTWARE", clave}, valor, tipo, datos);
}

} // namespace

class TestBuzon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void empaquetado() {
        const std::vector<pg::TOrden> ordenes = {
            {"grupo1", {pg::texto("ana"), pg::texto("5c1e0b2a-0000-4000-8000-000000000001")}},
            escribir("leccion3", cp("tamaño"), 4, std::string("\x0c\0\0\0", 4)),
            {"x", {pg::TValor{std::string(), false, true}, pg::bytes(std::string("\0\xff", 2))}},
            {"vacia", {}},
        };
        std::vector<pg::TOrden> leidas;
        QVERIFY(buzon::desempaquetar(buzon::empaquetar(ordenes), leidas));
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
    }
    void empaquetadoDanado() {
        QFETCH(int, corte);
        std::string b = buzon::empaquetar({escribir("leccion1", "aciertos", 4, "abcd"), {"grupo1", {}}});
        if (corte == -1)
            b[0] = 'X';
        else if (corte == -2)
            b.pop_back();
        else
            b.resize(std::size_t(corte));
        std::vector<pg::TOrden> leidas;
        QVERIFY(!buzon::desempaquetar(b, leidas));
        QVERIFY(!buzon::desempaquetar(b + "sobra", leidas) || corte == -2);
    }

    // Each run of writes to one key, of different names, becomes one statement.
    void juntar_data() {
        QTest::addColumn<QString>("ordenes"); // key:value per write, or "*" another statement
        QTest::addColumn<QString>("juntas");  // what is sent: a key with its values, or "*"
        QTest::addColumn<QList<int>>("primera");
        QTest::newRow("un registro de lección")
            << "l3:puntuacion l3:pulsaciones l3:aciertos l3:errores l3:leccion"
            << "l3(5)" << QList<int>{0};
        QTest::newRow("un valor solo") << "l3:aciertos"
                                       << "l3:aciertos" << QList<int>{0};
        QTest::newRow("dos claves") << "l3:a l3:b al:c al:d"
                                    << "l3(2) al(2)" << QList<int>{0, 2};
        QTest::newRow("el mismo valor dos veces") << "l3:a l3:b l3:a"
                                                  << "l3(2) l3:a" << QList<int>{0, 2};
        QTest::newRow("otra sentencia en medio") << "l3:a * l3:b l3:c"
                                                 << "l3:a * l3(2)" << QList<int>{0, 1, 2};
        QTest::newRow("solo otras") << "* *"
                                    << "* *" << QList<int>{0, 1};
    }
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
            v.push_back(escribir(p[0].toStdString(), p[1].toStdString(), 4, p[1].toStdString()));
        }
        std::vector<int> indices;
        const std::vector<pg::TOrden> r = servidor::juntarEscrituras(v, &indices);
        QStringList dichas;
        for (const pg::TOrden& o : r) {
            if (o.nombre == "intento2")
                dichas << "*";
            else if (o.nombre == "escribir1")
                dichas << QString::fromStdString(o.valores[1].bytes).section(',', 1).remove('"').remove('}') +
                              ':' + QString::fromStdString(o.valores[2].bytes);
            else {
                QCOMPARE(o.nombre, std::string("escribir_valores1"));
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

PULSARO_TEST_NUCLEO(TestBuzon)
#include "test_buzon.moc"
