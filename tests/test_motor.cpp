// Judging drill keystrokes: verdicts, counters, the cursor, line ends, the last letter
// and the end of a drill, one row per drill typed.
#include "Comun.h"
#include "lessons/Motor.h"
#include <QCoreApplication>
#include <QtTest>

using motor::Veredicto;

namespace {
// One letter per verdict, for readable rows: b right, m wrong, f end, i ignored.
char letra(Veredicto v) {
    switch (v) {
    case Veredicto::Correcta: return 'b';
    case Veredicto::Incorrecta: return 'm';
    case Veredicto::Fin: return 'f';
    case Veredicto::Ignorada: return 'i';
    }
    return '?';
}
} // namespace

class TestMotor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // texto: the exercise text as the control hands it out; desde: posicion before the
    // first key; teclas: the keys typed; veredictos: one letter per key (see letra);
    // juzgadas: the position judged at each key; ultimas: ultimaLetra after each key,
    // starting from 'z'; aciertos, errores: the exercise's counters at the end (the
    // learner's running counters, from 100 and 50, grow by the same); posicion: at the end.
    void juzgar_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("desde");
        QTest::addColumn<QByteArray>("teclas");
        QTest::addColumn<QByteArray>("veredictos");
        QTest::addColumn<QList<int>>("juzgadas");
        QTest::addColumn<QByteArray>("ultimas");
        QTest::addColumn<int>("aciertos");
        QTest::addColumn<int>("errores");
        QTest::addColumn<int>("posicion");

        // The drill ends only at the keystroke after the last character, whatever it is;
        // a key after that moves nothing.
        QTest::newRow("todo bien") << QByteArray("asdfg asdfg\r\n") << 1 << QByteArray("asdfg asdfgza")
                                   << QByteArray("bbbbbbbbbbbfi")
                                   << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15}
                                   << QByteArray("zsdfg asdfggg") << 11 << 0 << 15;
        QTest::newRow("todo mal") << QByteArray("qwert\r\n") << 1 << QByteArray("xxxxxx")
                                  << QByteArray("mmmmmf") << QList<int>{1, 2, 3, 4, 5, 8}
                                  << QByteArray("zwertt") << 0 << 5 << 9;
        // No correction: Backspace is a wrong key and the cursor goes on.
        QTest::newRow("el retroceso no corrige")
            << QByteArray("abc\r\n") << 1 << QByteArray("x\bc") << QByteArray("mmb") << QList<int>{1, 2, 3}
            << QByteArray("zbc") << 1 << 2 << 4;
        // The CR LF between two paragraphs costs no keystroke.
        QTest::newRow("salto de línea")
            << QByteArray("ab\r\ncd\r\n") << 1 << QByteArray("abcd ") << QByteArray("bbbbf")
            << QList<int>{1, 2, 5, 6, 9} << QByteArray("zbcdd") << 4 << 0 << 10;
        QTest::newRow("mayúsculas y acentos cuentan") << QByteArray("\xE1"
                                                                    "A\r\n")
                                                      << 1 << QByteArray("aa") << QByteArray("mm")
                                                      << QList<int>{1, 2} << QByteArray("zA") << 0 << 2 << 3;
        QTest::newRow("acento y mayúscula exactos")
            << QByteArray("\xE1"
                          "A\r\n")
            << 1
            << QByteArray("\xE1"
                          "A")
            << QByteArray("bb") << QList<int>{1, 2} << QByteArray("zA") << 2 << 0 << 3;
        // ultimaLetra is not written at the first character, nor past the last.
        QTest::newRow("última letra")
            << QByteArray("ab c\r\n") << 1 << QByteArray("ab cx") << QByteArray("bbbbf")
            << QList<int>{1, 2, 3, 4, 7} << QByteArray("zb cc") << 4 << 0 << 8;
        QTest::newRow("texto vacío") << QByteArray("\r\n") << 1 << QByteArray("a") << QByteArray("f")
                                     << QList<int>{3} << QByteArray("z") << 0 << 0 << 4;
        // Just past the text the end is still to be done (its work failed at the
        // keystroke before): this key does it again.
        QTest::newRow("fin repetido") << QByteArray("ab\r\n") << 5 << QByteArray("aa") << QByteArray("fi")
                                      << QList<int>{5, 6} << QByteArray("zz") << 0 << 0 << 6;
        QTest::newRow("antes del texto") << QByteArray("ab\r\n") << 0 << QByteArray("a") << QByteArray("i")
                                         << QList<int>{0} << QByteArray("z") << 0 << 0 << 0;
    }
    void juzgar() {
        QFETCH(QByteArray, texto);
        QFETCH(int, desde);
        QFETCH(QByteArray, teclas);
        QFETCH(QByteArray, veredictos);
        QFETCH(QList<int>, juzgadas);
        QFETCH(QByteArray, ultimas);
        QFETCH(int, aciertos);
        QFETCH(int, errores);
        QFETCH(int, posicion);
        const std::string T = texto.toStdString();
        std::int32_t p = desde;
        char ultima = 'z';
        TSesion s;
        s.aciertos = 100;
        s.errores = 50;
        QByteArray dados, ultimasDadas;
        QList<int> juzgadasDadas;
        for (char tecla : teclas) {
            const motor::Juicio j = motor::juzgar(T, p, tecla, ultima, s);
            dados += letra(j.veredicto);
            juzgadasDadas << j.posicion;
            ultimasDadas += ultima;
        }
        QCOMPARE(dados, veredictos);
        QCOMPARE(juzgadasDadas, juzgadas);
        QCOMPARE(ultimasDadas, ultimas);
        QCOMPARE(s.aciertosLeccion, aciertos);
        QCOMPARE(s.erroresLeccion, errores);
        QCOMPARE(s.aciertos, 100 + aciertos);
        QCOMPARE(s.errores, 50 + errores);
        QCOMPARE(p, posicion);
    }

    // Any byte may be typed: only the one in the text is right.
    void cualquierByte_data() {
        QTest::addColumn<int>("byte");
        for (int b = 0; b < 256; ++b)
            QTest::addRow("0x%02X", b) << b;
    }
    void cualquierByte() {
        QFETCH(int, byte);
        const std::string T = "a\r\n";
        std::int32_t p = 1;
        char ultima = 0;
        TSesion s;
        const motor::Juicio j = motor::juzgar(T, p, char(byte), ultima, s);
        QCOMPARE(j.veredicto, byte == 'a' ? Veredicto::Correcta : Veredicto::Incorrecta);
        QCOMPARE(s.aciertosLeccion + s.erroresLeccion, 1);
        QCOMPARE(p, 2);
    }

    // The next keystroke's character, as the guide and the dictation ask for it.
    void siguiente_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("esperada");
        QTest::addColumn<int>("anterior");
        QTest::newRow("al empezar") << QByteArray("ab\r\n") << 1 << 1 << 0;
        QTest::newRow("la última") << QByteArray("ab\r\n") << 2 << 2 << int('a');
        QTest::newRow("en el fin de línea final") << QByteArray("ab\r\n") << 3 << 0 << int('b');
        QTest::newRow("pasado el final") << QByteArray("ab\r\n") << 5 << 0 << int('b');
        QTest::newRow("tras un corte de párrafo") << QByteArray("ab\r\ncd\r\n") << 3 << 5 << int('b');
        QTest::newRow("texto vacío") << QByteArray("\r\n") << 1 << 0 << 0;
        QTest::newRow("posición 0") << QByteArray("ab\r\n") << 0 << 0 << 0;
    }
    void siguiente() {
        QFETCH(QByteArray, texto);
        QFETCH(int, posicion);
        QFETCH(int, esperada);
        QFETCH(int, anterior);
        const std::string T = texto.toStdString();
        const std::int32_t p = motor::siguiente(T, posicion);
        QCOMPARE(int(p), esperada);
        QCOMPARE(int(static_cast<unsigned char>(motor::anteriorA(T, p ? p : posicion))), anterior);
        // What juzgar compares the key with is that character.
        if (p) {
            TSesion s;
            char ultima = 0;
            std::int32_t pos = posicion;
            QCOMPARE(motor::juzgar(T, pos, T[std::size_t(p - 1)], ultima, s).veredicto,
                     motor::Veredicto::Correcta);
        }
    }
};

PULSARO_TEST_NUCLEO(TestMotor)
#include "test_motor.moc"
