// Dead keys and Compose sequences, fed as the keysyms of the key presses.
#include "Comun.h"
#include "core/Composicion.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <xkbcommon/xkbcommon-keysyms.h>

using Resultado = TComposicion::Resultado;
// Lets a list of keysyms travel inside a QVariant, which is how the test table stores the teclas
// column until QFETCH reads it back.
Q_DECLARE_METATYPE(QList<quint32>)

namespace {
// One letter per key press, for readable rows.
QChar letra(Resultado r) {
    // The switch has no default: a value outside the four named ones falls through to '?', which
    // no expected row contains, so the comparison in secuencias() fails visibly.
    switch (r) {
    case Resultado::Nada: return 'N';
    case Resultado::Componiendo: return 'P';
    case Resultado::Compuesto: return 'C';
    case Resultado::Cancelado: return 'X';
    }
    return '?';
}
} // namespace

// Each slot builds its own TComposicion, so no sequence leaks from one row to the next. What the
// slots do share is the process environment, which the constructor's search for a compose table
// depends on.
class PruebaComposicion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the environment is settled before the
    // first TComposicion is built.
    void initTestCase() {
        // A learner's own ~/.XCompose or $XCOMPOSEFILE would replace the locale's table.
        qunsetenv("XCOMPOSEFILE");
        // casa_ starts empty and lives as long as the test object, so no .XCompose can be found
        // under HOME.
        qputenv("HOME", casa_.path().toUtf8());
    }

    // Resultados: N nada, P componiendo, C compuesto, X cancelado, one per key press;
    // texto: texto() after the last key.
    void secuencias_data() {
        QTest::addColumn<QList<quint32>>("teclas");
        QTest::addColumn<QString>("resultados");
        QTest::addColumn<QString>("texto");
        // Traced: the dead acute opens a sequence (P), then a completes it (C) and texto() is "á",
        // giving "PC".
        QTest::newRow("´ a") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_a} << "PC"
                             << "á";
        QTest::newRow("´ A") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_A} << "PC"
                             << "Á";
        QTest::newRow("¨ u") << QList<quint32>{XKB_KEY_dead_diaeresis, XKB_KEY_u} << "PC"
                             << "ü";
        QTest::newRow("¨ U") << QList<quint32>{XKB_KEY_dead_diaeresis, XKB_KEY_U} << "PC"
                             << "Ü";
        QTest::newRow("` e") << QList<quint32>{XKB_KEY_dead_grave, XKB_KEY_e} << "PC"
                             << "è";
        QTest::newRow("~ n") << QList<quint32>{XKB_KEY_dead_tilde, XKB_KEY_n} << "PC"
                             << "ñ";
        // Repeating the dead key is a complete sequence too: it yields the bare accent and not a
        // cancellation.
        QTest::newRow("´ ´") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_dead_acute} << "PC"
                             << "´";
        // Shift arrives as a key press of its own between the accent and the letter. It must
        // neither advance nor cancel the sequence, so it answers P again and A still completes it.
        QTest::newRow("´ mayúsculas A")
            << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_Shift_L, XKB_KEY_A} << "PPC"
            << "Á";
        // The same modifier answers by state: N while nothing is pending, P once the diaeresis is
        // waiting for its letter.
        QTest::newRow("mayúsculas ¨ mayúsculas U")
            << QList<quint32>{XKB_KEY_Shift_R, XKB_KEY_dead_diaeresis, XKB_KEY_Shift_R, XKB_KEY_U} << "NPPC"
            << "Ü";
        QTest::newRow("´ AltGr e") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_ISO_Level3_Shift, XKB_KEY_e}
                                   << "PPC"
                                   << "é";
        // Multi_key opens a sequence as a dead key does, but two more keys are needed, hence two P
        // before the C. This row and the next put the tilde after and before the letter.
        QTest::newRow("Compose n ~") << QList<quint32>{XKB_KEY_Multi_key, XKB_KEY_n, XKB_KEY_asciitilde}
                                     << "PPC"
                                     << "ñ";
        QTest::newRow("Compose ~ N") << QList<quint32>{XKB_KEY_Multi_key, XKB_KEY_asciitilde, XKB_KEY_N}
                                     << "PPC"
                                     << "Ñ";
        QTest::newRow("Compose ' e") << QList<quint32>{XKB_KEY_Multi_key, XKB_KEY_apostrophe, XKB_KEY_e}
                                     << "PPC"
                                     << "é";
        // A key that does not combine is typed with its own text; the dead key is dropped.
        QTest::newRow("´ x") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_x} << "PX"
                             << "";
        QTest::newRow("´ 5") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_5} << "PX"
                             << "";
        QTest::newRow("Compose n x") << QList<quint32>{XKB_KEY_Multi_key, XKB_KEY_n, XKB_KEY_x} << "PPX"
                                     << "";
        // Cancelling leaves no sequence behind: the a after the rejected x is an ordinary key (N),
        // not "á".
        QTest::newRow("´ x a") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_x, XKB_KEY_a} << "PXN"
                               << "";
        // ...but a dead key that cancels starts its own sequence.
        QTest::newRow("´ ` e") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_dead_grave, XKB_KEY_e} << "PPC"
                               << "è";
        // A modifier after the end of a sequence must not repeat its answer.
        QTest::newRow("´ a mayúsculas")
            << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_a, XKB_KEY_Shift_L} << "PCN"
            << "";
        QTest::newRow("´ x mayúsculas")
            << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_x, XKB_KEY_Shift_L} << "PXN"
            << "";
        QTest::newRow("´ a b") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_a, XKB_KEY_b} << "PCN"
                               << "";
        // A finished sequence needs no call to reiniciar() before the next one; the second accent
        // starts afresh.
        QTest::newRow("´ a ´ e") << QList<quint32>{XKB_KEY_dead_acute, XKB_KEY_a, XKB_KEY_dead_acute,
                                                   XKB_KEY_e}
                                 << "PCPC"
                                 << "é";
        QTest::newRow("letras") << QList<quint32>{XKB_KEY_h, XKB_KEY_o, XKB_KEY_space, XKB_KEY_BackSpace}
                                << "NNNN"
                                << "";
        // A key that already carries ñ is not a composition: the answer is N and texto() stays
        // empty, so the character has to come from the key event itself.
        QTest::newRow("ñ de su tecla") << QList<quint32>{XKB_KEY_ntilde} << "N"
                                       << "";
        // An event without a keysym is passed through and leaves the sequence alone.
        QTest::newRow("sin keysym") << QList<quint32>{0} << "N"
                                    << "";
        // Keysym 0 answers N even while the accent is pending, unlike a modifier, which answers P.
        // The a that follows still composes.
        QTest::newRow("´ sin keysym a") << QList<quint32>{XKB_KEY_dead_acute, 0, XKB_KEY_a} << "PNC"
                                        << "á";
    }
    void secuencias() {
        QFETCH(QList<quint32>, teclas);
        QFETCH(QString, resultados);
        QFETCH(QString, texto);
        TComposicion c("es_ES.UTF-8");
        // Without a compose table every key would answer N, so this stops the row early with a
        // clearer failure than a mismatch of letters.
        QVERIFY(c.disponible());
        QString obtenidos;
        for (quint32 k : teclas) {
            obtenidos += letra(c.alimentar(k));
            // Checked after each key: texto() holds something exactly when that key answered C. In
            // "´ a b" it is "á" after the a and must be empty again after the b.
            QCOMPARE(c.texto().isEmpty(), obtenidos.back() != 'C');
        }
        // Comparing whole strings also checks the number of answers, and a failure prints the
        // complete run of letters.
        QCOMPARE(obtenidos, resultados);
        QCOMPARE(c.texto(), texto);
    }

    // Covers both uses of reiniciar(): dropping a pending accent, so that the a is ordinary, and
    // clearing the text of a finished sequence. Between the two, the object must still compose
    // normally.
    void reiniciar() {
        TComposicion c("es_ES.UTF-8");
        QCOMPARE(c.alimentar(XKB_KEY_dead_acute), Resultado::Componiendo);
        c.reiniciar();
        QCOMPARE(c.alimentar(XKB_KEY_a), Resultado::Nada);
        QCOMPARE(c.alimentar(XKB_KEY_dead_acute), Resultado::Componiendo);
        QCOMPARE(c.alimentar(XKB_KEY_o), Resultado::Compuesto);
        QCOMPARE(c.texto(), QString("ó"));
        c.reiniciar();
        QCOMPARE(c.texto(), QString());
    }

    void locales_data() {
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QString>("usado");
        QTest::newRow("del usuario") << ""
                                     << "es_ES.UTF-8"; // the tests run in es_ES.UTF-8
        QTest::newRow("explícito") << "en_US.UTF-8"
                                   << "en_US.UTF-8";
        // A locale with no compose table falls back to the user's own one, and localeEnUso()
        // reports the locale really used, not the one requested.
        QTest::newRow("sin tabla") << "xx_XX.NADA"
                                   << "es_ES.UTF-8";
        QTest::newRow("nombre raro") << "../../etc/passwd"
                                     << "es_ES.UTF-8";
    }
    void locales() {
        QFETCH(QString, pedido);
        QFETCH(QString, usado);
        const QByteArray nombre = pedido.toUtf8();
        // An empty pedido stands for a null pointer, the request for the user's locale. nombre is
        // a named variable so that the bytes behind constData() outlive the constructor call.
        TComposicion c(pedido.isEmpty() ? nullptr : nombre.constData());
        QCOMPARE(QString::fromStdString(c.localeEnUso()), usado);
        // Composing é shows that the table behind the reported locale works, after a fallback as
        // well.
        QCOMPARE(c.alimentar(XKB_KEY_dead_acute), Resultado::Componiendo);
        QCOMPARE(c.alimentar(XKB_KEY_e), Resultado::Compuesto);
        QCOMPARE(c.texto(), QString("é"));
    }

    // A system without compose tables: every key is an ordinary key.
    void sinTablas() {
        QTemporaryDir vacia;
        const QByteArray antes = qgetenv("XLOCALEDIR");
        // libxkbcommon looks for the compose tables under XLOCALEDIR, so an empty folder there
        // imitates a system that has none.
        qputenv("XLOCALEDIR", vacia.path().toUtf8());
        TComposicion c;
        // Restored before the first check, because a failing QVERIFY or QCOMPARE returns at once
        // and would leave the variable changed for later slots. isNull() tells an unset variable
        // from one set to an empty string.
        if (antes.isNull())
            qunsetenv("XLOCALEDIR");
        else
            qputenv("XLOCALEDIR", antes);
        QVERIFY(!c.disponible());
        QCOMPARE(QString::fromStdString(c.localeEnUso()), QString());
        QCOMPARE(c.alimentar(XKB_KEY_dead_acute), Resultado::Nada);
        QCOMPARE(c.alimentar(XKB_KEY_a), Resultado::Nada);
        QCOMPARE(c.texto(), QString());
        // Resetting must also be possible when there is no table; reaching the end of the slot is
        // the check.
        c.reiniciar();
    }

private:
    QTemporaryDir casa_;
};

PULSARO_TEST_NUCLEO(PruebaComposicion)
#include "test_composicion.moc"
