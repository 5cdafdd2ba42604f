// Practice files: how lines are joined, cut and stopped, and which files are refused.
#include "Comun.h"
#include "core/Codec.h"
#include "lessons/Archivo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Checks how practice text is joined, decoded and refused. Joining is tested on strings in memory
// through unirLineas; the other tests put real entries in one temporary folder and read them with
// leer, which returns the joined text or no value plus a reason. The folder is shared by all rows
// and goes away with the test object, so rows either rewrite the same file or use a name of their
// own.
class TestArchivo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The file is closed when f goes out of scope, so the bytes are on hand before the caller
    // reads the path. WriteOnly truncates, which lets successive rows reuse one name without
    // remains of a longer earlier text.
    QString escribir(const QString& nombre, const QByteArray& datos) {
        QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return ruta;
    }

private Q_SLOTS:
    void unir_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QByteArray>("principio");
        QTest::addColumn<QByteArray>("final");
        QByteArray ochenta(80, 'x');
        QByteArray lineas;
        for (int i = 0; i < 200; ++i)
            lineas += ochenta + "\r\n";
        // Each line break becomes one space and the end of the text adds another: "ab", space,
        // "cd", space, space makes 7.
        QTest::newRow("dos lineas con CR LF")
            << QByteArray("ab\r\ncd\r\n") << 7 << QByteArray("ab cd") << QByteArray("cd  ");
        QTest::newRow("sin fin de linea")
            << QByteArray("ab\r\ncd") << 6 << QByteArray("ab cd") << QByteArray("cd ");
        QTest::newRow("LF solo") << QByteArray("ab\ncd\n") << 7 << QByteArray("ab cd") << QByteArray("cd  ");
        QTest::newRow("linea vacia") << QByteArray("ab\n\ncd") << 7 << QByteArray("ab  cd")
                                     << QByteArray("cd ");
        QTest::newRow("archivo vacio") << QByteArray() << 1 << QByteArray(" ") << QByteArray(" ");
        // Each line counts 80 characters plus a space. After 123 lines there are 9963, the 124th
        // brings 10044, and joining stops there without the extra final space.
        QTest::newRow("corta tras la linea 124") << lineas << 10044 << ochenta + " " << ochenta + " ";
        // A line over 499 characters is cut to 499, gets its space, and ends the text: "zz" is
        // lost. The next row shows that exactly 499 still fits and joining goes on, 499 + 1 + 2 +
        // 1 = 503.
        QTest::newRow("primera linea de 600") << QByteArray(600, 'y') + "\nzz\n"
                                              << 500 << QByteArray(499, 'y') << QByteArray("y ");
        QTest::newRow("linea de 499 entera")
            << QByteArray(499, 'y') + "\nzz" << 503 << QByteArray(499, 'y') + " zz" << QByteArray(" zz ");
        QTest::newRow("CR suelto se queda")
            << QByteArray("a\rb\n") << 5 << QByteArray("a\rb ") << QByteArray("b  ");
        // The explicit size is needed because QByteArray would otherwise end the literal at the
        // NUL.
        QTest::newRow("NUL se queda")
            << QByteArray("a\0b", 3) << 4 << QByteArray("a\0b", 3) << QByteArray("b ");
    }
    void unir() {
        QFETCH(QByteArray, contenido);
        QFETCH(int, longitud);
        QFETCH(QByteArray, principio);
        QFETCH(QByteArray, final);
        std::string t = archivo::unirLineas(std::string(contenido.constData(), size_t(contenido.size())));
        QCOMPARE(int(t.size()), longitud);
        QByteArray b(t.data(), int(t.size()));
        QVERIFY2(b.startsWith(principio), b.left(40).constData());
        QVERIFY2(b.endsWith(final), b.right(40).constData());
    }

    void codificacion_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("utf8 con eñe") << QByteArray("ni\xC3\xB1o\n") << QByteArray("ni\xF1o  ");
        // The literal is split because a hex escape swallows every hex digit after it: \xBF
        // followed directly by the c of "canci" would be read as \xBFc.
        QTest::newRow("utf8 con BOM") << QByteArray("\xEF\xBB\xBF"
                                                    "canci\xC3\xB3n")
                                      << QByteArray("canci\xF3n ");
        // A lone F1 followed by "o" is not valid UTF-8, so the bytes are kept as cp1252.
        QTest::newRow("cp1252") << QByteArray("ni\xF1o\n") << QByteArray("ni\xF1o  ");
        QTest::newRow("ascii") << QByteArray("hola") << QByteArray("hola ");
        QTest::newRow("utf8 fuera de cp1252") << QByteArray("a\xD0\xB6"
                                                            "b")
                                              << QByteArray("a?b ");
        // What Windows Notepad saves as "Unicode", and its big-endian form.
        QTest::newRow("utf16 LE con BOM")
            << QByteArray("\xFF\xFEH\0o\0l\0a\0\r\0\n\0\xF1\0", 16) << QByteArray("Hola \xF1 ");
        QTest::newRow("utf16 BE con BOM")
            << QByteArray("\xFE\xFF\0H\0o\0l\0a\0\n\0\xF1", 14) << QByteArray("Hola \xF1 ");
        // The 9 bytes are the mark, "a", U+0436, "b" and half a unit. The character with no cp1252
        // code becomes one "?", and the odd last byte is dropped.
        QTest::newRow("utf16 fuera de cp1252 y cortado") << QByteArray("\xFF\xFE"
                                                                       "a\0\x36\x04"
                                                                       "b\0c",
                                                                       9)
                                                         << QByteArray("a?b ");
        // D800 is a high surrogate that needs a low one after it. Here "b" follows, so only the
        // surrogate turns into "?" and "b" survives.
        QTest::newRow("utf16 sustituto suelto") << QByteArray("\xFF\xFE"
                                                              "a\0\x00\xD8"
                                                              "b\0",
                                                              8)
                                                << QByteArray("a?b ");
        QTest::newRow("solo la marca") << QByteArray("\xFF\xFE") << QByteArray(" ");
    }
    void codificacion() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, esperado);
        auto t = archivo::leer(escribir(QStringLiteral("c.txt"), bytes));
        QVERIFY(t.has_value());
        QCOMPARE(QByteArray(t->data(), int(t->size())), esperado);
    }

    // Characters no key types are counted, with the line of the first; the reading
    // itself is byte for byte as before.
    void intecleables_data() {
        // Lines count from 1; 0 goes with a count of 0.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<int>("linea");
        QTest::newRow("texto normal") << QByteArray("hola\r\nadi\xF3s\r\n") << 0 << 0;
        QTest::newRow("nulos") << QByteArray("uno\ndos\0tres\0\n", 14) << 2 << 2;
        QTest::newRow("escape") << QByteArray("a\nb\nc\x1B[0m\n") << 1 << 3;
        QTest::newRow("solo CR") << QByteArray("uno\rdos\rtres") << 2 << 1;
        QTest::newRow("tabulador y DEL") << QByteArray("\tx\x7F") << 2 << 1;
        QTest::newRow("bytes sin carácter en cp1252") << QByteArray("\n\x81\x8D\x8F\x90\x9D") << 5 << 2;
        QTest::newRow("utf16 sin marca") << QByteArray("H\0o\0\n\0", 6) << 3 << 1;
        // The first line is cut at 499 and ends the exercise, so the NUL on the second line never
        // reaches the learner and is not counted.
        QTest::newRow("fuera del ejercicio") << QByteArray(600, 'a') + QByteArray("\n\0", 2) << 0 << 0;
    }
    void intecleables() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cuantos);
        QFETCH(int, linea);
        archivo::TIntecleables raros;
        const auto t = archivo::leer(escribir(QStringLiteral("r.txt"), bytes), nullptr, &raros);
        QVERIFY(t);
        // Asking for the count must not alter the text, so the result is compared with plain
        // conversion and joining of the same bytes.
        QCOMPARE(*t, archivo::unirLineas(archivo::comoCp1252(bytes)));
        QCOMPARE(raros.cuantos, cuantos);
        QCOMPARE(raros.primeraLinea, linea);
        const QString aviso = archivo::avisoIntecleables(QStringLiteral("r.txt"), raros);
        QCOMPARE(aviso.isEmpty(), cuantos == 0);
        // The wording checked here is the plural, so a count of 1 is only required to give some
        // notice.
        if (cuantos > 1)
            QVERIFY2(aviso.contains(QStringLiteral("%1 caracteres que no se pueden teclear").arg(cuantos)) &&
                         aviso.contains(QStringLiteral("línea %1").arg(linea)),
                     qPrintable(aviso));
    }

    // Refused with a Spanish reason, and at once: a named pipe nobody writes to must
    // not stop the program.
    void ilegibles_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no existe") << "no existe"
                                   << "no existe";
        QTest::newRow("carpeta") << "carpeta"
                                 << "carpeta";
        QTest::newRow("tubería con nombre") << "fifo"
                                            << "tubería";
        QTest::newRow("socket") << "socket"
                                << "socket";
        QTest::newRow("dispositivo") << "dispositivo"
                                     << "dispositivo";
        QTest::newRow("sin permiso") << "sin permiso"
                                     << "permiso";
        QTest::newRow("ruta vacía") << "vacía"
                                    << "";
    }
    void ilegibles() {
        QFETCH(QString, clase);
        QFETCH(QString, motivo);
        QString ruta = dir.filePath(clase);
        // The POSIX calls below need the path as native bytes. This copy keeps the path inside the
        // temporary folder even when a branch changes ruta.
        const QByteArray r8 = QFile::encodeName(ruta);
        int sock = -1;
        if (clase == "carpeta") {
            QVERIFY(QDir(dir.path()).mkdir(clase));
        } else if (clase == "fifo") {
            QVERIFY(::mkfifo(r8.constData(), 0600) == 0);
        } else if (clase == "socket") {
            sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un dir{};
            dir.sun_family = AF_UNIX;
            // The strict comparison leaves at least one zero byte after the copied path, since the
            // struct starts zeroed and memcpy brings no terminator.
            QVERIFY(std::size_t(r8.size()) < sizeof dir.sun_path);
            std::memcpy(dir.sun_path, r8.constData(), std::size_t(r8.size()));
            QVERIFY(::bind(sock, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0);
        } else if (clase == "dispositivo") {
            // This device opens and reads without error but has no end, so reading until end of
            // file would never finish.
            ruta = QStringLiteral("/dev/zero");
        } else if (clase == "sin permiso") {
            // Root ignores the permission bits, so the file would be read and the row would prove
            // nothing.
            if (::geteuid() == 0)
                QSKIP("el administrador lee cualquier archivo");
            ruta = escribir(clase, "texto");
            QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0) == 0);
        } else if (clase == "vacía") {
            ruta.clear();
        }
        QString dicho;
        // Reading on another thread lets a hang be timed. The future's destructor waits for that
        // thread, so ruta and dicho, captured by reference and declared earlier, outlive it.
        auto lectura = std::async(std::launch::async, [&] { return archivo::leer(ruta, &dicho); });
        if (lectura.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A reader blocked opening the pipe wakes when a writer opens it, and the close gives
            // it end of file. Without this, leaving through QFAIL would block in the future's
            // destructor.
            const int fd = ::open(r8.constData(), O_WRONLY); // lets it go, to fail cleanly
            ::close(fd);
            QFAIL("la lectura se ha quedado esperando");
        }
        // The thread is done once get() returns, so dicho can be read afterwards without a race.
        QVERIFY(!lectura.get().has_value());
        QVERIFY2(dicho.contains(motivo), qPrintable(dicho));
        if (sock >= 0)
            ::close(sock);
    }

    // A link to a text file is read as the file.
    void enlace() {
        const QString destino = escribir(QStringLiteral("destino.txt"), "hola");
        const QString enlace = dir.filePath(QStringLiteral("enlace.txt"));
        QVERIFY(QFile::link(destino, enlace));
        // What counts is the kind of the target: a check on the link itself would refuse it.
        const auto t = archivo::leer(enlace);
        QVERIFY(t.has_value());
        QCOMPARE(*t, std::string("hola "));
    }
};

PULSARO_TEST_NUCLEO(TestArchivo)
#include "test_archivo.moc"
