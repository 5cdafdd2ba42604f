// The timed test's rules: the built-in sentences, the characters a learner may be
// given, the same text for the same seed, words per minute gross and net, the worst
// keys and the best test.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"
#include "lessons/Prueba.h"
#include <QtTest>

using historial::TIntento;
using historial::TOrigen;

namespace {
// Turns the UTF-8 literals into CP-1252, one byte a character, so that they match byte for byte
// what the velocidad functions take and return.
std::vector<std::string> lista(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* p : utf8)
        v.push_back(cp1252::deUtf8(p));
    return v;
}
// A table indexed by character code, all false until a character is set. The cast matters: "ñ" is
// 0xF1 in CP-1252, negative where char is signed, and would index before the table.
debiles::TConjunto conjunto(const char* utf8) {
    debiles::TConjunto c{};
    for (char b : cp1252::deUtf8(utf8))
        c[static_cast<unsigned char>(b)] = true;
    return c;
}
// Only the fields the choice of the best test needs are set; the others keep whatever TIntento
// starts with.
TIntento intento(TOrigen o, int aciertos, int errores, int segundos) {
    TIntento i;
    i.origen = o;
    i.aciertos = aciertos;
    i.errores = errores;
    i.segundos = segundos;
    return i;
}
} // namespace

// QtTest runs each private slot as a test. One ending in _data fills the table for the slot of the
// same name, which then runs once a row and reads its columns with QFETCH, by name and type.
class TestPrueba : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { construirCatalogo(); }

    // Debian's Spanish fortunes, one saying a line: no author, no line break, CP-1252.
    void frasesIncorporadas() {
        const auto& f = velocidad::frases();
        QVERIFY2(f.size() > 5000, qPrintable(QString::number(f.size())));
        for (const std::string& x : f) {
            QVERIFY(x.size() >= 20 && x.size() <= 300);
            QVERIFY(x.find("--") == std::string::npos);
            QVERIFY(x.find('\n') == std::string::npos && x.find('\t') == std::string::npos);
            QVERIFY(x.find("  ") == std::string::npos);
        }
        // An accented sentence, looked up as CP-1252 bytes: a list left in UTF-8 would hold two
        // bytes for each "ú" or "í" and not match.
        QVERIFY(std::find(f.begin(), f.end(), cp1252::deUtf8("Según hagas tu cama, así dormirás.")) !=
                f.end());
    }

    void permitidos_data() {
        QTest::addColumn<int>("leccion");
        QTest::addColumn<QString>("dentro");
        QTest::addColumn<QString>("fuera");
        QTest::newRow("lección 1") << 1 << "asdf"
                                   << "qtTá¿";
        // With "fuera" empty the second loop has nothing to go through, so this row checks only
        // what must be allowed.
        QTest::newRow("lección 20: los caracteres del curso") << 20 << "asdfqtT"
                                                              << "";
        QTest::newRow("después del curso: todo lo que escribe el teclado")
            << 21 << "aqQ¿¡áéíóúüÁÉÍÓÚÑñ,.;:-_()\"'!?çÇ"
            << "\x01";
    }
    void permitidos() {
        QFETCH(int, leccion);
        QFETCH(QString, dentro);
        QFETCH(QString, fuera);
        const auto c = velocidad::caracteresPermitidos(leccion);
        for (char b : cp1252::deQString(dentro))
            QVERIFY2(c[static_cast<unsigned char>(b)], qPrintable(dentro));
        for (char b : cp1252::deQString(fuera))
            QVERIFY2(!c[static_cast<unsigned char>(b)], qPrintable(fuera));
    }

    // The text: only allowed sentences, long enough, none twice in a row, the same
    // for the same seed.
    void construir() {
        // The last two sentences must be left out: one has "¿", "?" and capitals, the other a
        // capital and accented vowels, none of them in the set below. The four usable ones come to
        // 80 bytes, so a text of 500 has to repeat them, which gives the check for immediate
        // repeats something to catch.
        const auto frases = lista({"una frase con eñe, larga.", "otra frase sin acento.", "la tercera frase.",
                                   "la cuarta frase.", "¿Y esta? No vale sin ¿.", "Una más con mayúscula."});
        const auto permitidos = conjunto("abcdefghijklmnopqrstuvwxyzñ ,.");
        const std::string a = velocidad::construir(frases, permitidos, 7, 500);
        QVERIFY(a.size() >= 500);
        QCOMPARE(a, velocidad::construir(frases, permitidos, 7, 500));
        QVERIFY(a != velocidad::construir(frases, permitidos, 8, 500));
        // "¿" and "U" occur only in the two excluded sentences, so finding either means one of
        // them got in.
        QVERIFY(a.find(cp1252::deUtf8("¿")) == std::string::npos);
        QVERIFY(a.find('U') == std::string::npos);
        QVERIFY(a.find("  ") == std::string::npos && a.front() != ' ' && a.back() != ' ');
        // Sentences are joined by one space, so a sentence, a space and the same sentence again is
        // exactly how an immediate repeat would look.
        for (const std::string& f : frases)
            QVERIFY(a.find(f + ' ' + f) == std::string::npos);
    }
    void pocasFrases() {
        const auto frases = lista({"una frase.", "otra frase.", "Con Mayúscula."});
        // The capital and the "ú" rule out the third sentence. The two left are too few, and the
        // answer is an empty text, not one that alternates between them.
        QVERIFY(velocidad::construir(frases, conjunto("abcdefghijklmnopqrstuvwxyz ."), 1, 100).empty());
        QVERIFY(velocidad::construir({}, conjunto("a"), 1, 100).empty());
    }
    // The built-in list gives a learner past the course a text for five minutes.
    void textoReal() {
        const auto permitidos = velocidad::caracteresPermitidos(21);
        const std::string t =
            velocidad::construir(velocidad::frases(), permitidos, 12345, velocidad::largoPara(5));
        // The length asked for is a minimum; the upper limit catches a text that runs on far past
        // it.
        QVERIFY(t.size() >= velocidad::largoPara(5) && t.size() <= 10500);
        for (char b : t)
            QVERIFY(permitidos[static_cast<unsigned char>(b)]);
        QCOMPARE(t, velocidad::construir(velocidad::frases(), permitidos, 12345, velocidad::largoPara(5)));
    }

    // A word is five keystrokes, right or wrong. Gross is words per minute, net is gross less the
    // errors per minute, and precision is the percentage of right keystrokes. For 600 right and 20
    // wrong in 120 seconds: 620 / 5 = 124 words, 62 a minute; less 10 errors a minute, 52 net.
    void resultado_data() {
        QTest::addColumn<int>("aciertos");
        QTest::addColumn<int>("errores");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<double>("brutas");
        QTest::addColumn<double>("netas");
        QTest::addColumn<double>("precision");
        QTest::newRow("sin errores, 1 minuto") << 300 << 0 << 60 << 60.0 << 60.0 << 100.0;
        QTest::newRow("errores por minuto descontados") << 250 << 50 << 60 << 60.0 << 10.0 << 250.0 / 3.0;
        QTest::newRow("2 minutos") << 600 << 20 << 120 << 62.0 << 52.0 << 100.0 * 600 / 620;
        // 100 keystrokes give 20 gross; less 90 errors that would be -70, so net stops at 0.
        QTest::newRow("más errores que palabras: netas 0") << 10 << 90 << 60 << 20.0 << 0.0 << 10.0;
        QTest::newRow("texto acabado en 30 segundos") << 150 << 0 << 30 << 60.0 << 60.0 << 100.0;
        // Both divisors can be zero: no keystrokes for precision, no seconds for the speeds. Each
        // case gives zeros throughout, even for precision in the row with 100 right keystrokes and
        // no time.
        QTest::newRow("sin pulsaciones") << 0 << 0 << 60 << 0.0 << 0.0 << 0.0;
        QTest::newRow("sin tiempo") << 100 << 0 << 0 << 0.0 << 0.0 << 0.0;
    }
    void resultado() {
        QFETCH(int, aciertos);
        QFETCH(int, errores);
        QFETCH(int, segundos);
        QFETCH(double, brutas);
        QFETCH(double, netas);
        QFETCH(double, precision);
        const velocidad::TResultado r = velocidad::resultado(aciertos, errores, segundos);
        // An absolute tolerance suits both the rows that expect 0 and fractions such as 250 / 3; a
        // NaN would fail the comparison too.
        QVERIFY2(qAbs(r.brutas - brutas) < 1e-9, qPrintable(QString::number(r.brutas)));
        QVERIFY2(qAbs(r.netas - netas) < 1e-9, qPrintable(QString::number(r.netas)));
        QVERIFY2(qAbs(r.precision - precision) < 1e-9, qPrintable(QString::number(r.precision)));
    }

    // Most errors first; equal errors, the higher rate; keys without errors left out.
    void peoresTeclas() {
        historial::TCifras c;
        // The first two numbers are right keystrokes and errors. "t" leads with 4 errors; "r" and
        // "a" tie at 3, and 3 of 13 is a higher rate than 3 of 53. The space, with 1 error, falls
        // outside the limit of three.
        c.teclas['a'] = {50, 3, 0, 0};
        c.teclas['r'] = {10, 3, 0, 0};
        c.teclas['t'] = {5, 4, 0, 0};
        c.teclas['e'] = {80, 0, 0, 0};
        c.teclas[' '] = {40, 1, 0, 0};
        const auto v = velocidad::peoresTeclas(c, 3);
        QCOMPARE(v.size(), std::size_t(3));
        QCOMPARE(v[0].caracter, (unsigned char)'t');
        QCOMPARE(v[1].caracter, (unsigned char)'r');
        QCOMPARE(v[2].caracter, (unsigned char)'a');
        // The count takes in right and wrong keystrokes: 50 + 3.
        QCOMPARE(v[2].veces, std::int64_t(53));
        QVERIFY(velocidad::peoresTeclas(historial::TCifras{}, 3).empty());
    }

    // The best test: the most net words per minute, lessons and practices aside.
    void mejor() {
        // The tests score 32, 56 and 56 net; the lesson's 600 and the practice's 180 don't count.
        // On a tie the earlier one wins, and the result is its index in the whole list, not among
        // the tests alone.
        std::vector<TIntento> v{intento(TOrigen::leccion, 3000, 0, 60), intento(TOrigen::prueba, 200, 10, 60),
                                intento(TOrigen::prueba, 300, 5, 60), intento(TOrigen::debiles, 900, 0, 60),
                                intento(TOrigen::prueba, 300, 5, 60)};
        QCOMPARE(velocidad::mejor(v), std::optional<std::size_t>(2));
        // Only the lesson is left: attempts without a test among them give no value, just like an
        // empty list.
        v.erase(v.begin() + 1, v.end());
        QVERIFY(!velocidad::mejor(v));
        QVERIFY(!velocidad::mejor({}));
    }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestPrueba)
#include "test_prueba.moc"
