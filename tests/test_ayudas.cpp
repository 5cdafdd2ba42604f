// The fading aids' rule as a function of the drills: a character's aid goes after a
// long enough run with a low error rate over the last drills, comes back when that rate
// rises (not at one slip), and a key goes when all its characters have; the state
// survives the store's bytes, and damaged bytes are refused.
#include "Comun.h"
#include "lessons/Teclas.h"
#include "stats/Ayudas.h"
#include "stats/Historial.h"
#include <QtTest>

using ayudas::TEjercicio;

Q_DECLARE_METATYPE(std::vector<TEjercicio>)

namespace {
// A drill that expected only 'a': right, wrong, right after the last error.
TEjercicio a(int aciertos, int errores = 0, int cola = -1) {
    return {{'a', aciertos, errores, cola < 0 ? (errores ? 0 : aciertos) : cola}};
}
std::vector<TEjercicio> repetir(int veces, const TEjercicio& x) {
    return std::vector<TEjercicio>(std::size_t(veces), x);
}
std::vector<TEjercicio> operator+(std::vector<TEjercicio> x, const std::vector<TEjercicio>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
}
} // namespace

class TestAyudas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule with its own numbers: a run of 40, under 3 % over the last 5 drills.
    void regla_data() {
        QTest::addColumn<std::vector<TEjercicio>>("historia");
        QTest::addColumn<bool>("retirada");
        QTest::addColumn<int>("racha");
        QTest::newRow("sin ejercicios") << std::vector<TEjercicio>{} << false << 0;
        QTest::newRow("39 seguidas: aún no") << std::vector<TEjercicio>{a(39)} << false << 39;
        QTest::newRow("40 seguidas en un ejercicio") << std::vector<TEjercicio>{a(40)} << true << 40;
        QTest::newRow("la racha sigue de un ejercicio a otro") << repetir(4, a(10)) << true << 40;
        QTest::newRow("un error corta la racha: cuenta lo de después")
            << std::vector<TEjercicio>{a(30), a(15, 1, 5)} << false << 5;
        QTest::newRow("racha larga pero tasa alta")
            << std::vector<TEjercicio>{a(10, 5, 0), a(60)} << false << 60;
        QTest::newRow("tasa baja tras varios ejercicios limpios")
            << std::vector<TEjercicio>{a(10, 5, 0)} + repetir(5, a(20)) << true << 100;
        QTest::newRow("retirada, un desliz no la devuelve")
            << repetir(5, a(40)) + std::vector<TEjercicio>{a(40, 1, 20)} << true << 20;
        QTest::newRow("retirada, vuelve cuando la tasa sube")
            << repetir(5, a(40)) + std::vector<TEjercicio>{a(30, 10, 5)} << false << 5;
        QTest::newRow("vuelta a retirar con otra racha")
            << repetir(5, a(40)) + std::vector<TEjercicio>{a(30, 10, 5)} + repetir(5, a(40)) << true << 205;
        QTest::newRow("ejercicios sin la tecla no cambian nada")
            << std::vector<TEjercicio>{a(40), {{'b', 3, 3, 0}}, {}} << true << 40;
    }
    void regla() {
        QFETCH(std::vector<TEjercicio>, historia);
        QFETCH(bool, retirada);
        QFETCH(int, racha);
        const ayudas::TEstado e = ayudas::estadoDe(historia);
        QCOMPARE(e.caracteres['a'].retirada, retirada);
        QCOMPARE(e.caracteres['a'].racha, racha);
        QCOMPARE(ayudas::caracteresRetirados(e)['a'], retirada);
    }

    // Other numbers give other answers: the rule takes them, it does not hold its own.
    void otraRegla() {
        ayudas::TRegla r;
        r.racha = 10;
        r.umbral = 0.5;
        QVERIFY(ayudas::estadoDe({a(10, 2, 10)}, r).caracteres['a'].retirada);
        QVERIFY(!ayudas::estadoDe({a(10, 2, 10)}).caracteres['a'].retirada);
    }

    // A drill's figures as the rule takes them: the run after the last error comes
    // from the count of the drill.
    void deConteo() {
        historial::TConteo c;
        c.empezar();
        const char* esperado = "aaaaabbb";
        const char* tecleado = "aaxaabbb";
        for (int i = 0; i < 8; ++i)
            c.anotar(static_cast<unsigned char>(esperado[i]), static_cast<unsigned char>(tecleado[i]),
                     i * 100);
        const TEjercicio x = ayudas::ejercicioDe(c.cifras(), c.cola());
        QCOMPARE(x.size(), std::size_t(2));
        QCOMPARE(x[0].caracter, (unsigned char)'a');
        QCOMPARE(x[0].aciertos, 4);
        QCOMPARE(x[0].errores, 1);
        QCOMPARE(x[0].cola, 2);
        QCOMPARE(x[1].cola, 3);
        c.empezar();
        QCOMPARE(c.cola()['a'], 0);
    }

    // A key goes when every character of it ever expected has: a and A on one key.
    void teclas() {
        ayudas::TEstado e = ayudas::estadoDe({a(40)});
        QVERIFY(ayudas::teclasRetiradas(e)[0x41]);
        ayudas::avanzar(e, {{'A', 3, 0, 3}});
        QVERIFY(!ayudas::teclasRetiradas(e)[0x41]); // A is not mastered yet
        ayudas::avanzar(e, {{'A', 40, 0, 40}});
        QVERIFY(ayudas::teclasRetiradas(e)[0x41]);
        QVERIFY(!ayudas::teclasRetiradas(e)[0x42]); // b never typed
        // An accented vowel belongs to the dead key.
        ayudas::avanzar(e, {{0xE1, 40, 0, 40}});
        QVERIFY(ayudas::teclasRetiradas(e)[teclas::VK_OEM_7]);
    }

    void bytes() {
        ayudas::TEstado e = ayudas::estadoDe(repetir(7, a(40)) + std::vector<TEjercicio>{{{' ', 9, 2, 4}}});
        const std::string b = ayudas::aBytes(e);
        const auto leido = ayudas::deBytes(b);
        QVERIFY(leido);
        QVERIFY(*leido == e);
        QVERIFY(ayudas::deBytes(ayudas::aBytes(ayudas::TEstado{})));
    }
    void bytesDanados_data() {
        QTest::addColumn<QByteArray>("cambio"); // what is done to good bytes
        QTest::newRow("vacío") << QByteArray("vaciar");
        QTest::newRow("otra firma") << QByteArray("firma");
        QTest::newRow("cortado") << QByteArray("cortar");
        QTest::newRow("anillo imposible") << QByteArray("usadas");
        QTest::newRow("carácter repetido") << QByteArray("doble");
    }
    void bytesDanados() {
        QFETCH(QByteArray, cambio);
        std::string b = ayudas::aBytes(ayudas::estadoDe({a(40)}));
        if (cambio == "vaciar")
            b.clear();
        else if (cambio == "firma")
            b[0] = 'X';
        else if (cambio == "cortar")
            b.pop_back();
        else if (cambio == "usadas")
            b[b.size() - 3] = char(9);
        else if (cambio == "doble")
            b += b.substr(4);
        QVERIFY(!ayudas::deBytes(b));
    }
};

QTEST_GUILESS_MAIN(TestAyudas)
#include "test_ayudas.moc"
