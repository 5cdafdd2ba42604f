// The key table, the space-bar rule, the caption-flip decisions and the virtual-key
// codes of the Spanish layout, without any window.
#include "Comun.h"
#include "lessons/Teclas.h"
#include <QCoreApplication>
#include <QtTest>
#include <set>

using namespace teclas;
// Lets both types travel in a QVariant, which is how addColumn and QFETCH carry them in
// teclasDeLaTabla. The macro specialises a Qt template, so it has to stay at global scope, outside
// any namespace.
Q_DECLARE_METATYPE(teclas::TCelda)
Q_DECLARE_METATYPE(TDedo)

namespace {
// A caption-flip sequence: "d<code>" key down (with "+S" for Shift held), "u<code>" key up,
// separated by spaces; `esperado` gives the set on screen after each event (m or M).
void correrSecuencia(const QString& eventos, const QString& esperado) {
    // A sequence starts with the lower-case set and Shift up. mayusculaPulsada goes into both
    // calls on each event: the rows with repeated d10 rely on the press being remembered from one
    // event to the next.
    bool mayusculas = false, mayusculaPulsada = false;
    const QStringList lista = eventos.split(' ', Qt::SkipEmptyParts);
    // One letter per event is required, which also keeps esperado[i] in range below. A failed
    // check returns only from this helper, not from the test that called it.
    QCOMPARE(lista.size(), esperado.size());
    for (int i = 0; i < lista.size(); ++i) {
        QString e = lista[i];
        bool conShift = e.endsWith("+S");
        // Drops the first letter and, if present, the two characters of "+S", then reads
        // hexadecimal: "d10+S" has 5 characters, so mid(1, 2) gives "10", that is 0x10. Without
        // the suffix, -1 takes the rest of the text. Text that is not hexadecimal would become
        // code 0 without an error.
        quint16 codigo = quint16(e.mid(1, conShift ? e.size() - 3 : -1).toUInt(nullptr, 16));
        // Any first letter other than 'd' counts as a release, and a release ignores "+S".
        bool voltea = e[0] == 'd' ? volteaAlBajar(codigo, conShift ? TShiftState(ssShift) : TShiftState(0),
                                                  mayusculaPulsada)
                                  : volteaAlSoltar(codigo, mayusculaPulsada);
        // The functions answer "flip", not "which set", so one flip too many or too few would
        // invert the state for the events after it. That is why the state is checked after each
        // event and not just at the end.
        if (voltea)
            mayusculas = !mayusculas;
        // Only 'M' stands for the capital set; any other letter is taken as lower case.
        QVERIFY2(mayusculas == (esperado[i] == 'M'),
                 qPrintable(QString("tras %1 (evento %2)").arg(e).arg(i + 1)));
    }
}
} // namespace

// Qt Test pairs slots by name: X_data() fills a table and X() runs once per row, reading it with
// QFETCH. The key functions are checked in stages, from scan code or Qt key to virtual key, from
// there to table entry and caption, and then up to the thumb, flip and guide rules built on them.
// The slots share no member state, so their order does not matter.
class TestTeclas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Physical key (X11 key code measured under the Spanish layout) -> code -> cell and finger.
    void teclasDeLaTabla_data() {
        // The column order and types must match the << chain at the end of this method; Qt Test
        // checks the type of each value streamed into a row.
        QTest::addColumn<quint32>("escaneo");
        QTest::addColumn<int>("vk");
        QTest::addColumn<TCelda>("celda");
        QTest::addColumn<TDedo>("dedo");
        using D = TDedo;
        struct F {
            const char* n;
            quint32 esc;
            int vk;
            TCelda c;
            D d;
        };
        // The first two numbers of a cell are its left and top, as guiaSiguiente prints them: f
        // has {139, 75, 24, 22} and appears there as "139,75". The 48 rows agree with
        // tablaCompleta, which expects 45 entries with a caption and 3 without.
        const F filas[] = {
            {"º", 49, 0xDC, {3, 30, 26, 21}, D::meniqueIzquierdo},
            {"1", 10, 0x31, {30, 30, 25, 21}, D::meniqueIzquierdo},
            {"2", 11, 0x32, {57, 30, 26, 21}, D::anularIzquierdo},
            {"3", 12, 0x33, {84, 30, 27, 21}, D::corazonIzquierdo},
            {"4", 13, 0x34, {111, 30, 25, 21}, D::indiceIzquierdo},
            {"5", 14, 0x35, {139, 30, 24, 21}, D::indiceIzquierdo},
            {"6", 15, 0x36, {166, 30, 24, 21}, D::indiceIzquierdo},
            {"7", 16, 0x37, {193, 30, 24, 21}, D::indiceDerecho},
            {"8", 17, 0x38, {220, 30, 24, 21}, D::indiceDerecho},
            {"9", 18, 0x39, {247, 30, 24, 21}, D::corazonDerecho},
            {"0", 19, 0x30, {274, 30, 24, 21}, D::anularDerecho},
            {"apóstrofo", 20, 0xDB, {301, 30, 24, 21}, D::meniqueDerecho},
            {"¡", 21, 0xDD, {328, 30, 24, 21}, D::meniqueDerecho},
            {"retroceso", 22, 0x08, {355, 30, 55, 21}, D::meniqueDerecho},
            {"q", 24, 0x51, {45, 53, 25, 22}, D::meniqueIzquierdo},
            {"w", 25, 0x57, {72, 53, 25, 22}, D::anularIzquierdo},
            {"e", 26, 0x45, {99, 53, 25, 22}, D::corazonIzquierdo},
            {"r", 27, 0x52, {126, 53, 25, 22}, D::indiceIzquierdo},
            {"t", 28, 0x54, {153, 53, 25, 22}, D::indiceIzquierdo},
            {"y", 29, 0x59, {180, 53, 25, 22}, D::indiceDerecho},
            {"u", 30, 0x55, {207, 53, 25, 22}, D::indiceDerecho},
            {"i", 31, 0x49, {234, 53, 25, 22}, D::corazonDerecho},
            {"o", 32, 0x4F, {261, 53, 25, 22}, D::anularDerecho},
            {"p", 33, 0x50, {288, 53, 27, 22}, D::meniqueDerecho},
            {"+", 35, 0xBB, {342, 53, 27, 22}, D::meniqueDerecho},
            {"ç", 51, 0xBF, {369, 53, 41, 21}, D::meniqueDerecho},
            {"a", 38, 0x41, {58, 75, 24, 22}, D::meniqueIzquierdo},
            {"s", 39, 0x53, {85, 75, 24, 22}, D::anularIzquierdo},
            {"d", 40, 0x44, {112, 75, 24, 22}, D::corazonIzquierdo},
            {"f", 41, 0x46, {139, 75, 24, 22}, D::indiceIzquierdo},
            {"g", 42, 0x47, {166, 75, 24, 22}, D::indiceIzquierdo},
            {"h", 43, 0x48, {193, 75, 24, 22}, D::indiceDerecho},
            {"j", 44, 0x4A, {220, 75, 24, 22}, D::indiceDerecho},
            {"k", 45, 0x4B, {247, 75, 24, 22}, D::corazonDerecho},
            {"l", 46, 0x4C, {274, 75, 24, 22}, D::anularDerecho},
            {"ñ", 47, 0xC0, {301, 75, 24, 22}, D::meniqueDerecho},
            {"intro", 36, 0x0D, {355, 75, 55, 22}, D::meniqueDerecho},
            {"z", 52, 0x5A, {70, 98, 24, 21}, D::meniqueIzquierdo},
            {"x", 53, 0x58, {97, 98, 24, 21}, D::anularIzquierdo},
            {"c", 54, 0x43, {124, 98, 24, 21}, D::corazonIzquierdo},
            {"v", 55, 0x56, {151, 98, 24, 21}, D::indiceIzquierdo},
            {"b", 56, 0x42, {178, 98, 24, 21}, D::indiceIzquierdo},
            {"n", 57, 0x4E, {205, 98, 24, 21}, D::indiceDerecho},
            {"m", 58, 0x4D, {232, 98, 24, 21}, D::indiceDerecho},
            {"coma", 59, 0xBC, {259, 98, 24, 21}, D::corazonDerecho},
            {"punto", 60, 0xBE, {286, 98, 24, 21}, D::anularDerecho},
            {"guion", 61, 0xBD, {313, 98, 24, 21}, D::meniqueDerecho},
            {"espacio", 65, 0x20, {115, 121, 157, 21}, D::pulgarDerecho},
        };
        for (const F& f : filas)
            QTest::newRow(f.n) << f.esc << f.vk << f.c << f.d;
    }
    void teclasDeLaTabla() {
        QFETCH(quint32, escaneo);
        QFETCH(int, vk);
        QFETCH(TCelda, celda);
        QFETCH(TDedo, dedo);
        // The two steps are checked apart: first scan code to virtual key, then the table lookup
        // by the expected key. The int cast gives QCOMPARE the same type on both sides.
        QCOMPARE(int(vkDeEscaneo(escaneo)), vk);
        const TTecla* t = buscarTecla(static_cast<unsigned char>(vk));
        // buscarTecla gives null for a code outside the table, so this has to come before the
        // entry is read.
        QVERIFY(t);
        QVERIFY(t->celda == celda);
        // The space bar has no fixed finger: its thumb depends on the character before it, see
        // reglaDelEspacio. The finger in its row is therefore not compared, only that the entry
        // marked as space is 0x20.
        if (t->espacio)
            QCOMPARE(vk, 0x20);
        else
            QCOMPARE(t->dedo, dedo);
    }

    // Keys outside the table: their code, and the empty mark.
    void teclasFueraDeLaTabla_data() {
        QTest::addColumn<quint32>("escaneo");
        QTest::addColumn<int>("vk");
        // Both Shift keys give 0x10, and Alt and AltGr both give 0x12, so the virtual key alone
        // cannot tell the sides apart. The u suffix matters because the column is quint32.
        QTest::newRow("mayúsculas izquierda") << 50u << 0x10;
        QTest::newRow("mayúsculas derecha") << 62u << 0x10;
        QTest::newRow("bloq mayús") << 66u << 0x14;
        QTest::newRow("alt") << 64u << 0x12;
        QTest::newRow("alt gr") << 108u << 0x12;
        QTest::newRow("control") << 37u << 0x11;
        QTest::newRow("muerta grave") << 34u << 0xBA;
        QTest::newRow("muerta aguda") << 48u << 0xDE;
        QTest::newRow("menor que") << 94u << 0xE2;
        QTest::newRow("tabulador") << 23u << 0x09;
        QTest::newRow("escape") << 9u << 0x1B;
        QTest::newRow("F1") << 67u << 0x70;
        QTest::newRow("F10") << 76u << 0x79;
        QTest::newRow("F11") << 95u << 0x7A;
        QTest::newRow("F12") << 96u << 0x7B;
        // Digits of the numeric pad have their own codes: 7 is 0x67 here and 0x37 in the main row,
        // so the pad does not mark the drawn digit.
        QTest::newRow("teclado numérico 7") << 79u << 0x67;
        QTest::newRow("teclado numérico 0") << 90u << 0x60;
        QTest::newRow("intro numérico") << 104u << 0x0D;
        // 0 means "no key known", and the lookup below must find nothing for it either.
        QTest::newRow("desconocida") << 500u << 0;
    }
    void teclasFueraDeLaTabla() {
        QFETCH(quint32, escaneo);
        QFETCH(int, vk);
        QCOMPARE(int(vkDeEscaneo(escaneo)), vk);
        // The numeric Enter shares 0x0D with the main Enter, which is in the table, so here alone
        // the lookup may succeed.
        if (vk != 0x0D)
            QVERIFY(!buscarTecla(static_cast<unsigned char>(vk)));
    }

    // Events with no scan code (offscreen) fall back on the Qt key.
    void teclaQt_data() {
        // A Qt key names a character rather than a place, so several values must lead to one key:
        // º and ª both give 0xDC, and the quote gives 0x32 because it is the Shift character of
        // the 2.
        QTest::addColumn<int>("qt");
        QTest::addColumn<int>("vk");
        QTest::newRow("a") << int(Qt::Key_A) << 0x41;
        QTest::newRow("ñ") << int(Qt::Key_Ntilde) << 0xC0;
        QTest::newRow("ç") << int(Qt::Key_Ccedilla) << 0xBF;
        QTest::newRow("º") << int(Qt::Key_masculine) << 0xDC;
        QTest::newRow("ª") << int(Qt::Key_ordfeminine) << 0xDC;
        QTest::newRow("punto medio") << int(Qt::Key_periodcentered) << 0x33;
        QTest::newRow("comillas") << int(Qt::Key_QuoteDbl) << 0x32;
        QTest::newRow("¿") << int(Qt::Key_questiondown) << 0xDD;
        QTest::newRow("?") << int(Qt::Key_Question) << 0xDB;
        QTest::newRow("*") << int(Qt::Key_Asterisk) << 0xBB;
        QTest::newRow("punto y coma") << int(Qt::Key_Semicolon) << 0xBC;
        QTest::newRow("dos puntos") << int(Qt::Key_Colon) << 0xBE;
        QTest::newRow("subrayado") << int(Qt::Key_Underscore) << 0xBD;
        QTest::newRow("muerta aguda") << int(Qt::Key_Dead_Acute) << 0xDE;
        QTest::newRow("muerta diéresis") << int(Qt::Key_Dead_Diaeresis) << 0xDE;
        QTest::newRow("muerta grave") << int(Qt::Key_Dead_Grave) << 0xBA;
        QTest::newRow("muerta circunfleja") << int(Qt::Key_Dead_Circumflex) << 0xBA;
        QTest::newRow("shift") << int(Qt::Key_Shift) << 0x10;
        QTest::newRow("alt gr") << int(Qt::Key_AltGr) << 0x12;
        QTest::newRow("bloq mayús") << int(Qt::Key_CapsLock) << 0x14;
        QTest::newRow("espacio") << int(Qt::Key_Space) << 0x20;
        QTest::newRow("intro") << int(Qt::Key_Return) << 0x0D;
        QTest::newRow("retroceso") << int(Qt::Key_Backspace) << 0x08;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0x7B;
        QTest::newRow("desconocida") << int(Qt::Key_unknown) << 0;
    }
    void teclaQt() {
        QFETCH(int, qt);
        QFETCH(int, vk);
        QCOMPARE(int(vkDeQtKey(qt)), vk);
    }
    void escaneoAntesQueQtKey() {
        // The physical key wins: a desktop on another layout still marks the Spanish key.
        QCOMPARE(int(vkDeTecla(47, Qt::Key_Semicolon)), 0xC0);
        // Scan code 0 and a scan code with no key, 300, must both fall through to the Qt key. In
        // the check above the two sources disagree: Key_Semicolon alone would give 0xBC.
        QCOMPARE(int(vkDeTecla(0, Qt::Key_Ntilde)), 0xC0);
        QCOMPARE(int(vkDeTecla(300, Qt::Key_Ntilde)), 0xC0);
    }

    // The 45 captions: each label once, both sets, the CP-1252 bytes of the special ones.
    void rotulos_data() {
        QTest::addColumn<int>("etiqueta");
        QTest::addColumn<QByteArray>("minuscula");
        QTest::addColumn<QByteArray>("mayuscula");
        // Captions are single CP-1252 bytes, so the special ones are written as escapes: ñ is the
        // one byte 0xF1, while in UTF-8 it would take two.
        QTest::newRow("Label1") << 1 << QByteArray("q") << QByteArray("Q");
        QTest::newRow("Label20 ñ") << 20 << QByteArray("\xF1") << QByteArray("\xD1");
        QTest::newRow("Label30 guion") << 30 << QByteArray("-") << QByteArray("_");
        QTest::newRow("Label31 º") << 31 << QByteArray("\xBA") << QByteArray("\xAA");
        QTest::newRow("Label33 2") << 33 << QByteArray("2") << QByteArray("\"");
        QTest::newRow("Label34 3") << 34 << QByteArray("3") << QByteArray("\xB7");
        QTest::newRow("Label42 apóstrofo") << 42 << QByteArray("'") << QByteArray("?");
        QTest::newRow("Label43 ¡") << 43 << QByteArray("\xA1") << QByteArray("\xBF");
        QTest::newRow("Label44 +") << 44 << QByteArray("+") << QByteArray("*");
        QTest::newRow("Label45 ç") << 45 << QByteArray("\xE7") << QByteArray("\xC7");
    }
    void rotulos() {
        QFETCH(int, etiqueta);
        QFETCH(QByteArray, minuscula);
        QFETCH(QByteArray, mayuscula);
        QCOMPARE(QByteArray(1, rotulo(etiqueta, false)), minuscula);
        QCOMPARE(QByteArray(1, rotulo(etiqueta, true)), mayuscula);
    }
    void tablaCompleta() {
        std::set<int> codigos, etiquetas;
        int sinEtiqueta = 0;
        for (const TTecla& t : tablaTeclas()) {
            // Codes must be unique because buscarTecla looks entries up by code alone.
            QVERIFY2(codigos.insert(t.codigo).second, "código repetido");
            if (t.etiqueta) {
                QVERIFY(etiquetas.insert(t.etiqueta).second);
                // Compares addresses, not contents: the lookup must return a pointer into this
                // same table. The loop takes t by reference for that reason; a copy would have
                // another address.
                QCOMPARE(teclaDeEtiqueta(t.etiqueta), &t);
            } else {
                ++sinEtiqueta;
            }
        }
        // 45 distinct numbers with 1 as the smallest and 45 as the largest leave no gap.
        QCOMPARE(int(etiquetas.size()), 45);
        QCOMPARE(*etiquetas.begin(), 1);
        QCOMPARE(*etiquetas.rbegin(), 45);
        QCOMPARE(sinEtiqueta, 3);
        // 0 is the mark of an entry without a caption, so looking it up must not return one of
        // those three. 46 is the first number past the end.
        QVERIFY(!teclaDeEtiqueta(0));
        QVERIFY(!teclaDeEtiqueta(46));
        QCOMPARE(rotulo(46, true), '\0');
    }

    // The space-bar thumb over every byte: the left-hand set, the right-hand set, and all the rest.
    void reglaDelEspacio_data() {
        QTest::addColumn<int>("pulgar"); // 1 right thumb, 2 left thumb, 0 none
        QTest::newRow("tras mano izquierda") << 1;
        QTest::newRow("tras mano derecha") << 2;
        QTest::newRow("ninguno") << 0;
    }
    void reglaDelEspacio() {
        QFETCH(int, pulgar);
        // The literal is split after \xB7 on purpose: a hexadecimal escape takes every hex digit
        // that follows, so a 4 in the same literal would be read as part of it.
        const QByteArray izquierda("ABCDEFGQRSTVWXZabcdefgqrstvwxz1!2\"3\xB7"
                                   "4$5%6&\xBA\xAA");
        const QByteArray derecha("HIJKLMN\xD1OPUYhijklmn\xF1opuy7/8(9)0='?\xA1\xBF+*,;.:-_");
        // The counts catch a character lost or added while editing the lists. With 44 in each and
        // none shared, 256 - 88 = 168 bytes are left for the row with no thumb.
        QCOMPARE(izquierda.size(), 44);
        QCOMPARE(derecha.size(), 44);
        // Each row walks all 256 bytes but checks only those of its own set, so the three rows
        // together cover each byte once.
        for (int b = 0; b < 256; ++b) {
            char c = char(b);
            int esperado = izquierda.contains(c) ? 1 : derecha.contains(c) ? 2 : 0;
            if (esperado != pulgar)
                continue;
            auto d = pulgarParaEspacio(c);
            // Any finger that is not a thumb becomes -1, which no row expects, so it fails.
            int obtenido = !d ? 0 : *d == TDedo::pulgarDerecho ? 1 : *d == TDedo::pulgarIzquierdo ? 2 : -1;
            QVERIFY2(obtenido == pulgar, qPrintable(QString("byte 0x%1").arg(b, 2, 16, QChar('0'))));
        }
        // ç and the accented vowels belong here although a hand types them, and so does the space
        // itself.
        if (pulgar == 0) {
            // the notable ones of the third set
            for (char c : {'\0', ' ', '\xE7', '\xC7', '\xE1', '\xE9', '\xF3', '\r', '\n', '<', '@'})
                QVERIFY(!pulgarParaEspacio(c));
        }
    }

    void volteos_data() {
        QTest::addColumn<QString>("eventos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("shift solo") << "d10+S u10"
                                    << "Mm";
        // Only the first d10 flips; its repeats and the letters typed with Shift held leave the
        // set alone until u10 flips it back.
        QTest::newRow("shift con repeticiones y letras") << "d10+S d10+S d10+S d41+S d42+S u42 u10"
                                                         << "MMMMMMm";
        // The Shift key's own code is enough to flip, even without "+S"; the later letter with
        // "+S" must not flip a second time.
        QTest::newRow("shift sin estado del escritorio") << "d10 d41+S u10"
                                                         << "MMm";
        // Shift inverts what the caps key left: M after d14, m while Shift is down, M again on
        // release.
        QTest::newRow("bloq mayús y luego shift") << "d14 u14 d10+S d41+S u41 u10"
                                                  << "MMmmmM";
        // Unlike Shift, each repeated d14 flips again, and its release does nothing.
        QTest::newRow("bloq mayús repetido") << "d14 d14 d14 d14 u14"
                                             << "MmMmm";
        QTest::newRow("bloq mayús con shift pulsado") << "d10+S d14+S u14 u10"
                                                      << "MmmM";
        // Releasing Shift flips even with no press seen before, and the set then stays flipped.
        QTest::newRow("soltar shift sin pulsarlo") << "u10 d41 u41"
                                                   << "MMM";
        QTest::newRow("letra sin shift") << "d41 u41 d51 u51"
                                         << "mmmm";
        QTest::newRow("dos pulsaciones de shift") << "d10+S u10 d10+S u10"
                                                  << "MmMm";
    }
    void volteos() {
        QFETCH(QString, eventos);
        QFETCH(QString, esperado);
        // Kept as the last statement, since a failure inside the helper would not stop code placed
        // after it.
        correrSecuencia(eventos, esperado);
    }

    // The next-key guide: the strokes of each kind of character. Each stroke is written
    // "cell finger", with "+ cell finger" for the Shift or AltGr held with it.
    void guiaSiguiente_data() {
        QTest::addColumn<int>("caracter");
        QTest::addColumn<int>("anterior");
        QTest::addColumn<QStringList>("golpes");
        // These texts name keys that recur below. The two Shift keys and the two dead keys have
        // cells in the guide although buscarTecla does not find their codes, see
        // teclasFueraDeLaTabla.
        const QString f = "139,75 indiceIzquierdo";
        const QString mayIzq = "3,98 meniqueIzquierdo", mayDer = "340,98 meniqueDerecho";
        const QString aguda = "328,75 meniqueDerecho", grave = "317,53 meniqueDerecho";
        QTest::newRow("f") << int('f') << 0 << QStringList{f};
        QTest::newRow("F, Mayús de la otra mano") << int('F') << 0 << QStringList{f + " + " + mayDer};
        QTest::newRow("J, Mayús izquierda")
            << int('J') << 0 << QStringList{"220,75 indiceDerecho + " + mayIzq};
        // Characters outside ASCII are given as CP-1252 byte values, such as 0xF1 for ñ.
        QTest::newRow("ñ") << 0xF1 << 0 << QStringList{"301,75 meniqueDerecho"};
        QTest::newRow("Ç") << 0xC7 << 0 << QStringList{"369,53 meniqueDerecho + " + mayIzq};
        QTest::newRow("5") << int('5') << 0 << QStringList{"139,30 indiceIzquierdo"};
        QTest::newRow("%") << int('%') << 0 << QStringList{"139,30 indiceIzquierdo + " + mayDer};
        QTest::newRow("¿") << 0xBF << 0 << QStringList{"328,30 meniqueDerecho + " + mayIzq};
        QTest::newRow("·") << 0xB7 << 0 << QStringList{"84,30 corazonIzquierdo + " + mayDer};
        QTest::newRow("espacio tras a") << int(' ') << int('a') << QStringList{"115,121 pulgarDerecho"};
        QTest::newRow("espacio tras o") << int(' ') << int('o') << QStringList{"115,121 pulgarIzquierdo"};
        QTest::newRow("espacio tras ó (la mano de la o)")
            << int(' ') << 0xF3 << QStringList{"115,121 pulgarIzquierdo"};
        // The guide goes further than pulgarParaEspacio, which gives no thumb after ç, ó or NUL.
        // Here a thumb is always named: the left after ç and ó, the right when nothing comes
        // before.
        QTest::newRow("espacio tras ç") << int(' ') << 0xE7 << QStringList{"115,121 pulgarIzquierdo"};
        QTest::newRow("espacio al empezar") << int(' ') << 0 << QStringList{"115,121 pulgarDerecho"};
        QTest::newRow("á: tecla muerta, luego la a")
            << 0xE1 << 0 << QStringList{aguda, "58,75 meniqueIzquierdo"};
        QTest::newRow("Á: la a con Mayús")
            << 0xC1 << 0 << QStringList{aguda, "58,75 meniqueIzquierdo + " + mayDer};
        // The diaeresis is the Shift character of the acute key, so Shift goes with the first
        // stroke and not with the u. In Á it is the reverse, and Ô needs it on both.
        QTest::newRow("ü: diéresis con Mayús")
            << 0xFC << 0 << QStringList{aguda + " + " + mayIzq, "207,53 indiceDerecho"};
        QTest::newRow("è") << 0xE8 << 0 << QStringList{grave, "99,53 corazonIzquierdo"};
        QTest::newRow("Ô") << 0xD4 << 0
                           << QStringList{grave + " + " + mayIzq, "261,53 anularDerecho + " + mayIzq};
        // A dead key types nothing by itself, so a loose accent takes a second stroke on the space
        // bar.
        QTest::newRow("´ suelto") << 0xB4 << int('a') << QStringList{aguda, "115,121 pulgarDerecho"};
        QTest::newRow("^ suelto") << int('^') << 0
                                  << QStringList{grave + " + " + mayIzq, "115,121 pulgarDerecho"};
        // AltGr is held with the right thumb whichever hand types the key, unlike Shift, which
        // changes sides.
        QTest::newRow("@ con AltGr") << int('@') << 0
                                     << QStringList{"57,30 anularIzquierdo + 275,121 pulgarDerecho"};
        QTest::newRow("€ con AltGr") << 0x80 << 0
                                     << QStringList{"99,53 corazonIzquierdo + 275,121 pulgarDerecho"};
        QTest::newRow("{ en la tecla muerta")
            << int('{') << 0 << QStringList{aguda + " + 275,121 pulgarDerecho"};
        QTest::newRow("tabulador") << int('\t') << 0 << QStringList{"3,53 meniqueIzquierdo"};
        QTest::newRow("< no está dibujada") << int('<') << 0 << QStringList{};
        // No strokes, although the Enter key itself is in the table with a cell and a finger.
        QTest::newRow("retorno") << int('\r') << 0 << QStringList{};
        QTest::newRow("NUL") << 0 << 0 << QStringList{};
        QTest::newRow("ø no se teclea") << 0xF8 << 0 << QStringList{};
    }
    void guiaSiguiente() {
        QFETCH(int, caracter);
        QFETCH(int, anterior);
        QFETCH(QStringList, golpes);
        const TGuiaTecla g =
            guiaDe(static_cast<unsigned char>(caracter), static_cast<unsigned char>(anterior));
        auto dedo = [](TDedo d) {
            // Indexed by the numeric value of TDedo, so the names must keep the order of the
            // enumeration, from the left little finger to the right one. A reordered or added
            // finger needs a change here too.
            static const char* const n[10] = {"meniqueIzquierdo", "anularIzquierdo", "corazonIzquierdo",
                                              "indiceIzquierdo",  "pulgarIzquierdo", "pulgarDerecho",
                                              "indiceDerecho",    "corazonDerecho",  "anularDerecho",
                                              "meniqueDerecho"};
            return QString::fromLatin1(n[int(d)]);
        };
        QStringList obtenidos;
        // Only the first g.golpes entries are read; a count of 0 leaves an empty list, which is
        // what the rows with QStringList{} expect.
        for (int i = 0; i < g.golpes; ++i) {
            const TGolpe& x = g.golpe[i];
            QString t = QString("%1,%2 %3").arg(x.celda.izquierda).arg(x.celda.arriba).arg(dedo(x.dedo));
            if (x.conModificador)
                t += QString(" + %1,%2 %3")
                         .arg(x.modificador.izquierda)
                         .arg(x.modificador.arriba)
                         .arg(dedo(x.dedoModificador));
            obtenidos << t;
        }
        QCOMPARE(obtenidos, golpes);
    }

    // Every character a key of the table carries is typed by that key, and every
    // printable byte of Windows-1252 that the layout types is known to the guide.
    void guiaDeTodaLaTabla() {
        for (const TTecla& t : tablaTeclas()) {
            if (!t.etiqueta)
                continue;
            for (char c : {t.minuscula, t.mayuscula}) {
                const TGuiaTecla g = guiaDe(static_cast<unsigned char>(c), 'a');
                QCOMPARE(g.golpes, 1);
                // Looking up the character must lead back to the entry it came from, so no
                // character may be a caption of two keys.
                QCOMPARE(g.golpe[0].vk, quint16(t.codigo));
                // This also requires the two captions of a key to differ: if they were equal, the
                // plain one would be expected to need Shift as well.
                QCOMPARE(g.golpe[0].conModificador, c == t.mayuscula);
            }
        }
        // Asks only that some stroke exists, with no previous character; the exact strokes are
        // checked in guiaSiguiente.
        for (unsigned char c :
             QByteArray("abcdefghijklmnopqrstuvwxyz0123456789 ,.;:-_()/=+*&%$!?'\"@#[]{}|~`^"))
            if (c)
                QVERIFY2(guiaDe(c, 0).golpes > 0, qPrintable(QString(QChar(c))));
    }

    void parCentrado_data() {
        QTest::addColumn<int>("pantalla");
        QTest::addColumn<int>("teclado");
        QTest::addColumn<int>("dedos");
        QTest::addColumn<int>("izqTeclado");
        QTest::addColumn<int>("izqDedos");
        // The centred rows fit one margin on both sides, (pantalla - teclado - dedos) / 2 - 2.
        // Here 231 / 2 is 115, less 2 is 113; the fingers start at 1024 - 376 - 113 = 535, which
        // leaves 5 pixels between the two. An even remainder, as in the row "impar", leaves 4.
        QTest::newRow("1024") << 1024 << 417 << 376 << 113 << 535;
        QTest::newRow("800 justo") << 800 << 411 << 370 << 7 << 423;
        QTest::newRow("impar") << 1025 << 411 << 370 << 120 << 535;
        // One pixel below 800 nothing is centred, and the positions passed in come back, 0 and
        // 411.
        QTest::newRow("799 se queda") << 799 << 411 << 370 << 0 << 411;
        // -3 / 2 is -1 in C++, less 2 is -3; rounding down would give -4.
        QTest::newRow("negativo trunca hacia cero") << 800 << 500 << 303 << -3 << 500;
    }
    void parCentrado() {
        QFETCH(int, pantalla);
        QFETCH(int, teclado);
        QFETCH(int, dedos);
        QFETCH(int, izqTeclado);
        QFETCH(int, izqDedos);
        // The last argument holds the positions to keep when the screen is too narrow: keyboard at
        // 0 and fingers right after it.
        TPar p = centrarPar(pantalla, teclado, dedos, {0, teclado});
        QCOMPARE(p.teclado, izqTeclado);
        QCOMPARE(p.dedos, izqDedos);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// it.
PULSARO_TEST_NUCLEO(TestTeclas)
#include "test_teclas.moc"
