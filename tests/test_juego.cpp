// "Misiles Alfabéticos": the draws, one tick, one key, a new game, and the panel
// that shows the game.
#include "ComunVentanas.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "game/Juego.h"
#include "ventanas/game/PanelJuego.h"
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// A scripted source of draws: answers in order (0 once the script runs out) and
// remembers every n it was asked for.
struct Guion {
    // Taken from the front, one for each draw. Tests fill it after the game has been built.
    std::deque<int> respuestas;
    // Each n is the size of the range asked for, so the list shows which decisions were drawn and
    // in what order.
    QList<int> pedidos;
};

// The lambda holds its own shared_ptr, so a test can refill the script after the game was made,
// and a copied game goes on drawing from the same one.
juego::Sorteo sorteoDe(const std::shared_ptr<Guion>& g) {
    return [g](int n) {
        // Noted before the script is looked at, so draws answered with the default 0 are recorded
        // too. That default also keeps ticks quiet: a first draw of 0 means no new letter, so
        // tests without a script see just the letters they placed.
        g->pedidos << n;
        if (g->respuestas.empty())
            return 0;
        int r = g->respuestas.front();
        g->respuestas.pop_front();
        return r;
    };
}

// A game after "Nuevo Juego" whose draws come from the script.
juego::TJuego enJuego(const std::shared_ptr<Guion>& g) {
    // nuevoJuego() is needed because tick(), tecla() and dispararMisil() do nothing to the columns
    // before the first game. It asks for no draws itself, which is why letraNueva can compare the
    // whole list of requests.
    juego::TJuego j(sorteoDe(g));
    j.nuevoJuego();
    return j;
}

// Sets up the letter alone and leaves the column's missile as it was. Nothing is drawn, so the
// script is not used up.
void ponerLetra(juego::TJuego& j, int i, const char* letra, int arriba) {
    j.columna[i].letra = letra;
    j.columna[i].arribaLetra = arriba;
    j.columna[i].letraVisible = true;
}

} // namespace

// The rules are tested on juego::TJuego alone, with tick() called by hand, so no clock takes part.
// The panel tests at the end put a scripted game into TPanelJuego and check what its controls
// show. Each test builds its own game, so their order does not matter.
class TestJuego : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void azar_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("dos") << 2;
        QTest::newRow("cinco") << 5;
        QTest::newRow("veintiseis") << 26;
    }
    void azar() {
        QFETCH(int, n);
        // An empty range has to be answered before any division, since a remainder by 0 is
        // undefined in C++.
        QCOMPARE(juego::azar(0), 0);
        // Seeding twice with the same number replays the same sequence: first with rand() % n to
        // get the expected values, then through azar(). Any other call to rand() in between would
        // shift the comparison.
        std::srand(7);
        QList<int> esperado;
        for (int k = 0; k < 50; ++k)
            esperado << std::rand() % n;
        std::srand(7);
        for (int k = 0; k < 50; ++k)
            QCOMPARE(juego::azar(n), esperado[k]);
    }

    void letraAlAzar_data() {
        // The first answer picks the kind (0 digit, 1 capital, 2 small letter) and the second the
        // place within it; {1, 25} gives 'A' + 25, which is 'Z'. Each kind is tried at both ends.
        QTest::addColumn<QList<int>>("guion");
        QTest::addColumn<char>("letra");
        QTest::newRow("cifra 0") << QList<int>{0, 0} << '0';
        QTest::newRow("cifra 9") << QList<int>{0, 9} << '9';
        QTest::newRow("mayuscula A") << QList<int>{1, 0} << 'A';
        QTest::newRow("mayuscula Z") << QList<int>{1, 25} << 'Z';
        QTest::newRow("minuscula a") << QList<int>{2, 0} << 'a';
        QTest::newRow("minuscula z") << QList<int>{2, 25} << 'z';
    }
    void letraAlAzar() {
        QFETCH(QList<int>, guion);
        QFETCH(char, letra);
        auto g = std::make_shared<Guion>();
        g->respuestas.assign(guion.begin(), guion.end());
        QCOMPARE(juego::letraAlAzar(sorteoDe(g)), letra);
        const int clase = guion[0];
        // The kind is drawn from 3 and the character from 10 or 26. With a wrong range a letter
        // could be out of reach while the scripted answers still passed.
        QCOMPARE(g->pedidos, (QList<int>{3, clase == 0 ? 10 : 26}));
    }

    void letraAlAzarSoloTresClases() {
        // Uses the default source instead of a script, so this is a broad sample and not a proof
        // for every draw.
        for (int k = 0; k < 2000; ++k) {
            char c = juego::letraAlAzar();
            QVERIFY2((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'),
                     qPrintable(QString::number(int(static_cast<unsigned char>(c)))));
        }
    }

    // Step one of a tick: azar(2), then columns until a free one takes a new letter.
    void letraNueva_data() {
        QTest::addColumn<QList<int>>("visibles");
        QTest::addColumn<QList<int>>("guion");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("letra");
        // The ranges the tick has to ask for, in order; columna is -1 when no letter should
        // appear.
        QTest::addColumn<QList<int>>("pedidos");
        // The answer 0 to the draw from 2 means no letter this time, and nothing more is asked.
        QTest::newRow("sin letra nueva") << QList<int>{} << QList<int>{0} << -1 << QString() << QList<int>{2};
        // 1 says yes, 3 picks the column, 1 the capitals and 5 the letter: 'A' + 5 is "F".
        QTest::newRow("columna libre")
            << QList<int>{} << QList<int>{1, 3, 1, 5} << 3 << QStringLiteral("F") << QList<int>{2, 5, 3, 26};
        // Columns 0, 2, 4 and 2 again are refused and drawn anew until 3 is free; then 0 picks
        // digits and 7 gives "7". Hence five requests of 5 in a row.
        QTest::newRow("ocupadas se pasan") << QList<int>{0, 2, 4} << QList<int>{1, 0, 2, 4, 2, 3, 0, 7} << 3
                                           << QStringLiteral("7") << QList<int>{2, 5, 5, 5, 5, 5, 3, 10};
        // With no free column, no column may be drawn at all: drawing until a free one turned up
        // would go on for ever.
        QTest::newRow("todas visibles")
            << QList<int>{0, 1, 2, 3, 4} << QList<int>{1} << -1 << QString() << QList<int>{2};
    }
    void letraNueva() {
        QFETCH(QList<int>, visibles);
        QFETCH(QList<int>, guion);
        QFETCH(int, columna);
        QFETCH(QString, letra);
        QFETCH(QList<int>, pedidos);
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        // "#" is outside the digits and letters a draw can give, so a caption overwritten by
        // mistake would be noticed.
        for (int i : visibles)
            ponerLetra(j, i, "#", 50);
        g->respuestas.assign(guion.begin(), guion.end());
        j.tick(0);
        QCOMPARE(g->pedidos, pedidos);
        for (int i = 0; i < juego::columnas; ++i) {
            const bool nueva = i == columna;
            QCOMPARE(j.columna[i].letraVisible, nueva || visibles.contains(i));
            if (nueva) {
                QCOMPARE(QString::fromStdString(j.columna[i].letra), letra);
                QCOMPARE(j.columna[i].arribaLetra, 9); // placed at 8, then falls in the same tick
            } else if (visibles.contains(i)) {
                QCOMPARE(j.columna[i].letra, std::string("#"));
            }
        }
    }

    // The lowest matching column with its missile at rest fires; case counts.
    void tecla_data() {
        QTest::addColumn<QString>("letras"); // caption per column, '.' = hidden
        QTest::addColumn<QString>("vuelan"); // missiles in flight, by column digit
        QTest::addColumn<char>("tecla");
        QTest::addColumn<int>("columna"); // the missile launched, -1 none
        QTest::newRow("primera que coincide") << QStringLiteral(".k.k.") << QString() << 'k' << 1;
        // Column 1 matches first, but its missile is already on the way, so the key goes on to the
        // next match, column 3.
        QTest::newRow("misil en vuelo se pasa") << QStringLiteral(".k.k.") << QStringLiteral("1") << 'k' << 3;
        QTest::newRow("ambos en vuelo") << QStringLiteral(".k.k.") << QStringLiteral("13") << 'k' << -1;
        QTest::newRow("K no cae con k") << QStringLiteral("K....") << QString() << 'k' << -1;
        QTest::newRow("K con K") << QStringLiteral("K....") << QString() << 'K' << 0;
        // The hidden columns carry the caption "A" and the key is 'A', so it is being hidden, not
        // a different letter, that rules them out.
        QTest::newRow("oculta no cuenta") << QStringLiteral(".....") << QString() << 'A' << -1;
        QTest::newRow("cifra") << QStringLiteral("ab3c7") << QString() << '7' << 4;
        QTest::newRow("nada coincide") << QStringLiteral("abcde") << QString() << 'x' << -1;
    }
    void tecla() {
        QFETCH(QString, letras);
        QFETCH(QString, vuelan);
        QFETCH(char, tecla);
        QFETCH(int, columna);
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        for (int i = 0; i < juego::columnas; ++i) {
            const char c = letras[i].toLatin1();
            if (c != '.')
                ponerLetra(j, i, std::string(1, c).c_str(), 60);
            else
                j.columna[i].letra = "A"; // a hidden "A" keeps its caption
        }
        for (QChar d : vuelan) {
            // A missile in flight is a visible one; 150 puts it above the tanks, so being launched
            // again would show as a jump back to the start line.
            j.columna[d.digitValue()].misilVisible = true;
            j.columna[d.digitValue()].arribaMisil = 150;
        }
        // A full copy of the game, so that the columns not fired can be compared with their state
        // before the key.
        const juego::TJuego antes = j;
        // The return value tells whether a missile was launched, not whether some letter matched:
        // with both missiles in flight the answer is false.
        QCOMPARE(j.tecla(tecla), columna >= 0);
        for (int i = 0; i < juego::columnas; ++i) {
            if (i == columna) {
                QVERIFY(j.columna[i].misilVisible);
                QCOMPARE(j.columna[i].arribaMisil, juego::lineaTanques);
            } else {
                QCOMPARE(j.columna[i].misilVisible, antes.columna[i].misilVisible);
                QCOMPARE(j.columna[i].arribaMisil, antes.columna[i].arribaMisil);
            }
        }
    }

    // Before the first "Nuevo Juego" the columns are not the game's yet.
    void antesDelPrimerJuego() {
        auto g = std::make_shared<Guion>();
        juego::TJuego j(sorteoDe(g));
        // Visible and matching, so once a game had started this key would fire.
        ponerLetra(j, 0, "a", 50);
        QVERIFY(!j.tecla('a'));
        j.dispararMisil(0);
        QVERIFY(!j.columna[0].misilVisible);
        j.tick(0);
        QCOMPARE(j.columna[0].arribaLetra, 50);
        QVERIFY(g->pedidos.isEmpty());
        // Ending a game that has not started still shows "Game Over" but does not hide the
        // letters, unlike the end of a real game in gameOver.
        j.finJuego();
        QVERIFY(j.columna[0].letraVisible);
        QVERIFY(j.gameOverVisible);
        QVERIFY(!j.reloj);
    }

    // A letter whose bottom reaches the tanks ends the game when its column's turn
    // comes: the columns before it have moved, those after it have not.
    void gameOver_data() {
        // The position before the tick. 170 and 171 lie on either side of the limit; 180 shows
        // that a letter already past it ends the game too.
        QTest::addColumn<int>("arriba");
        QTest::addColumn<bool>("termina");
        QTest::newRow("170 sigue") << 170 << false;
        QTest::newRow("171 termina") << 171 << true;
        QTest::newRow("180 termina") << 180 << true;
    }
    void gameOver() {
        QFETCH(int, arriba);
        QFETCH(bool, termina);
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        j.puntuacion = "12";
        // Columns 0 and 4 stand before and after column 2, the one that may end the game, and
        // column 3 has a missile rising. What moved therefore shows how far the tick got.
        ponerLetra(j, 0, "a", 50);
        ponerLetra(j, 2, "b", arriba);
        ponerLetra(j, 4, "c", 60);
        j.dispararMisil(3);
        j.tick(0);
        QCOMPARE(j.columna[0].arribaLetra, 51);
        QCOMPARE(j.gameOverVisible, termina);
        QCOMPARE(j.reloj, !termina);
        QCOMPARE(j.columna[4].arribaLetra, termina ? 60 : 61);
        // A missile climbs 8 a tick, from 200 to 192. When the game ends at column 2, column 3 has
        // not had its turn and stays at 200.
        QCOMPARE(j.columna[3].arribaMisil, termina ? 200 : 192);
        QCOMPARE(j.puntuacion, std::string("12"));
        // At the end letters and missiles are hidden in every column, including those the tick did
        // not reach.
        for (const juego::TColumna& c : j.columna) {
            if (termina) {
                QVERIFY(!c.letraVisible);
                QVERIFY(!c.misilVisible);
            }
        }
    }

    void velocidadEnCadaTick() {
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        ponerLetra(j, 1, "q", 8);
        // A tick lowers the letter by the slider position plus one: 8 + 1 = 9, then 9 + 5 = 14, 14
        // + 5 = 19, 19 + 3 = 22 and 22 + 1 = 23. The position is passed on each tick, so a change
        // counts at once.
        const int posiciones[] = {0, 4, 4, 2, 0};
        const int esperado[] = {9, 14, 19, 22, 23};
        for (int k = 0; k < 5; ++k) {
            j.tick(posiciones[k]);
            QCOMPARE(j.columna[1].arribaLetra, esperado[k]);
        }
    }

    // Missile 8 up, letter 1 down per tick: contact on the ninth tick from 100/200.
    void impacto() {
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        // The score is kept as text; starting from "41" shows that a hit adds one to the number
        // instead of setting it or joining on a digit.
        j.puntuacion = "41";
        ponerLetra(j, 2, "m", 100);
        QVERIFY(j.tecla('m'));
        // After eight ticks the missile is at 200 - 64 = 136 and the letter has come down to 108,
        // still without contact.
        for (int k = 1; k <= 8; ++k) {
            j.tick(0);
            QVERIFY(j.columna[2].letraVisible);
            QCOMPARE(j.columna[2].arribaMisil, 200 - 8 * k);
        }
        j.tick(0);
        QVERIFY(!j.columna[2].letraVisible);
        QVERIFY(!j.columna[2].misilVisible);
        QCOMPARE(j.columna[2].arribaMisil, juego::lineaTanques);
        QCOMPARE(j.columna[2].arribaLetra, 108); // stopped where it was hit
        QCOMPARE(j.puntuacion, std::string("42"));
        // One more tick shows that a letter already hit neither falls on nor scores a second time.
        j.tick(0);
        QCOMPARE(j.columna[2].arribaLetra, 108);
        QCOMPARE(j.puntuacion, std::string("42"));
        QVERIFY(j.reloj);
    }

    void nuevoJuegoDuranteUnJuego() {
        auto g = std::make_shared<Guion>();
        juego::TJuego j = enJuego(g);
        j.puntuacion = "5";
        ponerLetra(j, 0, "x", 120);
        ponerLetra(j, 2, "y", 40);
        j.dispararMisil(2);
        j.columna[2].arribaMisil = 96;
        // A new game puts positions and score back but leaves letters and missiles that are
        // showing visible. So columns 0 and 2 start again from the top, and the missile caught at
        // 96 starts again from the tanks.
        j.nuevoJuego();
        QCOMPARE(j.puntuacion, std::string("0"));
        QVERIFY(j.reloj);
        QVERIFY(!j.gameOverVisible && !j.tituloVisible && !j.instruccionesVisible);
        for (int i = 0; i < juego::columnas; ++i) {
            QCOMPARE(j.columna[i].arribaLetra, juego::arribaLetra);
            QCOMPARE(j.columna[i].arribaMisil, juego::lineaTanques);
            QCOMPARE(j.columna[i].letraVisible, i == 0 || i == 2);
            QCOMPARE(j.columna[i].misilVisible, i == 2); // goes on rising from the tanks
        }
        j.tick(0);
        QCOMPARE(j.columna[2].arribaMisil, 192);
    }

    // The panel copies each tick onto its controls and keeps the clock with the game.
    void panelMuestraElJuego() {
        TVentanas v;
        // Declared before the panel so that it is destroyed after it: a Qt parent deletes the
        // children it still has, and the panel is a local object that must not be deleted that
        // way.
        QWidget ventana;
        TPanelJuego panel(v, &ventana);
        auto g = std::make_shared<Guion>();
        // Swapped in before "Nuevo Juego" is pressed, so every draw of the game comes from the
        // script.
        panel.juego = juego::TJuego(sorteoDe(g));
        panel.Button1Click();
        QVERIFY(panel.Timer1->isActive());
        QCOMPARE(panel.Timer1->interval(), 100);
        // isHidden() is used because the window is not shown here: isVisible() would be false for
        // every control, whatever the panel had done.
        QVERIFY(panel.Memo2->isHidden() && panel.Label4->isHidden() && panel.Label3->isHidden());

        // Yes to a new letter, column 3, small letters, and 'a' + 6 = "g". Slider position 2 makes
        // it fall 3, so placed at 8 it stands at 11 after the tick.
        g->respuestas = {1, 3, 2, 6}; // a "g" in column 3
        panel.TrackBar1->setValue(2);
        // Called by hand in place of the timer, so the test does not wait 100 ms a tick or depend
        // on the event loop.
        panel.Timer1Timer();
        // The controls are numbered from 1 and the columns from 0, so letra4 belongs to column 3.
        QCOMPARE(panel.letra4, panel.letraDe(3));
        QVERIFY(!panel.letra4->isHidden());
        QCOMPARE(panel.letra4->text(), QStringLiteral("g"));
        QCOMPARE(panel.letra4->pos(), QPoint(224, 11));
        QCOMPARE(panel.letra4->height(), juego::altoLetra);

        panel.teclaJuego('g');
        QCOMPARE(panel.Image6, panel.misilDe(3));
        QVERIFY(!panel.Image6->isHidden());
        // The missile shows at the tanks' line as soon as the key is handled, with no tick in
        // between.
        QCOMPARE(panel.Image6->geometry(), QRect(216, 200, 17, 17));
        // The gap from 11 to 200 closes by 11 a tick (8 up, 3 down), so contact comes within 18
        // ticks. The limit of 30 turns a missile that misses into a failed check instead of an
        // endless loop.
        for (int k = 0; k < 30 && !panel.Image6->isHidden(); ++k)
            panel.Timer1Timer();
        QVERIFY(panel.letra4->isHidden());
        QCOMPARE(panel.Label2->text(), QStringLiteral("1"));

        panel.finJuego();
        QVERIFY(!panel.Timer1->isActive());
        QVERIFY(!panel.Label3->isHidden());
        QCOMPARE(panel.Label2->text(), QStringLiteral("1"));
    }

    // "Volver a las lecciones" with no other window at hand, and the panel opened again:
    // instructions, title and last score show; "Game Over" stays behind the instructions.
    void volverYAbrirOtraVez() {
        TVentanas v;
        QWidget ventana;
        ventana.resize(540, 270);
        TPanelJuego panel(v, &ventana);
        // Really shown this time, as the test asks further down which control lies on top.
        ventana.show();
        panel.show();
        auto g = std::make_shared<Guion>();
        panel.juego = juego::TJuego(sorteoDe(g));
        panel.Button1Click();
        panel.juego.puntuacion = "7";
        // The score was changed in the game itself; this tick carries the "7" over to the label.
        panel.Timer1Timer();

        panel.Button2Click();
        QVERIFY(panel.isHidden());
        // Leaving the panel has to stop the clock, or the game would go on unseen.
        QVERIFY(!panel.Timer1->isActive());
        QVERIFY(!panel.Memo2->isHidden());

        panel.show();
        panel.mostrarTitulo();
        QVERIFY(!panel.Label4->isHidden());
        QCOMPARE(panel.Label2->text(), QStringLiteral("7"));
        QVERIFY(panel.Memo2->geometry().contains(panel.Label3->geometry()));
        // childAt() gives the topmost visible child at that point. For a QPlainTextEdit this can
        // be its inner viewport, so a descendant of Memo2 counts as Memo2.
        QWidget* encima = panel.childAt(panel.Label3->geometry().center());
        QVERIFY(encima == panel.Memo2 || panel.Memo2->isAncestorOf(encima));

        panel.Button1Click();
        QVERIFY(panel.Label3->isHidden());
        QVERIFY(panel.Memo2->isHidden());
        // The last score stays on view until a new game starts, and then goes back to 0.
        QCOMPARE(panel.Label2->text(), QStringLiteral("0"));
    }

    void dibujos() {
        TVentanas v;
        TPanelJuego panel(v, nullptr);
        const QImage tanque = panel.Image2->pixmap().toImage();
        const QImage misil = panel.Image3->pixmap().toImage();
        QCOMPARE(tanque.size(), QSize(32, 32));
        // A transparent corner, so the picture does not cover what is behind it with a square.
        QCOMPARE(qAlpha(tanque.pixel(0, 0)), 0);
        const QColor cuerpo = tanque.pixelColor(16, 24);
        // Compares the channels with each other instead of an exact colour: the body has to be
        // opaque and mainly green, and its shade can change without breaking the test.
        QVERIFY(cuerpo.alpha() == 255 && cuerpo.green() > cuerpo.red() && cuerpo.green() > cuerpo.blue());
        QCOMPARE(qAlpha(misil.pixel(0, 0)), 0);
        const QColor bala = misil.pixelColor(16, 16);
        QVERIFY(bala.alpha() == 255 && bala.blue() > bala.red() && bala.blue() > bala.green());
    }
};

PULSARO_TEST_MAIN(TestJuego)
#include "test_juego.moc"
