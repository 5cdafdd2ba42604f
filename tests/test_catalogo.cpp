// The course: the drills as the learners' records expect them, the lookups the
// exercise window relies on, and the shape of every introduction.
#include "Comun.h"

#include "core/Ajustes.h"
#include "core/Codec.h"
#include "lessons/Catalogo.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtTest>
#include <cstring>
#include <set>

namespace {

QStringList veces(const QString& palabra, int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << palabra;
    return l;
}

// The count is of groups, not of pairs: 96 gives 48 of each, starting with a and, as 96 is even,
// ending with b.
QStringList turnos(const QString& a, const QString& b, int grupos) {
    QStringList l;
    for (int i = 0; i < grupos; ++i)
        l << (i % 2 == 0 ? a : b);
    return l;
}

// Cuts at each single space, so the result has one piece more than there are spaces. Two spaces
// together, or one at either end, give an empty piece, and an empty text gives one empty piece.
std::vector<std::string> partir(const std::string& s) {
    std::vector<std::string> v;
    std::size_t desde = 0;
    for (;;) {
        std::size_t hasta = s.find(' ', desde);
        // On the last piece hasta is npos and the length is huge; substr cuts it down to what is
        // left.
        v.push_back(s.substr(desde, hasta - desde));
        if (hasta == std::string::npos)
            return v;
        desde = hasta + 1;
    }
}

// Has no ñ, so a drill that uses that letter must name it separately, as the rows for 10 and 19
// do.
const QString minusculasAscii = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

} // namespace

// The tests only read the table that initTestCase builds. QtTest runs that slot first and skips
// the others if it fails, so they may count on 21 entries: the welcome at index 0 and the lessons
// at 1 to 20.
class PruebaCatalogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        construirCatalogo();
        // The address is kept across the second call because consultas compares addresses of
        // stored strings, which a rebuild could leave dangling.
        const auto* antes = &catalogoLecciones();
        construirCatalogo(); // a second call must neither rebuild nor move the table
        QCOMPARE(&catalogoLecciones(), antes);
        QCOMPARE(catalogoLecciones().size(), std::size_t(21));
    }

    // One row per drill. The length counts bytes, one per character, and includes the spaces:
    // lesson 1 has 77 groups of 5 letters and 76 spaces, 385 + 76 = 461. A change to a drill means
    // changing its length and group count here together.
    void ejercicios_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("palabras");
        QTest::addColumn<QString>("comienzo");
        QTest::addColumn<QString>("final");
        // Characters that must all appear; with `permitidos` and the space, the only ones allowed.
        QTest::addColumn<QString>("obligatorios");
        // Empty for the drills made of fixed groups, where the required characters are the whole
        // set. The running texts list the plain lower-case letters here, so a text need not
        // contain all of them.
        QTest::addColumn<QString>("permitidos");

        QTest::newRow("1 asdfg") << 1 << 461 << 77 << "asdfg asdfg"
                                 << "asdfg"
                                 << "asdfg"
                                 << "";
        QTest::newRow("2 ñlkjh") << 2 << 587 << 98 << "ñlkjh ñlkjh"
                                 << "ñlkjh"
                                 << "ñlkjh"
                                 << "";
        QTest::newRow("3 fila central") << 3 << 575 << 96 << "asdfg ñlkjh"
                                        << "ñlkjh"
                                        << "asdfgñlkjh"
                                        << "";
        QTest::newRow("4 qwert") << 4 << 503 << 84 << "qwert qwert"
                                 << "qwert"
                                 << "qwert"
                                 << "";
        QTest::newRow("5 poiuy") << 5 << 503 << 84 << "poiuy poiuy"
                                 << "poiuy"
                                 << "poiuy"
                                 << "";
        QTest::newRow("6 fila superior") << 6 << 503 << 84 << "qwert poiuy"
                                         << "poiuy"
                                         << "qwertpoiuy"
                                         << "";
        QTest::newRow("7 zxcvb") << 7 << 503 << 84 << "zxcvb zxcvb"
                                 << "zxcvb"
                                 << "zxcvb"
                                 << "";
        QTest::newRow("8 .,mn") << 8 << 449 << 90 << ".,mn .,mn"
                                << ".,mn"
                                << ".,mn"
                                << "";
        // The second group has five characters with a doubled n, while the set of required
        // characters still has nine members. With 84 groups of five the length is 420 + 83 = 503.
        QTest::newRow("9 fila inferior") << 9 << 503 << 84 << "zxcvb .,mnn"
                                         << ".,mnn"
                                         << "zxcvb.,mn"
                                         << "";
        // The alphabet ends in "wyxz", with y before x, and the drill is held to that order. The
        // space closing the expected start proves that the first group ends at z: 18 groups of 27
        // letters and 17 spaces make 503.
        QTest::newRow("10 abecedario") << 10 << 503 << 18 << "abcdefghijklmnñopqrstuvwyxz "
                                       << "abcdefghijklmnñopqrstuvwyxz" << minusculasAscii + "ñ"
                                       << "";
        QTest::newRow("11 palabras") << 11 << 491 << 84 << "hola hola hola hola uno"
                                     << "quinto"
                                     << "holauntiempbcrszñwdyg.q"
                                     << "";
        QTest::newRow("12 mayúsculas") << 12 << 403 << 60 << "Tierra Tierra Tierra Tierra Hipótesis"
                                       << "MaYor"
                                       << "TieraHpótsAnMoSlhROcINELuVDQPCmY"
                                       << "";
        QTest::newRow("13 acentos") << 13 << 335 << 48 << "Camión Camión"
                                    << "pluTón"
                                    << "CamiónAlogírápdMcbftesDvTu"
                                    << "";
        QTest::newRow("14 texto") << 14 << 532 << 94 << "Hasta ahora hemos escrito simplemente palabras,"
                                  << "trabajar."
                                  << "CDEHLMNáíóú,.;" << minusculasAscii;
        QTest::newRow("15 123456") << 15 << 391 << 56 << "123456 123456"
                                   << "123456"
                                   << "123456"
                                   << "";
        QTest::newRow("16 0987") << 16 << 419 << 84 << "0987 0987"
                                 << "0987"
                                 << "0987"
                                 << "";
        // Groups of six and four digits alternate, 40 of each: 240 + 160 + 79 spaces = 479.
        QTest::newRow("17 números") << 17 << 479 << 80 << "123456 0987"
                                    << "0987"
                                    << "1234567890"
                                    << "";
        QTest::newRow("18 números en contexto") << 18 << 335 << 70 << "1981 1365 3865 3829 4564 1247 "
                                                << "trabajo."
                                                << "0123456789!$%&/()=·,.áúBU" << minusculasAscii;
        QTest::newRow("19 Paco") << 19 << 508 << 95 << "En 1980 nació Paco,"
                                 << "tiene!"
                                 << "ENPQSáéíóúñ01389¡!(),." << minusculasAscii;
        QTest::newRow("20 despedida") << 20 << 437 << 77 << "Enhora buena, estas a punto"
                                      << ";)"
                                      << "AEMSáéíóú02,.;)" << minusculasAscii;
    }

    // Checks one drill from the outside in: size, number of groups, both ends, and then the set of
    // characters used. It can't see a swap of groups in the middle; gruposEnOrden does that for
    // the drills with a fixed pattern.
    void ejercicios() {
        QFETCH(int, n);
        QFETCH(int, largo);
        QFETCH(int, palabras);
        QFETCH(QString, comienzo);
        QFETCH(QString, final);
        QFETCH(QString, obligatorios);
        QFETCH(QString, permitidos);

        const std::string& e = ejercicioDe(n);
        QCOMPARE(int(e.size()), largo);
        QCOMPARE(int(partir(e).size()), palabras);
        // rfind with position 0 tries the match at the very start and nowhere else, which makes it
        // a prefix test.
        QVERIFY2(e.rfind(cp(comienzo), 0) == 0, e.substr(0, 40).c_str());
        const std::string fin = cp(final);
        // Must come before the two lines below: with a drill no longer than the expected ending,
        // their unsigned subtractions would wrap round.
        QVERIFY(e.size() > fin.size());
        QCOMPARE(e.substr(e.size() - fin.size()), fin);
        QCOMPARE(e[e.size() - fin.size() - 1], ' '); // the last group is whole

        const std::string deben = cp(obligatorios);
        const std::string pueden = cp(permitidos);
        // Unsigned, so that ñ counts as 0xF1 and not as a negative char when it is looked up or
        // turned into Unicode for the message.
        std::set<unsigned char> usados(e.begin(), e.end());
        // First direction: each byte used must be a space or stand in one of the two lists.
        for (unsigned char c : usados)
            QVERIFY2(c == ' ' || deben.find(char(c)) != std::string::npos ||
                         pueden.find(char(c)) != std::string::npos,
                     qPrintable(QString("carácter de más: ") + cp1252::aUnicode(c)));
        // Second direction: each required character must occur at least once, so a drill that lost
        // a key is caught even if nothing foreign got in.
        for (unsigned char c : deben)
            QVERIFY2(usados.count(c), qPrintable(QString("falta: ") + cp1252::aUnicode(c)));
    }

    // Order and counts of the groups, where a slip would keep the length but change the drill.
    void gruposEnOrden_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("grupos");
        // Starting with the other group would leave the length at 575 and the count at 96, so the
        // order needs a check of its own.
        QTest::newRow("3 alterna desde asdfg") << 3 << turnos("asdfg", "ñlkjh", 96);
        QTest::newRow("6 alterna desde qwert") << 6 << turnos("qwert", "poiuy", 84);
        QTest::newRow("9 con .,mnn") << 9 << turnos("zxcvb", ".,mnn", 84);
        QTest::newRow("10 con wyxz") << 10 << veces("abcdefghijklmnñopqrstuvwyxz", 18);
        QTest::newRow("11 palabras") << 11
                                     << veces("hola", 4) + veces("uno", 4) + veces("tiempo", 4) +
                                            veces("bicho", 4) + veces("internet", 4) + veces("casa", 4) +
                                            veces("moto", 4) + veces("azul", 4) + veces("niño", 4) +
                                            veces("huerto", 4) + veces("web", 4) + veces("boa", 4) +
                                            veces("error", 4) + veces("punto", 4) + veces("hidra", 4) +
                                            veces("todo", 4) + veces("yelmo", 4) + veces("araña", 4) +
                                            veces("hidalgo", 4) + veces("etc...", 4) + veces("quinto", 4);
        // "Hipótesis" and "HipóTesis" have the same length, as do "caMINo" and "caMINO". Using one
        // spelling four times would still give 403 bytes and 60 groups, and only this list would
        // notice.
        QTest::newRow("12 mayúsculas")
            << 12
            << veces("Tierra", 4) + veces("Hipótesis", 2) + veces("HipóTesis", 2) + veces("AnteMano", 4) +
                   veces("Sal", 4) + veces("hiStoRia", 4) + veces("OleO", 4) + veces("caMINo", 2) +
                   veces("caMINO", 2) + veces("ESTRELLA", 4) + veces("uVa", 4) + veces("SorDo", 4) +
                   veces("MAr", 4) + veces("Quinto", 4) + veces("PRoSA", 4) + veces("CarComa", 4) +
                   veces("MaYor", 4);
        QTest::newRow("13 acentos") << 13
                                    << veces("Camión", 4) + veces("Almogía", 4) + veces("rápido", 4) +
                                           veces("María", 4) + veces("programación", 4) +
                                           veces("bolígrafo", 4) + veces("antes", 4) + veces("DíA", 4) +
                                           veces("ratón", 4) + veces("viva", 4) + veces("AlTo", 4) +
                                           veces("pluTón", 4);
        QTest::newRow("17 alterna desde 123456") << 17 << turnos("123456", "0987", 80);
    }

    void gruposEnOrden() {
        QFETCH(int, n);
        QFETCH(QStringList, grupos);
        // Compares the entire text, so the separators are covered as well: one space between
        // groups and none at the ends.
        QCOMPARE(ejercicioDe(n), cp(grupos.join(' ')));
    }

    void leccion2EmpiezaConEneDeUnByte() {
        const std::string& e = ejercicioDe(2);
        // In CP-1252 ñ is the single byte 0xF1; in UTF-8 it would be 0xC3 0xB1. The cast is needed
        // because a signed char would compare as a negative number.
        QCOMPARE(static_cast<unsigned char>(e[0]), 0xF1);
        QCOMPARE(e.substr(1, 5), std::string("lkjh "));
    }

    // Rules that hold for all twenty drills, whatever their text. Entry 0, the welcome, has no
    // drill of its own.
    void formaDeLosEjercicios() {
        QVERIFY(catalogoLecciones()[0].ejercicio.empty());
        for (int n = 1; n <= 20; ++n) {
            const std::string& e = catalogoLecciones()[n].ejercicio;
            const QByteArray quien = "lección " + QByteArray::number(n);
            QVERIFY2(!e.empty(), quien);
            // A drill is one unbroken line, without tabs.
            QVERIFY2(e.find_first_of("\r\n\t") == std::string::npos, quien);
            // Two spaces in a row would also give partir an empty group and spoil the counts in
            // ejercicios.
            QVERIFY2(e.find("  ") == std::string::npos, quien);
            // front and back need a text that isn't empty, which the check at the top of the loop
            // has already settled.
            QVERIFY2(e.front() != ' ' && e.back() != ' ', quien);
        }
    }

    // Number 0 has an introduction but no drill, so its drill is that of lesson 1. Numbers outside
    // 0 to 20 fall back to lesson 1 for both; 21 and -1 are the nearest ones on each side.
    void consultas_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("entradaIntroduccion");
        QTest::addColumn<int>("entradaEjercicio");
        QTest::newRow("0 bienvenida") << 0 << 0 << 1;
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("2") << 2 << 2 << 2;
        QTest::newRow("20 la última") << 20 << 20 << 20;
        QTest::newRow("21 fuera") << 21 << 1 << 1;
        QTest::newRow("-1 fuera") << -1 << 1 << 1;
        QTest::newRow("muy grande") << 1000000 << 1 << 1;
    }

    void consultas() {
        QFETCH(int, n);
        QFETCH(int, entradaIntroduccion);
        QFETCH(int, entradaEjercicio);
        const auto& t = catalogoLecciones();
        // The very stored strings, not copies: the exercise window keeps no text of its own.
        QCOMPARE(&introduccionDe(n), &t[entradaIntroduccion].introduccion);
        // Comparing addresses also shows that the fallback returns the table's own entry and not a
        // separate default text.
        QCOMPARE(&ejercicioDe(n), &t[entradaEjercicio].ejercicio);
    }

    void introducciones_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("objetivo");
        // Expected sizes in bytes, indexed by lesson number. The 0 in front only fills the place
        // of the welcome, which bienvenida measures by itself.
        const int largos[21] = {0,   878, 876, 660, 427, 423, 191, 485, 491, 191, 157,
                                119, 721, 321, 180, 559, 282, 154, 334, 142, 140};
        for (int n = 1; n <= 20; ++n)
            QTest::addRow("lección %d", n) << n << largos[n];
    }

    void introducciones() {
        QFETCH(int, n);
        QFETCH(int, objetivo);
        const std::string& t = introduccionDe(n);
        QVERIFY(!t.empty());
        // The size may differ by a tenth, rounded down: for lesson 11, 119 / 10 = 11, so 108 to
        // 130 bytes pass. Small corrections to the wording fit, a lost paragraph generally
        // doesn't.
        QVERIFY2(std::abs(int(t.size()) - objetivo) <= objetivo / 10,
                 qPrintable(QString("%1 caracteres").arg(t.size())));
        // The window adds the prompt itself, under the text.
        QVERIFY(t.find(cp1252::deUtf8("Pulsa la tecla c")) == std::string::npos);
        // Lines end in a bare line feed. Together with the next two checks this allows at most one
        // blank line between paragraphs and none at the start or end.
        QVERIFY(t.find('\r') == std::string::npos);
        QVERIFY(t.find("\n\n\n") == std::string::npos);
        QVERIFY(t.front() != '\n' && t.back() != '\n');
    }

    // Every text went through the UTF-8 to CP-1252 conversion once: a character it could not
    // hold would show as '?', and a text converted twice would carry Ã followed by a
    // continuation byte.
    void textosEnUnSoloByte() {
        for (int n = 0; n <= 20; ++n) {
            const TLeccion& l = catalogoLecciones()[n];
            // The empty drill of entry 0 goes through here too and passes without any byte being
            // looked at.
            for (const std::string* s : {&l.introduccion, &l.ejercicio}) {
                const QByteArray quien = "entrada " + QByteArray::number(n);
                // This works as a sign of a lost character only while no text has a question mark
                // of its own; adding a real question to a lesson would fail here.
                QVERIFY2(s->find('?') == std::string::npos, quien);
                // Written as i + 1 < size because size() - 1 would wrap round on an empty string.
                for (std::size_t i = 0; i + 1 < s->size(); ++i) {
                    const auto a = static_cast<unsigned char>((*s)[i]);
                    const auto b = static_cast<unsigned char>((*s)[i + 1]);
                    // A second conversion turns ñ into the bytes 0xC3 0xB1. An Ã followed by any
                    // byte outside 0x80 to 0xBF is still accepted.
                    QVERIFY2(!(a == 0xC3 && b >= 0x80 && b <= 0xBF), quien);
                }
            }
        }
        // The opposite case: at least one real ñ has to be there as a single byte.
        QVERIFY(introduccionDe(1).find('\xF1') != std::string::npos); // "meñique"
    }

    void bienvenida() {
        const std::string& t = introduccionDe(0);
        QVERIFY(t.find(direccionWeb) != std::string::npos);
        QVERIFY(t.find(correoContacto) != std::string::npos);
        QVERIFY(t.find("Tavelko") != std::string::npos);

        const QStringList lineas = cp1252::aQString(t).split('\n');
        // Ten lines of which two are empty leave eight lines of text.
        QCOMPARE(lineas.size(), 10);
        // Three blocks: what the program is, who makes it, whom to ask.
        QCOMPARE(lineas.count(QString()), 2);
        QVERIFY(!lineas.first().isEmpty() && !lineas.last().isEmpty());
        // The two empty lines must have text between them. With the check above that the ends
        // aren't empty, this gives exactly three blocks.
        QVERIFY(lineas.indexOf(QString()) + 1 < lineas.lastIndexOf(QString()));

        // 353 characters when measured with 55 characters of contact details; the rest of
        // the text must keep its size whatever the settings hold.
        const int propio = int(t.size() - std::strlen(direccionWeb) - std::strlen(correoContacto));
        // 353 - 55 = 298, so the text without its contact details may have 268 to 328 bytes.
        // Subtracting the real lengths keeps the test valid when those settings change.
        QVERIFY2(std::abs(propio - (353 - 55)) <= 30, qPrintable(QString::number(propio)));
    }
};

PULSARO_TEST_NUCLEO(PruebaCatalogo)
#include "test_catalogo.moc"
