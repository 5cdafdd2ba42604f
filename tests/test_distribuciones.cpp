// The two keyboard layouts against the real thing: libxkbcommon compiles Spain's ("es")
// and the Latin American ("latam") layout from the system's xkb-data, as the desktop
// does, and every level of every key of the program's tables must be what xkb gives;
// every character the guide shows how to type must come out of those strokes, through
// the locale's compose table, as the program itself composes.
#include "Comun.h"
#include "lessons/Catalogo.h"
#include "lessons/Teclas.h"
#include <QtTest>
#include <algorithm>
#include <iterator>
#include <memory>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

using namespace teclas;
// Lets the layout travel through the data tables as a QVariant, which addColumn and QFETCH need.
// The macro specialises a Qt template, so it has to stand at global scope and before the first
// addColumn<TTeclado>.
Q_DECLARE_METATYPE(TTeclado)

namespace {

// Owns the one reference to the xkb context and gives it back at the end of its life. It isn't
// meant to be copied, since each copy would drop the same reference.
struct Contexto {
    xkb_context* c = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ~Contexto() { xkb_context_unref(c); }
};

// Owns a keymap compiled for one layout name. If xkb can't compile it, k stays null instead of
// throwing, so a test checks k before using it; the destructor copes with null too.
struct Mapa {
    xkb_keymap* k = nullptr;
    Mapa(xkb_context* c, const char* distribucion) {
        // The fields go in the order rules, model, layout, variant, options. The evdev rules fix
        // the numbering of the keys: kernel code plus 8, which is what codigoX11 is compared
        // against.
        const xkb_rule_names nombres{"evdev", "pc105", distribucion, "", ""};
        k = xkb_keymap_new_from_names(c, &nombres, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~Mapa() { xkb_keymap_unref(k); }
};

// What a keysym is in the table's terms: a dead accent, a CP-1252 byte, or nothing.
TNivel nivelDe(xkb_keysym_t s) {
    // These six accents have values of their own in the table. They also lie inside the range
    // tested below, so they must be picked out first or they would all come back as mOtra.
    switch (s) {
    case XKB_KEY_dead_acute: return mAguda;
    case XKB_KEY_dead_grave: return mGrave;
    case XKB_KEY_dead_circumflex: return mCircunfleja;
    case XKB_KEY_dead_diaeresis: return mDieresis;
    case XKB_KEY_dead_tilde: return mTilde;
    case XKB_KEY_dead_cedilla: return mCedilla;
    default: break;
    }
    // Without this a dead key the table doesn't name would go on to the conversion, yield no
    // character and pass for an empty level. As mOtra it still differs from nada in the
    // comparison.
    if (s >= XKB_KEY_dead_grave && s <= XKB_KEY_dead_greek) // every other dead key
        return mOtra;
    const char32_t u = xkb_keysym_to_utf32(s);
    // Zero means the keysym stands for no character; values from 1 to 0x1F are control characters
    // such as those of Tab or Return. Neither counts as something a level types.
    if (u < 0x20)
        return nada;
    const int b = cp1252::aByte(u);
    return b > 0 ? TNivel(b) : TNivel(nada);
}

// Wording for failure messages only. Dead accents are taken out first because the cast to char at
// the end keeps just the low byte: 0x101 would be printed as the character 1.
QString verNivel(TNivel n) {
    if (esMuerta(n))
        return QStringLiteral("muerta %1").arg(n - 0x100);
    if (n == nada)
        return QStringLiteral("nada");
    return cp1252::aQString(std::string(1, char(n)));
}

// Key codes in evdev numbering, the kernel's plus 8: left Shift 42 gives 50, right Alt 100 gives
// 108, space 57 gives 65 and Tab 15 gives 23. Left Shift serves for both Shift keys, as either
// sets the same modifier.
const quint32 mayusculaX11 = 50, altGrX11 = 108, espacioX11 = 65, tabuladorX11 = 23;

} // namespace

// Checks the tables level by level against xkb first, then what is built on them: captions, guide,
// Qt keys, course and full recipes. The xkb context is a member, so it is made once and outlives
// each keymap the tests compile from it.
class TestDistribuciones : public QObject {
    Q_OBJECT
    Contexto contexto;

private Q_SLOTS:
    // Rows shared by the tests that run once per layout; their own _data slots call it. Qt Test
    // doesn't run a slot ending in _data as a test, so this one needs no partner.
    void distribuciones_data() {
        QTest::addColumn<TTeclado>("teclado");
        QTest::newRow("es") << TTeclado::espana;
        QTest::newRow("latam") << TTeclado::latinoamerica;
    }

    // Every level of every character key, as xkb compiles the layout.
    void nivelesComoXkb_data() { distribuciones_data(); }
    // Walks the program's table, not xkb's, so a key xkb knows and the table lacks isn't noticed
    // here. Levels 0 to 3 are the key alone, with Shift, with Alt Gr and with both.
    void nivelesComoXkb() {
        QFETCH(TTeclado, teclado);
        Mapa mapa(contexto.c, nombreXkb(teclado));
        QVERIFY2(mapa.k, "xkb-data no compila la distribución");
        for (const TFisica& f : teclasFisicas(teclado)) {
            // Called without a layout for both rows, so a single mapping from key codes has to fit
            // the two tables.
            QCOMPARE(vkDeEscaneo(f.codigoX11), quint16(f.vk));
            for (int nivel = 0; nivel < 4; ++nivel) {
                const xkb_keysym_t* s = nullptr;
                // Returns how many symbols the level has; with none, s isn't usable, so n is
                // tested before s[0] is read. The first 0 is the layout's index within the keymap,
                // which holds just one.
                const int n = xkb_keymap_key_get_syms_by_level(mapa.k, f.codigoX11, 0, nivel, &s);
                const TNivel xkb = n > 0 ? nivelDe(s[0]) : TNivel(nada);
                QVERIFY2(xkb == f.nivel[nivel],
                         qPrintable(QStringLiteral("tecla %1 nivel %2: la tabla dice %3, xkb da %4")
                                        .arg(f.codigoX11)
                                        .arg(nivel + 1)
                                        .arg(verNivel(f.nivel[nivel]), verNivel(xkb))));
            }
        }
    }

    // The caption labels show the first two levels of their key.
    void rotulosComoLosNiveles_data() { distribuciones_data(); }
    // Goes from each captioned key to its physical key and back again: the caption characters must
    // equal levels 0 and 1, and the caption's number must lead to the same key code.
    void rotulosComoLosNiveles() {
        QFETCH(TTeclado, teclado);
        int etiquetas = 0;
        for (const TTecla& t : tablaTeclas(teclado)) {
            if (!t.etiqueta)
                continue;
            ++etiquetas;
            const TFisica* f = fisicaDe(t.codigo, teclado);
            QVERIFY(f);
            // The cast to unsigned char comes first because a signed char would carry its sign
            // along: ñ, 0xF1, would widen to 0xFFF1 or similar and never match the level.
            QCOMPARE(TNivel(static_cast<unsigned char>(t.minuscula)), f->nivel[0]);
            QCOMPARE(TNivel(static_cast<unsigned char>(t.mayuscula)), f->nivel[1]);
            QCOMPARE(teclaDeEtiqueta(t.etiqueta, teclado)->codigo, t.codigo);
        }
        // Ties the number of keys visited to the declared number of captions, so a caption missing
        // from the table fails even though the loop had nothing to compare for it.
        QCOMPARE(etiquetas, numEtiquetasDe(teclado));
        // A key whose first level is a dead accent has no caption: it is drawn dimmed.
        for (const TFisica& f : teclasFisicas(teclado))
            QCOMPARE(buscarTecla(f.vk, teclado) == nullptr, esMuerta(f.nivel[0]));
    }

    // The next-key guide on the Latin American keyboard: the key, its cell, its finger,
    // and what is held with it.
    void guiaLatinoamerica_data() {
        QTest::addColumn<QString>("caracter");
        // Index of the stroke to look at, from 0. A row checks that stroke alone, so a character
        // typed with two strokes takes two rows to cover.
        QTest::addColumn<int>("golpe");
        QTest::addColumn<int>("vk");
        QTest::addColumn<int>("izquierda");
        QTest::addColumn<int>("arriba");
        QTest::addColumn<int>("modificador"); // 0, VK_SHIFT or VK_MENU
        // Left edge of the modifier's cell, which tells left Shift (3) from right Shift (340). It
        // is compared only when the row has a modifier; the 0 in other rows is filler.
        QTest::addColumn<int>("izquierdaModificador");
        // the accent key right of P, then the vowel
        QTest::newRow("á: ´ a la derecha de la P") << "á" << 0 << int(VK_OEM_1) << 317 << 53 << 0 << 0;
        QTest::newRow("á: luego la a") << "á" << 1 << 0x41 << 58 << 75 << 0 << 0;
        QTest::newRow("Ü: ¨ con Mayús izquierdo")
            << "Ü" << 0 << int(VK_OEM_1) << 317 << 53 << int(VK_SHIFT) << 3;
        QTest::newRow("Ü: U con Mayús izquierdo") << "Ü" << 1 << 0x55 << 207 << 53 << int(VK_SHIFT) << 3;
        QTest::newRow("¿ sin Mayús") << "¿" << 0 << 0xDD << 328 << 30 << 0 << 0;
        QTest::newRow("¡ con Mayús") << "¡" << 0 << 0xDD << 328 << 30 << int(VK_SHIFT) << 3;
        // The 3 belongs to the left hand, so Shift is the right one, at 340. For Ü above, both
        // keys belong to the right hand and Shift is the left one, at 3.
        QTest::newRow("# Mayús derecho y 3") << "#" << 0 << 0x33 << 84 << 30 << int(VK_SHIFT) << 340;
        QTest::newRow("{ a la derecha de la Ñ") << "{" << 0 << int(VK_OEM_7) << 328 << 75 << 0 << 0;
        QTest::newRow("[ con Mayús") << "[" << 0 << int(VK_OEM_7) << 328 << 75 << int(VK_SHIFT) << 3;
        QTest::newRow("} a la izquierda de Intro") << "}" << 0 << 0xBF << 369 << 53 << 0 << 0;
        QTest::newRow("^ con Alt Gr") << "^" << 0 << int(VK_OEM_7) << 328 << 75 << int(VK_MENU) << 275;
        QTest::newRow("` con Alt Gr") << "`" << 0 << 0xBF << 369 << 53 << int(VK_MENU) << 275;
        QTest::newRow("| sin Mayús") << "|" << 0 << 0xDC << 3 << 30 << 0 << 0;
        QTest::newRow("\\ con Alt Gr") << "\\" << 0 << 0xDB << 301 << 30 << int(VK_MENU) << 275;
        // The second stroke must carry no modifier: Alt Gr goes with the cedilla, checked in the
        // next row, and is let go before the c.
        QTest::newRow("ç: Alt Gr y ¿, luego c") << "ç" << 1 << 0x43 << 124 << 98 << 0 << 0;
        QTest::newRow("ç: la cedilla") << "ç" << 0 << 0xDD << 328 << 30 << int(VK_MENU) << 275;
    }
    void guiaLatinoamerica() {
        QFETCH(QString, caracter);
        QFETCH(int, golpe);
        QFETCH(int, vk);
        QFETCH(int, izquierda);
        QFETCH(int, arriba);
        QFETCH(int, modificador);
        QFETCH(int, izquierdaModificador);
        const TGuiaTecla g =
            guiaDe(static_cast<unsigned char>(cp(caracter)[0]), 'a', TTeclado::latinoamerica);
        // Must come before the indexing below: a row for stroke 1 needs at least two strokes. It
        // also fails for a character the guide can't type, which has none.
        QVERIFY(g.golpes > golpe);
        const TGolpe& s = g.golpe[golpe];
        QCOMPARE(int(s.vk), vk);
        QCOMPARE(s.celda.izquierda, izquierda);
        QCOMPARE(s.celda.arriba, arriba);
        // Also fails when the guide asks for a modifier the row doesn't expect. The modifier's key
        // and cell are read only if there is one.
        QCOMPARE(s.conModificador, modificador != 0);
        if (modificador) {
            QCOMPARE(int(s.vkModificador), modificador);
            QCOMPARE(s.modificador.izquierda, izquierdaModificador);
        }
    }

    // The captions that change on the Latin American keyboard, and the space-bar thumb
    // after its characters.
    void rotulosLatinoamerica() {
        const TTeclado l = TTeclado::latinoamerica;
        QCOMPARE(rotulo(31, false, l), '|');
        // Characters beyond ASCII are written as their CP-1252 byte, here °, because in a UTF-8
        // source the literal would take more than one byte and not fit a char.
        QCOMPARE(rotulo(31, true, l), '\xB0');
        QCOMPARE(rotulo(34, true, l), '#');
        QCOMPARE(rotulo(43, false, l), '\xBF');
        QCOMPARE(rotulo(45, false, l), '}');
        QCOMPARE(rotulo(etiquetaLlave, false, l), '{');
        QCOMPARE(rotulo(etiquetaLlave, true, l), '[');
        QCOMPARE(rotulo(etiquetaLlave, false, TTeclado::espana), '\0');
        QCOMPARE(rotulo(1, true, l), 'Q');
        // The thumb is the one opposite the hand that strikes the character's key: # lies on the
        // left-hand 3, so right; ¿ and } lie on the right, so left. An empty optional means no
        // thumb is named.
        QCOMPARE(pulgarParaEspacio('#', l), std::optional<TDedo>(TDedo::pulgarDerecho));
        QCOMPARE(pulgarParaEspacio('\xBF', l), std::optional<TDedo>(TDedo::pulgarIzquierdo));
        QCOMPARE(pulgarParaEspacio('}', l), std::optional<TDedo>(TDedo::pulgarIzquierdo));
        QCOMPARE(pulgarParaEspacio('\xE1', l), std::optional<TDedo>());
        // Spain's rule keeps its exception for ç.
        QCOMPARE(pulgarParaEspacio('\xE7', TTeclado::espana), std::optional<TDedo>());
    }

    // Without a scan code, the Qt key on the Latin American keyboard gives the key that
    // carries that symbol there, at one of its levels.
    void teclaQtLatinoamerica_data() {
        QTest::addColumn<int>("qt");
        // Any of the four levels will do, since a Qt key names a symbol and not the modifiers
        // held. So ´ and ¨ must both lead to the accent key, which gives one alone and the other
        // with Shift.
        QTest::addColumn<int>("nivel"); // what one level of the key gives
        QTest::newRow("|") << int(Qt::Key_Bar) << int('|');
        QTest::newRow("°") << int(Qt::Key_degree) << 0xB0;
        QTest::newRow("#") << int(Qt::Key_NumberSign) << int('#');
        QTest::newRow("\\") << int(Qt::Key_Backslash) << int('\\');
        QTest::newRow("´ muerta") << int(Qt::Key_Dead_Acute) << int(mAguda);
        QTest::newRow("¨ muerta") << int(Qt::Key_Dead_Diaeresis) << int(mDieresis);
        QTest::newRow("{") << int(Qt::Key_BraceLeft) << int('{');
        QTest::newRow("[") << int(Qt::Key_BracketLeft) << int('[');
        QTest::newRow("^ muerta") << int(Qt::Key_Dead_Circumflex) << int(mCircunfleja);
        QTest::newRow("}") << int(Qt::Key_BraceRight) << int('}');
        QTest::newRow("]") << int(Qt::Key_BracketRight) << int(']');
        QTest::newRow("` muerta") << int(Qt::Key_Dead_Grave) << int(mGrave);
        QTest::newRow("cedilla muerta") << int(Qt::Key_Dead_Cedilla) << int(mCedilla);
        QTest::newRow("¿") << int(Qt::Key_questiondown) << 0xBF;
        QTest::newRow("~") << int(Qt::Key_AsciiTilde) << int('~');
        QTest::newRow("·") << int(Qt::Key_periodcentered) << 0xB7;
        QTest::newRow("a") << int(Qt::Key_A) << int('a');
    }
    void teclaQtLatinoamerica() {
        QFETCH(int, qt);
        QFETCH(int, nivel);
        const quint16 vk = vkDeQtKey(qt, TTeclado::latinoamerica);
        const TFisica* f = fisicaDe(static_cast<unsigned char>(vk), TTeclado::latinoamerica);
        // The lookup gives null if the virtual key isn't a physical key of this layout; stopping
        // here keeps the next check from reading through it. The message shows the key in
        // hexadecimal.
        QVERIFY2(f, qPrintable(QString::number(vk, 16)));
        QVERIFY(std::find(std::begin(f->nivel), std::end(f->nivel), TNivel(nivel)) != std::end(f->nivel));
        // Spain's as before.
        QCOMPARE(vkDeQtKey(qt, TTeclado::espana), vkDeQtKey(qt));
    }

    // The desktop's layout from its XKB rule names.
    void reglasDelEscritorio_data() {
        QTest::addColumn<QByteArray>("reglas");
        QTest::addColumn<TTeclado>("teclado");
        // The fields are separated by zero bytes, so the length is given by hand; without it
        // QByteArray would stop after "evdev". Here 6 + 6 + 5 for the names and their separators,
        // plus 3 closing zeros, make 20.
        QTest::newRow("latam") << QByteArray("evdev\0pc105\0latam\0\0\0", 20) << TTeclado::latinoamerica;
        QTest::newRow("latam con variante")
            << QByteArray("evdev\0pc105\0latam\0deadtilde\0\0", 29) << TTeclado::latinoamerica;
        QTest::newRow("es") << QByteArray("evdev\0pc105\0es\0\0\0", 17) << TTeclado::espana;
        QTest::newRow("latam primero de dos")
            << QByteArray("evdev\0pc105\0latam,us\0\0\0", 23) << TTeclado::latinoamerica;
        // Only the first layout of the list counts, so latam in second place still gives Spain's,
        // which is also the answer for other layouts and for rules without a layout field.
        QTest::newRow("latam segundo") << QByteArray("evdev\0pc105\0us,latam\0\0\0", 23) << TTeclado::espana;
        QTest::newRow("us") << QByteArray("evdev\0pc105\0us\0\0\0", 17) << TTeclado::espana;
        QTest::newRow("vacío") << QByteArray() << TTeclado::espana;
        QTest::newRow("cortado") << QByteArray("evdev\0pc105", 11) << TTeclado::espana;
        QTest::newRow("sin cero final") << QByteArray("evdev\0pc105\0latam", 18) << TTeclado::latinoamerica;
    }
    void reglasDelEscritorio() {
        QFETCH(QByteArray, reglas);
        QFETCH(TTeclado, teclado);
        // The conversion copies by size, so the zero bytes between the fields reach the parser
        // intact.
        QCOMPARE(tecladoDeReglas(reglas.toStdString()), teclado);
    }

    // Every character of every drill of a layout's course has its strokes on that
    // layout's keyboard (and so, by recetasComoXkb, comes out of them).
    void cursoTecleable_data() { distribuciones_data(); }
    // A guide with no strokes means the layout can't type the character. Spaces are checked like
    // the rest, and a failure names the lesson and the character.
    void cursoTecleable() {
        QFETCH(TTeclado, teclado);
        for (int n = 1; n <= numeroLecciones; ++n)
            for (char c : ejercicioDe(n, teclado))
                QVERIFY2(
                    guiaDe(static_cast<unsigned char>(c), ' ', teclado).golpes > 0,
                    qPrintable(
                        QStringLiteral("lección %1: «%2»").arg(n).arg(cp1252::aQString(std::string(1, c)))));
    }

    // The Latin American course is Spain's but for the texts that name a key's place.
    void cursoLatinoamericano() {
        for (int n = 0; n <= numeroLecciones; ++n) {
            // Compared as a yes or no for each lesson, so an unintended difference elsewhere fails
            // just as a missing one here does. Introductions differ in 13 and 18, the drill only
            // in 18; introductions start at 0, drills at 1.
            const bool cambia = n == 13 || n == 18;
            QCOMPARE(introduccionDe(n, TTeclado::latinoamerica) != introduccionDe(n), cambia);
            QCOMPARE(introduccionDe(n, TTeclado::espana), introduccionDe(n));
            if (n >= 1)
                QCOMPARE(ejercicioDe(n, TTeclado::latinoamerica) != ejercicioDe(n), n == 18);
        }
        // The Latin American drill of lesson 18 has no · (0xB7) and yet keeps the length of
        // Spain's, so whatever stands in for a character must take up just as many bytes.
        QCOMPARE(ejercicioDe(18, TTeclado::latinoamerica).size(), ejercicioDe(18).size());
        QVERIFY(ejercicioDe(18, TTeclado::latinoamerica).find('\xB7') == std::string::npos);
        QVERIFY(cp1252::aQString(introduccionDe(13, TTeclado::latinoamerica))
                    .contains(
                        QStringLiteral("justo a la derecha de la p y se pulsa con el dedo meñique derecho")));
    }

    // Spain's rows are the key table itself, unchanged.
    void espanaEsLaTabla() {
        const auto& literal = tablaTeclas();
        const auto& derivada = tablaTeclas(TTeclado::espana);
        // Stops the test when the sizes differ, so the loop can index both tables with the same i.
        QCOMPARE(derivada.size(), literal.size());
        for (std::size_t i = 0; i < literal.size(); ++i) {
            QCOMPARE(derivada[i].codigo, literal[i].codigo);
            QVERIFY(derivada[i].celda == literal[i].celda);
            QCOMPARE(derivada[i].minuscula, literal[i].minuscula);
            QCOMPARE(derivada[i].mayuscula, literal[i].mayuscula);
            QCOMPARE(derivada[i].etiqueta, literal[i].etiqueta);
        }
    }

    // Every character the guide shows, typed with its strokes on xkb's layout and
    // composed with the locale's table, gives that character.
    void recetasComoXkb_data() { distribuciones_data(); }
    // Plays the guide's strokes as a desktop would: press the modifier, read the key's symbol,
    // feed it to the compose machine and gather the bytes that come out. Differences are collected
    // and compared at the end, so one run shows them all.
    void recetasComoXkb() {
        QFETCH(TTeclado, teclado);
        Mapa mapa(contexto.c, nombreXkb(teclado));
        QVERIFY(mapa.k);
        xkb_compose_table* tabla =
            xkb_compose_table_new_from_locale(contexto.c, "es_ES.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
        // Either locale will do, as long as its table composes the accents; the second is tried
        // only if the first has no compose table on this system.
        if (!tabla)
            tabla =
                xkb_compose_table_new_from_locale(contexto.c, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
        QVERIFY2(tabla, "sin tabla de composición");
        // Made only once the table is known to exist. A failed check inside the loop returns from
        // the method at once, and this still releases the table then.
        std::unique_ptr<xkb_compose_table, decltype(&xkb_compose_table_unref)> guardaTabla(
            tabla, xkb_compose_table_unref);
        // Turns the guide's virtual key into a key code for xkb. The space bar and Tab are
        // answered before the table of character keys is consulted; 0 means the key has no code
        // and fails the check in the loop.
        auto codigoDe = [&](quint16 vk) -> quint32 {
            if (vk == VK_SPACE)
                return espacioX11;
            if (vk == VK_TAB)
                return tabuladorX11;
            const TFisica* f = fisicaDe(static_cast<unsigned char>(vk), teclado);
            return f ? f->codigoX11 : 0;
        };
        QStringList distintos;
        int recetas = 0;
        for (int c = 1; c < 256; ++c) {
            const TGuiaTecla g = guiaDe(static_cast<unsigned char>(c), 'a', teclado);
            if (!g.golpes)
                continue;
            ++recetas;
            // Both states are new for each character, so neither a held modifier nor a
            // half-finished accent can carry over from the one before.
            xkb_state* estado = xkb_state_new(mapa.k);
            xkb_compose_state* composicion = xkb_compose_state_new(tabla, XKB_COMPOSE_STATE_NO_FLAGS);
            std::string sale;
            for (int i = 0; i < g.golpes; ++i) {
                const TGolpe& golpe = g.golpe[i];
                const quint32 mod = !golpe.conModificador             ? 0
                                    : golpe.vkModificador == VK_SHIFT ? mayusculaX11
                                                                      : altGrX11;
                const quint32 tecla = codigoDe(golpe.vk);
                QVERIFY2(tecla, qPrintable(QStringLiteral("byte %1: tecla sin código").arg(c)));
                if (mod)
                    xkb_state_update_key(estado, mod, XKB_KEY_DOWN);
                // The symbol depends on the modifiers held at this moment, so it is read after the
                // modifier goes down and before it comes up. Releasing it matters as well: for ç
                // on the Latin American layout, Alt Gr must be up before the c.
                const xkb_keysym_t s = xkb_state_key_get_one_sym(estado, tecla);
                xkb_state_update_key(estado, tecla, XKB_KEY_DOWN);
                xkb_state_update_key(estado, tecla, XKB_KEY_UP);
                if (mod)
                    xkb_state_update_key(estado, mod, XKB_KEY_UP);
                xkb_compose_state_feed(composicion, s);
                // For á the dead accent leaves the machine composing and adds nothing; the a then
                // completes it and adds the single byte 0xE1. A plain letter starts no sequence
                // and falls to the default case.
                switch (xkb_compose_state_get_status(composicion)) {
                case XKB_COMPOSE_COMPOSING: break;
                case XKB_COMPOSE_COMPOSED: {
                    char utf8[16];
                    xkb_compose_state_get_utf8(composicion, utf8, sizeof utf8);
                    sale += cp1252::deUtf8(utf8);
                    xkb_compose_state_reset(composicion);
                    break;
                }
                // Reached when no sequence is under way or the symbol broke one. In the second
                // case the accent is lost and only the last symbol is added, so the result differs
                // and the character is reported. Unlike nivelDe, this doesn't drop control
                // characters, so Tab can come through.
                default: {
                    const int b = cp1252::aByte(xkb_keysym_to_utf32(s));
                    if (b > 0)
                        sale += char(b);
                    break;
                }
                }
            }
            xkb_compose_state_unref(composicion);
            xkb_state_unref(estado);
            // The output must be exactly that one byte; nothing at all, or an extra character,
            // counts as a difference too.
            if (sale != std::string(1, char(c)))
                distintos << QStringLiteral("%1 (0x%2)")
                                 .arg(cp1252::aQString(std::string(1, char(c))))
                                 .arg(c, 2, 16);
        }
        // Keeps the test from resting on a handful of characters should the guide stop giving
        // strokes for most of them, since those without strokes are skipped above.
        QVERIFY2(recetas > 100, qPrintable(QString::number(recetas)));
        // The guide shows the accent alone as Windows types it (the dead key, then the
        // space); the desktop's compose table turns ´ and ¨ then the space into ' and ".
        QCOMPARE(distintos.join(QStringLiteral(", ")), QStringLiteral("\u00a8 (0xa8), \u00b4 (0xb4)"));
    }
};

PULSARO_TEST_NUCLEO(TestDistribuciones)
#include "test_distribuciones.moc"
