// The keys a learner chooses: the weak ones chosen from the start, the confused pairs,
// and a drill of words with the chosen characters, the pairs in words holding both.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Eleccion.h"
#include <QtTest>

using historial::TCifras;

namespace {
debiles::TConjunto conjunto(const char* utf8) {
    debiles::TConjunto c{};
    for (char b : cp1252::deUtf8(utf8))
        c[static_cast<unsigned char>(b)] = true;
    return c;
}
std::vector<std::string> lista(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* p : utf8)
        v.push_back(cp1252::deUtf8(p));
    return v;
}
// Every allowed letter typed 200 times with 2 errors; the given ones with more.
TCifras cifras(const debiles::TConjunto& p, std::initializer_list<std::pair<char, int>> malas) {
    TCifras c;
    for (int b = 0; b < 256; ++b)
        if (p[std::size_t(b)])
            c.teclas[std::size_t(b)] = {198, 2, 198 * 250, 198};
    for (auto [ch, e] : malas)
        c.teclas[static_cast<unsigned char>(ch)] = {200 - e, e, (200 - e) * 250, 200 - e};
    return c;
}
std::size_t veces(const std::string& t, const std::string& palabra) {
    std::size_t n = 0;
    for (std::size_t i = t.find(palabra); i != std::string::npos; i = t.find(palabra, i + 1))
        ++n;
    return n;
}
} // namespace

class TestEleccion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }

    void ofrecidas() {
        const auto v = eleccion::ofrecidas(conjunto("as df"));
        QCOMPARE(v, (std::vector<unsigned char>{'a', 'd', 'f', 's'}));
    }

    void preseleccion_data() {
        QTest::addColumn<QString>("malas"); // letter and errors, as "r20 t10"
        QTest::addColumn<QString>("esperadas");
        QTest::newRow("ninguna débil") << ""
                                       << "";
        QTest::newRow("una débil") << "r20"
                                   << "r";
        QTest::newRow("la más débil primero") << "t10 r30"
                                              << "rt";
        QTest::newRow("un poco peor que la media no basta") << "e3"
                                                            << "";
    }
    void preseleccion() {
        QFETCH(QString, malas);
        QFETCH(QString, esperadas);
        const auto p = conjunto("asdfgrtev ");
        std::initializer_list<std::pair<char, int>> nada{};
        TCifras c = cifras(p, nada);
        for (const QString& m : malas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int e = m.mid(1).toInt();
            c.teclas[static_cast<unsigned char>(m[0].toLatin1())] = {200 - e, e, (200 - e) * 250, 200 - e};
        }
        std::string obtenidas;
        for (unsigned char b : eleccion::preseleccion(c, p))
            obtenidas += char(b);
        QCOMPARE(QString::fromStdString(obtenidas), esperadas);
    }

    // Letters pressed for each other at least twice, both reached; most frequent first.
    void pares() {
        TCifras c;
        c.confusiones[{'t', 'r'}] = 5;
        c.confusiones[{'a', 's'}] = 9;
        c.confusiones[{'d', 'f'}] = 1;  // once: a slip
        c.confusiones[{'a', ' '}] = 20; // not a letter
        c.confusiones[{'t', 'q'}] = 7;  // q not reached
        const auto v = eleccion::pares(c, conjunto("asdfrt "));
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(v[0], historial::TPar('a', 's'));
        QCOMPARE(v[1], historial::TPar('t', 'r'));
    }

    // Only words with a chosen character; a pair's words come far more often.
    void construir() {
        const auto palabras =
            lista({"tarta", "rata", "sala", "dada", "gafa", "fresa", "tos", "las", "tata", "gato", "lata"});
        const auto p = conjunto("asdfgrtolé");
        const std::string sin = eleccion::construir(palabras, p, conjunto("t"), {}, 3, 2000);
        QCOMPARE(sin, eleccion::construir(palabras, p, conjunto("t"), {}, 3, 2000));
        for (const char* fuera : {"sala", "dada", "gafa", "fresa", "las"})
            QCOMPARE(veces(sin, fuera), std::size_t(0));
        QVERIFY2(veces(sin, "tos") > 0, sin.substr(0, 200).c_str());
        // t confused with r: the words with both (tarta, rata) take most of the drill.
        const std::string con = eleccion::construir(palabras, p, conjunto("t"), {{'t', 'r'}}, 3, 2000);
        QVERIFY2(veces(con, "tarta") + veces(con, "rata") > 4 * veces(con, "tos"), con.c_str());
        // Too few words: none.
        QVERIFY(eleccion::construir(palabras, p, conjunto("é"), {}, 3, 100).empty());
    }
};

QTEST_GUILESS_MAIN(TestEleccion)
#include "test_eleccion.moc"
