// The practice of weak keys: only characters of the lessons reached, weak characters
// favoured, and the same drill for the same history and seed.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Debiles.h"
#include <QtTest>

using historial::TCifras;

namespace {
// How often the byte appears among the letters of a text (spaces left out).
double proporcion(const std::string& texto, unsigned char c) {
    std::size_t letras = 0, veces = 0;
    for (char ch : texto) {
        if (ch == ' ')
            continue;
        ++letras;
        veces += static_cast<unsigned char>(ch) == c;
    }
    return letras ? double(veces) / double(letras) : 0.0;
}
// A learner who typed every allowed letter 200 times with 2 errors, and `debil` with `errores`.
TCifras historialCon(const debiles::TConjunto& permitidos, unsigned char debil, int errores) {
    TCifras c;
    for (int b = 0; b < 256; ++b)
        if (permitidos[std::size_t(b)])
            c.teclas[std::size_t(b)] = {198, 2, 198 * 250, 198};
    c.teclas[debil] = {std::int64_t(200 - errores), errores, (200 - errores) * 250, 200 - errores};
    return c;
}
std::vector<std::string> lista(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* p : utf8)
        v.push_back(cp1252::deUtf8(p));
    return v;
}
} // namespace

class TestDebiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }

    // The list built into the program: Debian's Spanish words, held in CP-1252.
    void listaIncorporada() {
        const auto& p = debiles::palabras();
        QVERIFY2(p.size() > 50000, qPrintable(QString::number(p.size())));
        QVERIFY(std::find(p.begin(), p.end(), cp1252::deUtf8("año")) != p.end());
        QVERIFY(std::find(p.begin(), p.end(), cp1252::deUtf8("acción")) != p.end());
    }

    void alcanzados_data() {
        QTest::addColumn<int>("leccion");
        QTest::addColumn<QString>("dentro");
        QTest::addColumn<QString>("fuera");
        QTest::newRow("lección 1") << 1 << "asdfg "
                                   << "ñlkjhqtTá";
        QTest::newRow("lección 3") << 3 << "asdfgñlkjh"
                                   << "qe";
        QTest::newRow("0 cuenta como 1") << 0 << "asdfg"
                                         << "ñ";
        QTest::newRow("más allá de 20 como 20") << 25 << "aqzTá1"
                                                << "";
    }
    void alcanzados() {
        QFETCH(int, leccion);
        QFETCH(QString, dentro);
        QFETCH(QString, fuera);
        const auto c = debiles::caracteresAlcanzados(leccion);
        for (char b : cp1252::deQString(dentro))
            QVERIFY2(c[static_cast<unsigned char>(b)], qPrintable(QString(QChar(cp1252::aUnicode(b)))));
        for (char b : cp1252::deQString(fuera))
            QVERIFY2(!c[static_cast<unsigned char>(b)], qPrintable(QString(QChar(cp1252::aUnicode(b)))));
    }

    // Only words made of allowed characters, for each lesson reached.
    void soloTeclasPermitidas_data() {
        QTest::addColumn<int>("leccion");
        for (int n : {2, 3, 6, 9, 13, 20})
            QTest::newRow(qPrintable(QStringLiteral("lección %1").arg(n))) << n;
    }
    void soloTeclasPermitidas() {
        QFETCH(int, leccion);
        const auto permitidos = debiles::caracteresAlcanzados(leccion);
        const std::string d =
            debiles::construir(debiles::palabras(), permitidos, historialCon(permitidos, 'a', 50), 7, 300);
        QVERIFY(d.size() >= 300);
        for (char b : d)
            QVERIFY2(permitidos[static_cast<unsigned char>(b)], d.c_str());
        QVERIFY(d.find("  ") == std::string::npos);
        QVERIFY(d.front() != ' ' && d.back() != ' ');
    }

    // A character typed wrong often comes up more often than in the words allowed.
    void debilesFavorecidas_data() {
        QTest::addColumn<int>("leccion");
        QTest::addColumn<QString>("debil");
        QTest::newRow("t en la lección 6") << 6 << "t";
        QTest::newRow("ñ en la lección 6") << 6 << "ñ";
        QTest::newRow("é en la lección 20") << 20 << "é";
    }
    void debilesFavorecidas() {
        QFETCH(int, leccion);
        QFETCH(QString, debil);
        const unsigned char c = static_cast<unsigned char>(cp1252::deQString(debil)[0]);
        const auto permitidos = debiles::caracteresAlcanzados(leccion);
        std::string todas;
        for (const std::string& p : debiles::palabras())
            if (p.size() >= 2 && std::all_of(p.begin(), p.end(), [&](char b) {
                    return permitidos[static_cast<unsigned char>(b)];
                }))
                todas += p + ' ';
        const double base = proporcion(todas, c);
        const std::string sin = debiles::construir(debiles::palabras(), permitidos, TCifras(), 11, 3000);
        const std::string con =
            debiles::construir(debiles::palabras(), permitidos, historialCon(permitidos, c, 60), 11, 3000);
        QVERIFY2(proporcion(con, c) > 2 * base,
                 qPrintable(QStringLiteral("%1 frente a %2").arg(proporcion(con, c)).arg(base)));
        QVERIFY(proporcion(con, c) > 1.5 * proporcion(sin, c));
    }

    // Same list, history and seed: the same drill; another seed: another drill.
    void determinista() {
        const auto permitidos = debiles::caracteresAlcanzados(9);
        const TCifras c = historialCon(permitidos, 'r', 40);
        const std::string a = debiles::construir(debiles::palabras(), permitidos, c, 1234, 300);
        QCOMPARE(debiles::construir(debiles::palabras(), permitidos, c, 1234, 300), a);
        QVERIFY(debiles::construir(debiles::palabras(), permitidos, c, 1235, 300) != a);
        // A fixed small list gives a drill fixed to the letter on every system.
        const auto corta = lista({"sala", "asa", "gas", "fas", "da", "hada", "x"});
        const std::string fija =
            debiles::construir(corta, debiles::caracteresAlcanzados(3), TCifras(), 42, 30);
        QCOMPARE(QString::fromStdString(fija), QStringLiteral("gas da hada asa da fas sala gas"));
    }

    // Too few words to make a drill: none, and the window offers the lesson instead.
    void pocasPalabras() {
        const auto corta = lista({"sala", "asa", "gas", "x", "qué"});
        QVERIFY(debiles::construir(corta, debiles::caracteresAlcanzados(3), TCifras(), 1, 100).empty());
        QVERIFY(debiles::construir({}, debiles::caracteresAlcanzados(3), TCifras(), 1, 100).empty());
    }

    // A learner without errors and without times still gets weights, all alike.
    void pesosSinDatos() {
        const auto permitidos = debiles::caracteresAlcanzados(1);
        const auto w = debiles::pesos(TCifras(), permitidos);
        QCOMPARE(w['a'], 1.0);
        QCOMPARE(w['q'], 0.0);
    }
};

PULSARO_TEST_NUCLEO(TestDebiles)
#include "test_debiles.moc"
