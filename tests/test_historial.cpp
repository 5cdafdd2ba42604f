// The rules of the learner's history: counting a drill's keystrokes key by key, the
// error rate and its minimum sample, the rankings, words per minute, accuracy, trend.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "stats/Historial.h"
#include <QtTest>

using namespace historial;

namespace {
// Turns one character written in UTF-8 into its single cp1252 byte, the form in which the counts
// are indexed: "á" is two bytes in UTF-8 but 0xE1 here. The result is unsigned so that accented
// letters stay above 127 instead of becoming negative indexes. Anything after the first character
// is ignored.
unsigned char b(const char* utf8) {
    const std::string s = cp1252::deUtf8(utf8);
    return s == "_" ? ' ' : static_cast<unsigned char>(s[0]);
}

// A drill typed as "esperado:tecleado@ms" steps separated by blanks, "_" standing for
// the space; "á" and the other accented vowels are single characters, as the engine
// judges them.
TCifras teclear(const QString& pasos) {
    // All the steps go through one TConteo, so each keystroke's time is judged against the one
    // before it in the same string.
    TConteo c;
    c.empezar();
    for (const QString& paso : pasos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList partes = paso.split(QLatin1Char('@'));
        // The underscore is replaced only after the split on blanks, since a real space would have
        // cut the step in two. Converting to cp1252 leaves exactly three bytes, expected, colon
        // and typed, which is what makes the fixed positions 0 and 2 right; in UTF-8 "á:a" would
        // have its colon at position 2.
        const std::string par =
            cp1252::deQString(QString(partes[0]).replace(QLatin1Char('_'), QLatin1Char(' ')));
        c.anotar(static_cast<unsigned char>(par[0]), static_cast<unsigned char>(par[2]),
                 partes[1].toLongLong());
    }
    return c.cifras();
}
} // namespace

// Lets QtTest carry the struct in a data column. It has to stand at global scope and ahead of the
// addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(TCifrasTecla)

class TestHistorial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A stored origin code, whoever wrote the row.
    void origenDe_data() {
        QTest::addColumn<qlonglong>("codigo");
        QTest::addColumn<int>("origen");
        QTest::newRow("lección") << 0LL << int(historial::TOrigen::leccion);
        QTest::newRow("archivo") << 1LL << int(historial::TOrigen::archivo);
        QTest::newRow("práctica") << 2LL << int(historial::TOrigen::debiles);
        // Written with the constant instead of a number, so this row and the next follow the
        // limit: the highest known code maps to itself and the one above it falls back to lección.
        QTest::newRow("el mayor que se conoce")
            << qlonglong(historial::origenMaximo) << historial::origenMaximo;
        QTest::newRow("uno de más cuenta como lección")
            << qlonglong(historial::origenMaximo + 1) << int(historial::TOrigen::leccion);
        QTest::newRow("negativo") << -1LL << int(historial::TOrigen::leccion);
        // 2147483648, one more than a 32-bit int can hold, hence the qlonglong column.
        QTest::newRow("enorme") << 1LL + 0x7fffffffLL << int(historial::TOrigen::leccion);
    }
    void origenDe() {
        QFETCH(qlonglong, codigo);
        QFETCH(int, origen);
        // The namespace is spelled out because this test method has the same name and would hide
        // the function under test.
        QCOMPARE(int(historial::origenDe(codigo)), origen);
    }
    // One character's figures after a short drill. `pasos`: esperado:tecleado@ms.
    void conteo_data() {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("caracter");
        // The braces read: hits, errors, total milliseconds, and timed keystrokes. The last can be
        // lower than the hits, because a hit without a usable interval still counts as a hit.
        QTest::addColumn<TCifrasTecla>("esperado");
        QTest::newRow("bien, sin tiempo la primera") << "a:a@100"
                                                     << "a" << TCifrasTecla{1, 0, 0, 0};
        // 350 - 100 = 250 ms, credited to the key that ends the interval.
        QTest::newRow("bien, tiempo desde la anterior") << "s:s@100 a:a@350"
                                                        << "a" << TCifrasTecla{1, 0, 250, 1};
        // The 200 ms before the wrong keystroke are credited to nobody; the error goes to the
        // expected "a", not to the typed "q".
        QTest::newRow("mal: error, sin tiempo") << "s:s@100 a:q@300"
                                                << "a" << TCifrasTecla{0, 1, 0, 0};
        // A wrong keystroke yields no time of its own but still starts the next interval: 260 -
        // 100 = 160.
        QTest::newRow("el tiempo cuenta desde una errónea") << "a:q@100 s:s@260"
                                                            << "s" << TCifrasTecla{1, 0, 160, 1};
        // The 9000 ms gap is dropped while its hit is kept, and the keystroke after it is timed
        // from 9000: two hits, but one sample of 200 ms.
        QTest::newRow("una pausa larga no es tiempo de la tecla") << "s:s@0 a:a@9000 a:a@9200"
                                                                  << "a" << TCifrasTecla{2, 0, 200, 1};
        // The limit is inclusive: a gap of exactly 5000 ms still counts as time.
        QTest::newRow("justo en el límite de la pausa") << "s:s@0 a:a@5000"
                                                        << "a" << TCifrasTecla{1, 0, 5000, 1};
        // The interval would be -400 ms; it is discarded so that it can't lower the total, and the
        // hit stays.
        QTest::newRow("reloj hacia atrás: sin tiempo") << "s:s@500 a:a@100"
                                                       << "a" << TCifrasTecla{1, 0, 0, 0};
        // The first "á" has nothing before it and the second is wrong, so there is one hit, one
        // error and no time. The same steps are read again in the next row from the side of "a",
        // which gets its own hit, 200 - 100 = 100 ms, and no error.
        QTest::newRow("vocal acentuada: tecla propia") << "á:á@100 a:a@200 á:a@300"
                                                       << "á" << TCifrasTecla{1, 1, 0, 0};
        QTest::newRow("la vocal sin acento aparte") << "á:á@100 a:a@200 á:a@300"
                                                    << "a" << TCifrasTecla{1, 0, 100, 1};
        // Typing "T" for "t" is an error of "t"; the earlier hit on "T" doesn't show up in its
        // figures.
        QTest::newRow("mayúscula aparte de la minúscula") << "T:T@0 t:T@100"
                                                          << "t" << TCifrasTecla{0, 1, 0, 0};
        QTest::newRow("espacio") << "a:a@0 _:_@120 _:a@200"
                                 << "_" << TCifrasTecla{1, 1, 120, 1};
    }
    void conteo() {
        QFETCH(QString, pasos);
        QFETCH(QString, caracter);
        QFETCH(TCifrasTecla, esperado);
        const TCifras c = teclear(pasos);
        QVERIFY(c.teclas[b(caracter.toUtf8().constData())] == esperado);
    }

    // The expected -> typed pairs are counted, and only for wrong keystrokes.
    void confusiones() {
        // Seven keystrokes, two of them right (t:t and a:a). The five wrong ones make four
        // distinct pairs, as t:r happens twice.
        const TCifras c = teclear("t:r@0 t:r@100 t:t@200 t:y@300 á:a@400 a:a@500 r:t@600");
        QCOMPARE(c.confusiones.size(), std::size_t(4));
        // The key is the pair in the order expected, typed; r for t and t for r are therefore
        // separate entries.
        QCOMPARE(c.confusiones.at({'t', 'r'}), std::int64_t(2));
        QCOMPARE(c.confusiones.at({'t', 'y'}), std::int64_t(1));
        QCOMPARE(c.confusiones.at({b("á"), 'a'}), std::int64_t(1));
        QCOMPARE(c.confusiones.at({'r', 't'}), std::int64_t(1));
        // The 2 caps the list: the pair seen twice comes first, and one of the three pairs seen
        // once takes the remaining place.
        const auto v = confusionesFrecuentes(c, 2);
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(int(v[0].esperado), int('t'));
        QCOMPARE(int(v[0].tecleado), int('r'));
        QCOMPARE(textoConfusion(v[0]), QStringLiteral("Pulsas r en lugar de t: 2 veces"));
        // Ties keep the order of the pair: r->t before t->y before á->a.
        QCOMPARE(int(v[1].esperado), int('r'));
        // A count of one needs the singular "vez", and characters with nothing to print, such as
        // the space and the backspace, are given by name.
        QCOMPARE(textoConfusion({'t', ' ', 1}), QStringLiteral("Pulsas espacio en lugar de t: 1 vez"));
        QCOMPARE(textoConfusion({b("ñ"), '\b', 3}),
                 QStringLiteral("Pulsas retroceso en lugar de ñ: 3 veces"));
    }

    // A new drill starts from nothing; a learner's figures are the sum of drills.
    void empezarYSumar() {
        TConteo c;
        // Leaves an error and a keystroke time behind, so that the checks below fail if empezar()
        // keeps either of them.
        c.anotar('a', 'b', 0);
        c.empezar();
        QVERIFY(c.cifras().vacio());
        c.anotar('a', 'a', 1000); // no keystroke before it in this drill
        QCOMPARE(c.cifras().teclas['a'].muestras, std::int64_t(0));
        // Each drill is counted on its own and then added: {1, 1, 100, 1} plus {1, 1, 300, 1}
        // gives {2, 2, 400, 2}. The gap between drills never becomes a sample.
        TCifras total = teclear("a:b@0 a:a@100");
        total.sumar(teclear("a:b@0 a:a@300"));
        // The extra parentheses keep the preprocessor from taking the commas inside the braces for
        // macro argument separators.
        QCOMPARE(total.teclas['a'], (TCifrasTecla{2, 2, 400, 2}));
        QCOMPARE(total.confusiones.at({'a', 'b'}), std::int64_t(2));
    }

    void tasa_data() {
        QTest::addColumn<qint64>("aciertos");
        QTest::addColumn<qint64>("errores");
        QTest::addColumn<double>("tasa"); // -1: too few samples
        QTest::newRow("nunca vista") << qint64(0) << qint64(0) << -1.0;
        // The minimum is counted on hits and errors together: 4 + 5 = 9 gives no rate, while the
        // ten of the next row do.
        QTest::newRow("nueve veces: pocas") << qint64(4) << qint64(5) << -1.0;
        QTest::newRow("diez veces, todas bien") << qint64(10) << qint64(0) << 0.0;
        QTest::newRow("diez veces, una mal") << qint64(9) << qint64(1) << 0.1;
        // 10 / 1000 = 0.01: ten errors on a much used key weigh less than the single error in ten
        // of the row above.
        QTest::newRow("frecuente no castigada") << qint64(990) << qint64(10) << 0.01;
        QTest::newRow("todas mal") << qint64(0) << qint64(12) << 1.0;
    }
    void tasa() {
        QFETCH(qint64, aciertos);
        QFETCH(qint64, errores);
        QFETCH(double, tasa);
        // The two zeros are the timing fields; the rate has to come out without any timed
        // keystroke.
        const auto t = tasaError({aciertos, errores, 0, 0});
        if (tasa < 0)
            QVERIFY(!t);
        else
            QCOMPARE(*t, tasa);
    }

    // The slowest keys need the minimum sample of timed keystrokes; the weakest keys
    // rank by rate, not by count.
    void rankings() {
        TCifras c;
        // The third field is a total, so it is written as samples times mean: 20 keystrokes of 200
        // ms.
        c.teclas['a'] = {20, 0, 20 * 200, 20};
        c.teclas['s'] = {20, 0, 20 * 400, 20};
        c.teclas['d'] = {20, 0, 9 * 900, 9}; // slow, but too few timed keystrokes
        c.teclas['e'] = {900, 100, 0, 0};    // 100 errors in 1000: 10 %
        c.teclas['t'] = {8, 4, 0, 0};        // 4 in 12: 33 %
        // At 4 in 9, about 44 %, it would head the list of errors if the minimum of ten keystrokes
        // were not applied.
        c.teclas['y'] = {5, 4, 0, 0};        // too few
        // Room for five, yet only "s" and "a" qualify: "d" has nine timed keystrokes, and "e", "t"
        // and "y" have none.
        const auto lentas = teclasLentas(c, 5);
        QCOMPARE(lentas.size(), std::size_t(2));
        QCOMPARE(int(lentas[0].caracter), int('s'));
        QCOMPARE(lentas[0].ms, 400.0);
        // "a", "s" and "d" have keystrokes enough but no errors, so they are left out instead of
        // filling the list with rates of zero.
        const auto debiles = teclasConMasErrores(c, 5);
        QCOMPARE(debiles.size(), std::size_t(2));
        QCOMPARE(int(debiles[0].caracter), int('t'));
        QCOMPARE(int(debiles[1].caracter), int('e'));
    }

    void cifrasDeUnIntento_data() {
        QTest::addColumn<int>("aciertos");
        QTest::addColumn<int>("errores");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<double>("ppm");       // -1: none
        QTest::addColumn<double>("precision"); // -1: none
        // Five keystrokes make a word: 300 / 5 = 60 words in one minute.
        QTest::newRow("300 en un minuto") << 290 << 10 << 60 << 60.0 << (100.0 * 290 / 300);
        // Without a duration there is no speed to divide for, but the accuracy is still known. The
        // next row is the reverse: ten seconds without keystrokes is a real speed of 0, and the
        // accuracy has no value.
        QTest::newRow("sin segundos") << 5 << 0 << 0 << -1.0 << 100.0;
        QTest::newRow("sin pulsaciones") << 0 << 0 << 10 << 0.0 << -1.0;
        // Wrong keystrokes count for speed: 50 / 5 = 10 words in half a minute, 20 per minute.
        QTest::newRow("todo mal") << 0 << 50 << 30 << 20.0 << 0.0;
    }
    void cifrasDeUnIntento() {
        QFETCH(int, aciertos);
        QFETCH(int, errores);
        QFETCH(int, segundos);
        QFETCH(double, ppm);
        QFETCH(double, precision);
        const auto p = palabrasPorMinuto(aciertos + errores, segundos);
        QCOMPARE(bool(p), ppm >= 0);
        if (p)
            QCOMPARE(*p, ppm);
        // Qualified because the fetched variable of the same name hides the function.
        const auto a = historial::precision(aciertos, errores);
        QCOMPARE(bool(a), precision >= 0);
        if (a)
            QCOMPARE(*a, precision);
    }

    void tendencias_data() {
        QTest::addColumn<QList<double>>("valores");
        // NaN marks "no trend" because any negative number, -1 included, is a possible change.
        QTest::addColumn<double>("cambio"); // NaN: none
        QTest::newRow("vacía") << QList<double>{} << qQNaN();
        QTest::newRow("un valor") << QList<double>{5} << qQNaN();
        QTest::newRow("dos valores") << QList<double>{5, 7} << 2.0;
        // Mean of the later half minus mean of the earlier one: 6 - 2 = 4.
        QTest::newRow("mitad contra mitad") << QList<double>{1, 2, 3, 5, 6, 7} << 4.0;
        // With three values each side gets one, taken from the end: 3 - 100 = -97, and the leading
        // 1 is not used.
        QTest::newRow("impar: la primera fuera") << QList<double>{1, 100, 3} << -97.0;
        // Ten values of 100, ten of 10 and ten of 20. With windows of ten the result is 20 - 10 =
        // 10; the old 100s would drag it down if the whole list were halved.
        QList<double> largo;
        for (int i = 0; i < 30; ++i)
            largo << (i < 10 ? 100 : i < 20 ? 10 : 20);
        QTest::newRow("las 10 últimas contra las 10 anteriores") << largo << 10.0;
    }
    void tendencias() {
        QFETCH(QList<double>, valores);
        QFETCH(double, cambio);
        const auto t = tendencia(std::vector<double>(valores.begin(), valores.end()), 10);
        QCOMPARE(bool(t), !qIsNaN(cambio));
        if (t)
            QCOMPARE(*t, cambio);
    }

    // The characters each key of the board types: the dead keys carry their accented
    // letters, so a heat map shows where the accents are missed.
    void teclasDelTeclado_data() {
        QTest::addColumn<int>("vk");
        QTest::addColumn<QString>("caracteres");
        QTest::newRow("letra") << 0x54 << "tT";
        QTest::newRow("ñ") << 0xC0 << "ñÑ";
        QTest::newRow("número") << 0x31 << "1!";
        QTest::newRow("espacio") << int(teclas::VK_SPACE) << " ";
        // The order is part of the check, as the strings are compared whole: the key's own
        // captions first, then the accented letters.
        QTest::newRow("acento agudo y diéresis") << int(teclas::VK_OEM_7) << "´¨áéíóúÁÉÍÓÚüÜäëïöÄËÏÖ";
        QTest::newRow("acento grave y circunflejo") << int(teclas::VK_OEM_1) << "`^àèìòùÀÈÌÒÙâêîôûÂÊÎÔÛ";
        QTest::newRow("retroceso: ninguno") << int(teclas::VK_BACK) << "";
        // An unknown key code gives an empty list, the same as a key that types nothing.
        QTest::newRow("desconocida") << 0x1234 << "";
    }
    void teclasDelTeclado() {
        QFETCH(int, vk);
        QFETCH(QString, caracteres);
        const auto v = caracteresDeTecla(quint16(vk));
        QCOMPARE(cp1252::aQString(std::string(v.begin(), v.end())), caracteres);
    }

    // The same on the Latin American keyboard: its captions, and after them what the key
    // makes as a dead key, in byte order.
    void teclasLatinoamericanas_data() {
        QTest::addColumn<int>("vk");
        QTest::addColumn<QString>("caracteres");
        // This row is in cp1252 byte order from its first character: Ÿ is 0x9F, ahead of ¨ (0xA8),
        // ´ (0xB4) and Á (0xC1). That order also puts the capitals before the small letters.
        QTest::newRow("acento a la derecha de la P") << int(teclas::VK_OEM_1) << "Ÿ¨´ÁÄÉËÍÏÓÖÚÜÝáäéëíïóöúüýÿ";
        QTest::newRow("llave, y ^ con Alt Gr") << int(teclas::VK_OEM_7) << "{[^ÂÊÎÔÛâêîôû";
        QTest::newRow("llave de cierre, y ` con Alt Gr") << 0xBF << "}]`ÀÈÌÒÙàèìòù";
        QTest::newRow("¿, y la cedilla con Alt Gr") << 0xDD << "¿¡Çç";
        QTest::newRow("tres") << 0x33 << "3#";
        QTest::newRow("letra") << 0x54 << "tT";
        QTest::newRow("espacio") << int(teclas::VK_SPACE) << " ";
    }
    void teclasLatinoamericanas() {
        QFETCH(int, vk);
        QFETCH(QString, caracteres);
        const auto v = caracteresDeTecla(quint16(vk), TTeclado::latinoamerica);
        QCOMPARE(cp1252::aQString(std::string(v.begin(), v.end())), caracteres);
    }

    void cifrasDeUnaTecla() {
        TCifras c;
        // "á" has 8 keystrokes and "É" has 4, each below the minimum of ten. Added up on the key
        // that carries both accents they make 12, enough for a rate of 3 / 12 = 0.25. The plain
        // "a" belongs to another key and must stay out of that sum.
        c.teclas[b("á")] = {5, 3, 0, 0};
        c.teclas[b("É")] = {4, 0, 0, 0};
        c.teclas['a'] = {100, 0, 0, 0};
        QCOMPARE(cifrasDeTecla(c, teclas::VK_OEM_7), (TCifrasTecla{9, 3, 0, 0}));
        QCOMPARE(*tasaError(cifrasDeTecla(c, teclas::VK_OEM_7)), 0.25);
        QCOMPARE(cifrasDeTecla(c, 0x41), (TCifrasTecla{100, 0, 0, 0}));
    }

    // One attempt's figures wherever they are shown: cut, never rounded up.
    void cifrasVistas_data() {
        QTest::addColumn<float>("pulsaciones");
        QTest::addColumn<float>("puntuacion");
        QTest::addColumn<int>("aciertos");
        QTest::addColumn<int>("errores");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QStringList>("vistas");
        // 892 keystrokes / 5 = 178,4 words. 880 / 892 is 98.65 %, shown as 98,6, and 8.4587
        // becomes 8,45; rounding would give 98,7 and 8,46. Decimals use a comma and whole numbers
        // carry none.
        QTest::newRow("entera y cortada")
            << 14.0f << 8.4587f << 880 << 12 << 60 << QStringList{"14", "8,45", "178,4", "98,6"};
        QTest::newRow("diez") << 2.0f << 10.0f << 50 << 0 << 30 << QStringList{"2", "10", "20", "100"};
        // Words and accuracy are left blank, not shown as 0, when there is nothing to work them
        // out from.
        QTest::newRow("sin segundos") << 0.0f << 0.0f << 0 << 0 << 0 << QStringList{"0", "0", "", ""};
    }
    void cifrasVistas() {
        QFETCH(float, pulsaciones);
        QFETCH(float, puntuacion);
        QFETCH(int, aciertos);
        QFETCH(int, errores);
        QFETCH(int, segundos);
        QFETCH(QStringList, vistas);
        TIntento i;
        i.pulsaciones = pulsaciones, i.puntuacion = puntuacion;
        i.aciertos = aciertos, i.errores = errores, i.segundos = segundos;
        const TCifrasVistas c = historial::cifrasVistas(i);
        QCOMPARE((QStringList{c.pulsaciones, c.puntuacion, c.palabras, c.aciertos}), vistas);
    }

    // A long history is drawn as the means of runs of attempts; a short one as it is.
    void puntosDelGrafico_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("grupo");
        QTest::addColumn<int>("puntos");
        QTest::newRow("uno") << 1 << 300 << 1 << 1;
        QTest::newRow("justo") << 300 << 300 << 1 << 300;
        // The run length is n / maximo rounded up, here 2, and the points are n / grupo rounded
        // up: 301 / 2 gives 151. For 10000 that is runs of 34 and 295 points.
        QTest::newRow("uno de más") << 301 << 300 << 2 << 151;
        QTest::newRow("diez mil") << 10000 << 300 << 34 << 295;
        // A maximum of 0 means no limit, so nothing is grouped.
        QTest::newRow("sin límite") << 1000 << 0 << 1 << 1000;
    }
    void puntosDelGrafico() {
        QFETCH(int, n);
        QFETCH(int, maximo);
        QFETCH(int, grupo);
        QFETCH(int, puntos);
        std::vector<double> v;
        for (int k = 1; k <= n; ++k)
            v.push_back(k);
        // Starts at 0, which no row expects, so a run length that was never written back would be
        // noticed.
        std::size_t g = 0;
        const auto p = historial::puntosDelGrafico(v, std::size_t(maximo), &g);
        QCOMPARE(int(g), grupo);
        QCOMPARE(int(p.size()), puntos);
        // The values 1..n at x = 1..n: each point's mean sits at its own x.
        for (const auto& [x, y] : p)
            QCOMPARE(y, x);
        // Runs are cut from the start, so the last one may be shorter and is averaged over its own
        // size. With 10000 values in runs of 34 it holds 9997 to 10000, and its mean is 9998.5.
        QCOMPARE(p.back().first, (double(n - (n - 1) % grupo) + n) / 2.0);
    }

    // The summary a learner and a screen reader read: last attempt and trend.
    void resumenes_data() {
        QTest::addColumn<QList<int>>("ppm"); // words per minute of each attempt (a minute, 5 % wrong)
        QTest::addColumn<int>("filtro");     // 0 all, else that lesson
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin intentos") << QList<int>{} << 0 << "Todavía no hay ningún intento terminado.";
        QTest::newRow("uno") << QList<int>{20} << 0
                             << "Último intento (Lección 1): 20 palabras por minuto y 95 % de aciertos. "
                                "Aún no hay bastantes intentos para ver una tendencia.";
        // (60 + 80) / 2 - (20 + 40) / 2 = +40. The accuracy is the same in every attempt, hence
        // the 0 points.
        QTest::newRow("subiendo")
            << QList<int>{20, 40, 60, 80} << 0
            << "Último intento (Lección 4): 80 palabras por minuto y 95 % de aciertos. "
               "Tendencia: +40 palabras por minuto y 0 puntos de aciertos (los 2 últimos "
               "intentos frente a los 2 anteriores).";
        // The filter is applied before anything else: the last attempt is the one of lesson 3, not
        // the final 100, and alone it can't show a trend.
        QTest::newRow("bajando, una lección")
            << QList<int>{40, 60, 20, 80, 100} << 3
            << "Último intento (Lección 3): 20 palabras por minuto y 95 % de "
               "aciertos. Aún no hay bastantes intentos para ver una tendencia.";
        // One attempt against one: 20 - 40 = -20, and the closing words change to the singular.
        QTest::newRow("bajando") << QList<int>{40, 20} << 0
                                 << "Último intento (Lección 2): 20 palabras por minuto y 95 % de aciertos. "
                                    "Tendencia: -20 palabras por minuto y 0 puntos de aciertos (el último "
                                    "intento frente al anterior).";
    }
    void resumenes() {
        QFETCH(QList<int>, ppm);
        QFETCH(int, filtro);
        QFETCH(QString, texto);
        std::vector<TIntento> v;
        for (int k = 0; k < ppm.size(); ++k) {
            TIntento i;
            // Each attempt gets its position as its lesson, counted from 1, so a filter of 3 picks
            // the third value of the row.
            i.leccion = k + 1;
            i.segundos = 60;
            // Words times 5 are the keystrokes of the minute, 95 % of them right: 20 words give 95
            // hits and 5 errors. The division is an integer one, so new rows need multiples of 4
            // to keep the 95 % exact; 10 words would give 47 of 50, which is 94 %.
            i.aciertos = ppm[k] * 5 * 95 / 100;
            i.errores = ppm[k] * 5 - i.aciertos;
            v.push_back(i);
        }
        TFiltro f;
        if (filtro) {
            f.tipo = TFiltro::Tipo::leccion;
            f.leccion = filtro;
        }
        QCOMPARE(resumen(v, f), texto);
    }

    void nombres() {
        QCOMPARE(nombreCaracter(' '), QStringLiteral("espacio"));
        QCOMPARE(nombreCaracter(b("ñ")), QStringLiteral("ñ"));
        QCOMPARE(nombreCaracter(0x80), QStringLiteral("€"));
        // cp1252 assigns no character to 0x81, unlike 0x80, so a fallback text stands in for it.
        QCOMPARE(nombreCaracter(0x81), QStringLiteral("una tecla sin carácter"));
        TIntento i;
        // The origin is left at its default, which has to name the attempt by its lesson.
        i.leccion = 7;
        QCOMPARE(nombreEjercicio(i), QStringLiteral("Lección 7"));
        i.origen = TOrigen::archivo;
        i.archivo = cp1252::deUtf8("cuento ñ.txt");
        QCOMPARE(nombreEjercicio(i), QStringLiteral("cuento ñ.txt"));
        // The lesson number and the file name are still set from the steps above; the origin alone
        // decides which name is shown.
        i.origen = TOrigen::debiles;
        QCOMPARE(nombreEjercicio(i), QStringLiteral("Práctica de teclas débiles"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp and not
// in a header.
PULSARO_TEST_NUCLEO(TestHistorial)
#include "test_historial.moc"
