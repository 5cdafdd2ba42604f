// Keystroke sounds: the choice of sound per key, the embedded WAVs and the sound engine.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/SonidosDiferidos.h"
#ifdef PULSARO_CON_SONIDO
#include "app/SonidosPulse.h"
#endif
#include "core/Sonidos.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

// The WAV format fields this program cares about, read from the RIFF chunks.
struct Wav {
    // Empty means the parse found no fault. The other fields can be filled even when this is set,
    // because a wrong RIFF size is noted without stopping the walk, so tests check this first.
    QString error;
    int formato = 0, canales = 0, frecuencia = 0, bits = 0, alineacion = 0;
    qint64 bytesPorSegundo = 0;
    QByteArray datos;
    // Seconds of sound: bytes divided by block size give samples, and samples divided by the rate
    // give time. 11025 bytes in blocks of 1 at 22050 Hz last 0.5 s. With no fmt chunk both
    // divisors are still 0, and the answer is 0 instead of a division by zero.
    double duracion() const {
        return frecuencia && alineacion ? double(datos.size()) / alineacion / frecuencia : 0;
    }
};

// Checks the 12-byte header, then steps from chunk to chunk, keeping what fmt and data hold and
// passing over any other chunk. Faults are reported in error; nothing is thrown.
Wav leerWav(const QByteArray& b) {
    Wav w;
    // Neither reader checks its offset, so each call below must come after a test that the bytes
    // are there.
    auto u16 = [&](qsizetype i) { return int(qFromLittleEndian<quint16>(b.constData() + i)); };
    // Widened to 64 bits so that adding a chunk size near 4 GiB to an offset cannot wrap round and
    // slip past the bounds test.
    auto u32 = [&](qsizetype i) { return qint64(qFromLittleEndian<quint32>(b.constData() + i)); };
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        w.error = "no es RIFF/WAVE";
        return w;
    }
    // The size stored in the header leaves out the first 8 bytes: a file of 1044 bytes must carry
    // 1036.
    if (u32(4) + 8 != b.size())
        w.error = "tamaño RIFF incorrecto";
    bool hayFmt = false;
    // The loop has no step of its own because each chunk decides how far to jump. It ends when
    // fewer than 8 bytes remain, too few for another chunk header.
    for (qsizetype i = 12; i + 8 <= b.size();) {
        const QByteArray id = b.mid(i, 4);
        const qint64 tam = u32(i + 4);
        // This must come before the body is read: the size comes from the file and may point past
        // its end.
        if (i + 8 + tam > b.size()) {
            w.error = "trozo " + QString::fromLatin1(id) + " cortado";
            return w;
        }
        // The fields read below take up 16 bytes of body, starting at i + 8. A shorter fmt chunk
        // is passed over, which ends in the missing-chunk error after the loop.
        if (id == "fmt " && tam >= 16) {
            hayFmt = true;
            w.formato = u16(i + 8);
            w.canales = u16(i + 10);
            w.frecuencia = int(u32(i + 12));
            w.bytesPorSegundo = u32(i + 16);
            w.alineacion = u16(i + 20);
            w.bits = u16(i + 22);
        } else if (id == "data") {
            w.datos = b.mid(i + 8, tam);
        }
        // Chunks are padded to an even length and the pad byte is not counted in their size: a
        // chunk of 5 bytes moves the offset on by 8 + 5 + 1 = 14.
        i += 8 + tam + (tam & 1);
    }
    if (!hayFmt || w.datos.isEmpty())
        w.error = "falta fmt o data";
    return w;
}

// Largest distance from silence, as a fraction of full scale.
double pico(const Wav& w) {
    double maximo = 0;
    // Samples of 8 bits are unsigned with silence at 128, so byte 0 gives 1.0 and byte 255 gives
    // 127 / 128. Samples of 16 bits are signed around 0. Any other width leaves the peak at 0,
    // which the callers' loudness check rejects.
    if (w.bits == 8) {
        for (char c : w.datos)
            maximo = std::max(maximo, std::abs(int(uchar(c)) - 128) / 128.0);
    } else if (w.bits == 16) {
        // The bound i + 1 keeps an odd byte at the end from being read as half a sample.
        for (qsizetype i = 0; i + 1 < w.datos.size(); i += 2)
            maximo = std::max(maximo, std::abs(qFromLittleEndian<qint16>(w.datos.constData() + i)) / 32768.0);
    }
    return maximo;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, or just once
// where there is none. A row's values reach the test through QFETCH, by column name and type, so
// both sides must agree.
class PruebaSonidos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Mode 0 is silent, mode 1 gives letters their own sound and the rest a click, and mode 2
    // clicks for every key. Characters outside ASCII are written as single-byte codes, so the rows
    // do not depend on how the compiler reads a 'ñ' literal.
    void eleccion_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("caracter");
        QTest::addColumn<QString>("sonido"); // empty: no sound
        QTest::newRow("letra a") << 1 << int('a') << "A";
        QTest::newRow("letra A") << 1 << int('A') << "A";
        QTest::newRow("letra z") << 1 << int('z') << "Z";
        QTest::newRow("letra Z") << 1 << int('Z') << "Z";
        QTest::newRow("letra m") << 1 << int('m') << "M";
        QTest::newRow("letra ñ") << 1 << 0xF1 << "NX";
        QTest::newRow("letra Ñ") << 1 << 0xD1 << "NX";
        QTest::newRow("letra á") << 1 << 0xE1 << "CLIC";
        QTest::newRow("letra Á") << 1 << 0xC1 << "CLIC";
        QTest::newRow("letra ü") << 1 << 0xFC << "CLIC";
        QTest::newRow("letra 5") << 1 << int('5') << "CLIC";
        QTest::newRow("letra espacio") << 1 << int(' ') << "CLIC";
        QTest::newRow("letra retroceso") << 1 << 0x08 << "CLIC";
        QTest::newRow("letra intro") << 1 << 0x0D << "CLIC";
        // The neighbours of the letter ranges.
        QTest::newRow("letra @") << 1 << int('@') << "CLIC";
        // '@' and '[' sit just outside A to Z (0x40 and 0x5B), '`' and '{' just outside a to z
        // (0x60 and 0x7B). A range test wrong by one at any end breaks one of these rows.
        QTest::newRow("letra [") << 1 << int('[') << "CLIC";
        QTest::newRow("letra `") << 1 << int('`') << "CLIC";
        QTest::newRow("letra {") << 1 << int('{') << "CLIC";
        QTest::newRow("letra 0xFF") << 1 << 0xFF << "CLIC";
        QTest::newRow("tecla a") << 2 << int('a') << "CLIC";
        QTest::newRow("tecla ñ") << 2 << 0xF1 << "CLIC";
        QTest::newRow("tecla 5") << 2 << int('5') << "CLIC";
        QTest::newRow("tecla retroceso") << 2 << 0x08 << "CLIC";
        QTest::newRow("sin sonido a") << 0 << int('a') << "";
        QTest::newRow("sin sonido ñ") << 0 << 0xF1 << "";
        // A mode outside 0 to 2 has to be silent, not fall back to one of the known modes.
        QTest::newRow("modo 7") << 7 << int('a') << "";
        QTest::newRow("modo -1") << -1 << int('a') << "";
        QTest::newRow("modo 3") << 3 << int(' ') << "";
    }
    void eleccion() {
        QFETCH(int, modo);
        QFETCH(int, caracter);
        QFETCH(QString, sonido);
        const char* s = sonidoPara(modo, uchar(caracter));
        // A null name turns into a null QString, which compares equal to the empty one in the
        // table.
        QCOMPARE(QString::fromLatin1(s), sonido);
        // The chosen name must also lead back to itself through its index, so the choice and the
        // table of names cannot drift apart.
        if (s)
            QCOMPARE(QString::fromLatin1(nombresSonidos[indiceSonido(s)]), sonido);
    }

    // Names match whole and with their case. "N" is the one real name in the list, a prefix of
    // "NX" that must still give 13, its place counting from A = 0. Null is tested apart because
    // strcmp cannot take it.
    void nombresDesconocidos() {
        for (const char* nombre : {"", "a", "AA", "N", "NXX", "CLI", "clic", "[", "@"})
            QVERIFY2(indiceSonido(nombre) == (std::strcmp(nombre, "N") == 0 ? 13 : -1), nombre);
        QCOMPARE(indiceSonido(nullptr), -1);
    }

    // The bounds are seconds. The loop relies on the letters filling the first 26 places of
    // nombresSonidos.
    void recursos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        for (int i = 0; i < 26; ++i)
            QTest::newRow(nombresSonidos[i]) << QString::fromLatin1(nombresSonidos[i]) << 8 << 0.14 << 0.90;
        QTest::newRow("NX") << "NX" << 8 << 0.40 << 0.46;
        QTest::newRow("CLIC") << "CLIC" << 16 << 0.25 << 0.29;
    }
    void recursos() {
        QFETCH(QString, nombre);
        QFETCH(int, bits);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        QFile f(":/sounds/" + nombre + ".wav");
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray bytes = f.readAll();
        const Wav w = leerWav(bytes);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        QCOMPARE(w.formato, 1); // PCM
        QCOMPARE(w.canales, 1);
        QCOMPARE(w.frecuencia, 22050);
        QCOMPARE(w.bits, bits);
        // With one channel a block is a single sample: 1 byte at 8 bits, 2 at 16. The byte rate
        // follows from it, 22050 or 44100.
        QCOMPARE(w.alineacion, bits / 8);
        QCOMPARE(w.bytesPorSegundo, qint64(22050 * bits / 8));
        QVERIFY2(w.duracion() >= minimo && w.duracion() <= maximo, qPrintable(QString::number(w.duracion())));
        QVERIFY2(pico(w) > 0.25, "casi mudo"); // a failed recording comes out as silence
        // The longest sound allowed, 0.90 s at 8 bits, is about 19845 bytes of data, so passing
        // this limit would mean bulky extra chunks.
        QVERIFY(bytes.size() < 48 * 1024);
    }

    // The talking drill's names for each kind of character.
    void dictado_data() {
        // One character may take several names, listed in the order they are spoken and joined
        // here with spaces. An empty text means the drill has nothing to say. Codes 0x80 and 0x9F
        // stand for € and Ÿ, as in Windows-1252.
        QTest::addColumn<int>("caracter");
        QTest::addColumn<QString>("nombres");
        QTest::newRow("a") << int('a') << "A";
        QTest::newRow("A") << int('A') << "MAYUSCULA A";
        QTest::newRow("ñ") << 0xF1 << "NX";
        QTest::newRow("Ñ") << 0xD1 << "MAYUSCULA NX";
        QTest::newRow("á") << 0xE1 << "A_TILDE";
        QTest::newRow("Ú") << 0xDA << "MAYUSCULA U_TILDE";
        QTest::newRow("ü") << 0xFC << "U_DIERESIS";
        QTest::newRow("è") << 0xE8 << "E ACENTO_GRAVE";
        QTest::newRow("Â") << 0xC2 << "MAYUSCULA A CIRCUNFLEJO";
        QTest::newRow("ÿ") << 0xFF << "Y DIERESIS";
        QTest::newRow("Ÿ") << 0x9F << "MAYUSCULA Y DIERESIS";
        QTest::newRow("ç") << 0xE7 << "CE_CEDILLA";
        QTest::newRow("0") << int('0') << "CERO";
        QTest::newRow("9") << int('9') << "NUEVE";
        QTest::newRow("espacio") << int(' ') << "ESPACIO";
        QTest::newRow(",") << int(',') << "COMA";
        QTest::newRow("¿") << 0xBF << "ABRE_INTERROGACION";
        QTest::newRow("?") << int('?') << "CIERRA_INTERROGACION";
        QTest::newRow("¡") << 0xA1 << "ABRE_EXCLAMACION";
        QTest::newRow("·") << 0xB7 << "PUNTO_MEDIO";
        QTest::newRow("€") << 0x80 << "EURO";
        QTest::newRow("´") << 0xB4 << "ACENTO_AGUDO";
        QTest::newRow("tabulador") << int('\t') << "TABULADOR";
        QTest::newRow("retorno") << int('\r') << "";
        QTest::newRow("NUL") << 0 << "";
        QTest::newRow("ø") << 0xF8 << "";
    }
    void dictado() {
        QFETCH(int, caracter);
        QFETCH(QString, nombres);
        const TDictado d = dictadoPara(uchar(caracter));
        QStringList dichos;
        for (int i = 0; i < d.n; ++i)
            dichos << QString::fromLatin1(d.nombres[i]);
        QCOMPARE(dichos.join(' '), nombres);
    }

    // Every name the drill can say is a sound of the program, and every printable
    // character of the keyboard has one.
    void dictadoCompleto() {
        // The counter is an int because a uchar would wrap from 255 to 0 and the loop would never
        // end.
        for (int c = 0; c < 256; ++c) {
            const TDictado d = dictadoPara(uchar(c));
            // A name may come from either table: letters are shared with the key sounds, while
            // words such as ESPACIO have their own list.
            for (int i = 0; i < d.n; ++i)
                QVERIFY2(indiceSonido(d.nombres[i]) >= 0 || indiceDictado(d.nombres[i]) >= 0, d.nombres[i]);
        }
        for (uchar c : QByteArray("abcXYZ0123456789 ,.;:-_()/=+*&%$!?'\"@#[]{}|~`^<>"))
            if (c)
                QVERIFY2(dictadoPara(c).n > 0, qPrintable(QString(QChar(c))));
        // ESPACIO is the first dictation name, and 0 is a valid index, so callers must test for >=
        // 0. "A" belongs to the other table and is not found here.
        QCOMPARE(indiceDictado("ESPACIO"), 0);
        QCOMPARE(indiceDictado("A"), -1);
        QCOMPARE(indiceDictado(nullptr), -1);
    }

    // The names themselves: small recordings that are not silence.
    void recursosDelDictado_data() {
        QTest::addColumn<QString>("nombre");
        for (const char* n : nombresDictado)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void recursosDelDictado() {
        QFETCH(QString, nombre);
        QFile f(":/sounds/" + nombre + ".wav");
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray bytes = f.readAll();
        const Wav w = leerWav(bytes);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        QCOMPARE(w.formato, 1);
        QCOMPARE(w.canales, 1);
        QCOMPARE(w.frecuencia, 11025);
        QCOMPARE(w.bits, 8);
        // At 11025 Hz and 8 bits, 1.10 s is about 12128 bytes, which fits under the 16 KiB limit
        // below.
        QVERIFY2(w.duracion() >= 0.15 && w.duracion() <= 1.10, qPrintable(QString::number(w.duracion())));
        QVERIFY2(pico(w) > 0.25, "casi mudo");
        QVERIFY(bytes.size() < 16 * 1024);
    }

    // The engine must never fail or wait, whatever the machine offers; the test forces a
    // machine without a sound server (see main below), so it plays nothing aloud.
    void sinServidor() {
#ifndef PULSARO_CON_SONIDO
        QSKIP("compilado sin libpulse: no hay motor de sonido");
#else
        TReproductorPulse r;
        r.reproducir("A"); // before cargar(): skipped
        QElapsedTimer reloj;
        reloj.start();
        r.cargar();
        // Loading twice is deliberate: the second call must do no harm.
        r.cargar();
        for (int vuelta = 0; vuelta < 3; ++vuelta)
            for (const char* nombre : nombresSonidos)
                r.reproducir(nombre);
        r.reproducir(nullptr);
        r.reproducir("NADA");
        r.reproducir("");
        for (int c = 0; c < 256; ++c) {
            r.reproducir(sonidoPara(1, uchar(c)));
            r.dictar(dictadoPara(uchar(c)));
        }
        // The time covers both loads and every call above, but is taken before the wait below,
        // which is allowed to last.
        QVERIFY2(reloj.elapsed() < 2000, "el reproductor hace esperar");
        // The outcome of the connection arrives later, so this polls while the event loop runs
        // instead of checking once.
        QTRY_VERIFY(r.silencioso());
        QVERIFY(!r.abierto());
        r.reproducir("A"); // and after the server was found missing
        r.dictar(dictadoPara('A'));
#endif
    }

    // The program's player loads the real one only once a sound mode is on, from the
    // event loop, and only once; until then every sound is silence.
    void diferido() {
        // The counter shows how often the factory runs. The raw pointer lets the test look inside
        // the recorder after the factory has handed it over; the test does not delete it.
        int creados = 0;
        auto* grabador = new TReproductorGrabador;
        TReproductorDiferido d([&] {
            ++creados;
            return grabador;
        });
        d.reproducir("A");
        d.preparar(0);
        QCoreApplication::processEvents();
        QVERIFY(!d.cargado());
        d.preparar(2);
        QVERIFY(!d.cargado()); // not inside the command that set the mode
        // Sounds asked for before loading are dropped, not queued: neither this "B" nor the
        // earlier "A" appears in the recorder, which ends up with "C" alone.
        d.reproducir("B");
        QTRY_VERIFY(d.cargado()); // PULSE_SERVER is set below: a server may answer
        // Going from one sound mode to another once loaded must not call the factory again.
        d.preparar(1);
        QCoreApplication::processEvents();
        QCOMPARE(creados, 1);
        d.reproducir("C");
        QCOMPARE(grabador->reproducidos, std::vector<std::string>{"C"});
        d.dictar(dictadoPara('B')); // the talking drill goes to the real player too
        QCOMPARE(grabador->dictados, std::vector<std::string>{"MAYUSCULA B"});
    }

    // The module the program loads: built beside the program, it gives a working player.
    void modulo() {
#ifndef PULSARO_CON_SONIDO
        QSKIP("compilado sin libpulse: no hay módulo de sonido");
#else
        // A path with no module gives a null pointer, so the caller can carry on without sound.
        QVERIFY(TReproductorDiferido::desdeElModulo({QStringLiteral("/no/existe/pulsaro-sonido.so")}) ==
                nullptr);
        // The caller owns the player it receives, hence the unique_ptr.
        std::unique_ptr<TReproductor> r(
            TReproductorDiferido::desdeElModulo({QStringLiteral(PULSARO_MODULO_SONIDO)}));
        QVERIFY(r);
        for (const char* nombre : nombresSonidos)
            r->reproducir(nombre);
        r->reproducir(nullptr);
        // Lets the event loop run for a moment with sounds requested, before r is destroyed at the
        // end of the scope.
        QTest::qWait(50);
#endif
    }

    void grabador() {
        TReproductorGrabador g;
        // The space is a keystroke and also ends the escape: with "5" right after \xF1, the
        // compiler would take it as another hex digit.
        const std::string tecleado = "a\xF1 5Z";
        // Where char is signed, 0xF1 is negative; the cast restores the code from 0 to 255.
        for (char c : tecleado)
            g.reproducir(sonidoPara(1, uchar(c)));
        // Mode 0 chooses no sound, and the recorder must add nothing for it: the list stays at
        // five names.
        g.reproducir(sonidoPara(0, 'a'));
        QCOMPARE(g.reproducidos, (std::vector<std::string>{"A", "NX", "CLIC", "CLIC", "Z"}));
    }
};

// Points the sound engine at a socket that does not exist, so the tests see a machine
// without a sound server even where the desktop has one.
[[maybe_unused]] static const bool sinSalidaDeSonido =
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulsaro-prueba");

PULSARO_TEST_MAIN(PruebaSonidos)
#include "test_sonidos.moc"
