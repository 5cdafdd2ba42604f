// Judging drill keystrokes: counters, the cursor, line ends and the end of a drill.
#include "Comun.h"
#include "lessons/Motor.h"
#include <QCoreApplication>
#include <QtTest>

using motor::Veredicto;

class TestMotor : public QObject {
    Q_OBJECT
    struct Estado {
        std::int32_t posicion = 1;
        char ultima = 0;
        TSesion s;
        motor::Juicio teclear(const std::string& T, char c) {
            return motor::juzgar(T, posicion, c, ultima, s);
        }
    };

private Q_SLOTS:
    void todoBien() {
        const std::string T = "asdfg asdfg\r\n";
        Estado e;
        e.s.aciertos = 100;
        for (char c : std::string("asdfg asdfg"))
            QCOMPARE(e.teclear(T, c).veredicto, Veredicto::Correcta);
        QCOMPARE(e.s.aciertosLeccion, 11);
        QCOMPARE(e.s.aciertos, 111);
        QCOMPARE(e.s.erroresLeccion, 0);
        // The drill ends only at the keystroke after the last character, whatever it is.
        QCOMPARE(e.posicion, 12);
        QCOMPARE(e.teclear(T, 'z').veredicto, Veredicto::Fin);
        QCOMPARE(e.s.erroresLeccion, 0);
        QCOMPARE(e.posicion, int(T.size()) + 2);
        QCOMPARE(e.teclear(T, 'a').veredicto, Veredicto::Ignorada);
        QCOMPARE(e.s.aciertosLeccion, 11);
    }
    void todoMal() {
        const std::string T = "qwert\r\n";
        Estado e;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(e.teclear(T, 'x').veredicto, Veredicto::Incorrecta);
        QCOMPARE(e.teclear(T, 'x').veredicto, Veredicto::Fin);
        QCOMPARE(e.s.erroresLeccion, 5);
        QCOMPARE(e.s.errores, 5);
        QCOMPARE(e.s.aciertosLeccion, 0);
    }
    void retrocesoNoCorrige() {
        const std::string T = "abc\r\n";
        Estado e;
        QCOMPARE(e.teclear(T, 'x').veredicto, Veredicto::Incorrecta);
        QCOMPARE(e.teclear(T, '\b').veredicto, Veredicto::Incorrecta);
        QCOMPARE(e.posicion, 3);
        QCOMPARE(e.s.erroresLeccion, 2);
        QCOMPARE(e.teclear(T, 'c').veredicto, Veredicto::Correcta);
    }
    void saltoDeLinea() {
        // Two paragraphs: the CR LF between them costs no keystroke.
        const std::string T = "ab\r\ncd\r\n";
        Estado e;
        e.teclear(T, 'a');
        e.teclear(T, 'b');
        auto j = e.teclear(T, 'c');
        QCOMPARE(j.veredicto, Veredicto::Correcta);
        QCOMPARE(j.posicion, 5);
        QCOMPARE(e.teclear(T, 'd').veredicto, Veredicto::Correcta);
        QCOMPARE(e.teclear(T, ' ').veredicto, Veredicto::Fin);
        QCOMPARE(e.s.aciertosLeccion, 4);
    }
    void mayusculasYAcentosCuentan() {
        const std::string T = "\xE1"
                              "A\r\n";
        Estado e;
        QCOMPARE(e.teclear(T, 'a').veredicto, Veredicto::Incorrecta);
        QCOMPARE(e.teclear(T, 'a').veredicto, Veredicto::Incorrecta);
    }
    void ultimaLetra() {
        const std::string T = "ab c\r\n";
        Estado e;
        e.ultima = 'z';
        e.teclear(T, 'a');
        QCOMPARE(e.ultima, 'z'); // not written at the first character
        e.teclear(T, 'b');
        QCOMPARE(e.ultima, 'b');
        e.teclear(T, ' ');
        QCOMPARE(e.ultima, ' ');
        e.teclear(T, 'c');
        QCOMPARE(e.ultima, 'c');
        e.teclear(T, 'x'); // the end: posicion passes L, ultimaLetra stays
        QCOMPARE(e.ultima, 'c');
    }
    void textoVacio() {
        const std::string T = "\r\n";
        Estado e;
        QCOMPARE(e.teclear(T, 'a').veredicto, Veredicto::Fin);
        QCOMPARE(e.s.aciertosLeccion + e.s.erroresLeccion, 0);
    }
    void cualquierByte() {
        for (int b = 0; b < 256; ++b) {
            Estado e;
            const std::string T = "a\r\n";
            auto j = e.teclear(T, char(b));
            QCOMPARE(j.veredicto, b == 'a' ? Veredicto::Correcta : Veredicto::Incorrecta);
        }
    }
};

PULSARO_TEST_NUCLEO(TestMotor)
#include "test_motor.moc"
