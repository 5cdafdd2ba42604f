// The learner store on a real SQLite file: value encodings, the registry's exact
// failure messages, case-insensitive paths, damaged and foreign files, file modes,
// concurrent writers, and writes that survive a killed process.
#include "Comun.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second, plain connection to the file, to look at and damage what the store wrote.
class Crudo {
public:
    explicit Crudo(const QString& archivo) {
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Crudo() { sqlite3_close_v2(db); }
    QByteArray uno(const char* sql, const QByteArray& param = QByteArray()) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (!param.isNull())
            sqlite3_bind_text(s, 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
        QByteArray r;
        if (sqlite3_step(s) == SQLITE_ROW)
            r = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        return r;
    }
    // Puts a value of any type and content into the key `clave` (path's last name).
    void poner(const char* claveMin, const QByteArray& nombre, int tipo, const QByteArray& datos) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO valor(clave, nombre, nombre_min, tipo, datos) "
                           "VALUES((SELECT id FROM clave WHERE nombre_min = ?1), ?2, ?2, ?3, ?4)",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, claveMin, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, tipo);
        sqlite3_bind_blob(s, 4, datos.constData(), int(datos.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    sqlite3* db = nullptr;
};

QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modo(const QString& ruta) {
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString mensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TestRegistro : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    int cuenta = 0;
    QString nuevo() { return tmp.filePath(QStringLiteral("almacen%1.sqlite3").arg(++cuenta)); }

private Q_SLOTS:
    void codificacion_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<double>("numero");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("real 0.5") << "real" << 0.5 << QByteArray() << 3
                                  << QByteArray::fromHex("000000000000E03F");
        QTest::newRow("real 7.5") << "real" << 7.5 << QByteArray() << 3
                                  << QByteArray::fromHex("0000000000001E40");
        QTest::newRow("entero 12") << "entero" << 12.0 << QByteArray() << 4
                                   << QByteArray::fromHex("0C000000");
        QTest::newRow("entero -2") << "entero" << -2.0 << QByteArray() << 4
                                   << QByteArray::fromHex("FEFFFFFF");
        QTest::newRow("color azul") << "color" << double(0x00FF0000) << QByteArray() << 3
                                    << QByteArray::fromHex("0000FF00");
        QTest::newRow("color rojo") << "color" << double(0x000000FF) << QByteArray() << 3
                                    << QByteArray::fromHex("FF000000");
        QTest::newRow("cadena con eñe") << "cadena" << 0.0 << QByteArray("ni\xF1o") << 1
                                        << QByteArray("ni\xF1o", 4) + QByteArray(1, '\0');
        QTest::newRow("cadena vacía") << "cadena" << 0.0 << QByteArray("") << 1 << QByteArray(1, '\0');
    }
    void codificacion() {
        QFETCH(QString, clase);
        QFETCH(double, numero);
        QFETCH(QByteArray, texto);
        QFETCH(int, tipo);
        QFETCH(QByteArray, bytes);
        const QString archivo = nuevo();
        TRegistry r(archivo);
        QVERIFY(r.OpenKey("SOFTWARE\\Prueba", true));
        const std::string nombre = cp("tamaño");
        if (clase == "real") {
            r.WriteFloat(nombre, numero);
            QCOMPARE(r.ReadFloat(nombre), numero);
        } else if (clase == "entero") {
            r.WriteInteger(nombre, std::int32_t(numero));
            QCOMPARE(r.ReadInteger(nombre), std::int32_t(numero));
        } else if (clase == "color") {
            const std::uint32_t c = std::uint32_t(numero);
            const unsigned char b[4] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0};
            r.WriteBinaryData(nombre, b, 4);
            unsigned char l[4] = {};
            QCOMPARE(r.ReadBinaryData(nombre, l, 4), 4);
            QCOMPARE(QByteArray(reinterpret_cast<char*>(l), 4), bytes);
        } else {
            r.WriteString(nombre, texto.toStdString());
            QCOMPARE(QByteArray::fromStdString(r.ReadString(nombre)), texto);
        }
        Crudo c(archivo);
        // The name is kept readable (UTF-8); the data exactly as the registry holds it.
        QCOMPARE(c.uno("SELECT CAST(tipo AS TEXT) FROM valor WHERE nombre = ?1", "tamaño"),
                 QByteArray::number(tipo));
        QCOMPARE(c.uno("SELECT datos FROM valor WHERE nombre = ?1", "tamaño"), bytes);
    }

    // What each read gives for an absent or damaged value: the registry's own messages.
    void lecturaDanada_data() {
        QTest::addColumn<QString>("lectura");
        QTest::addColumn<int>("tipo"); // -1: the value is absent
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("mensaje");
        const QByteArray cuatro = QByteArray::fromHex("01000000");
        const QByteArray ocho = QByteArray::fromHex("000000000000E03F");
        QTest::newRow("entero ausente")
            << "entero" << -1 << QByteArray() << "Failed to get data for 'puntuacion'";
        QTest::newRow("entero largo") << "entero" << 3 << ocho << "Failed to get data for 'puntuacion'";
        QTest::newRow("entero binario") << "entero" << 3 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("entero corto")
            << "entero" << 4 << QByteArray("\x01\x00", 2) << "Invalid data type for 'puntuacion'";
        QTest::newRow("real ausente")
            << "real" << -1 << QByteArray() << "Failed to get data for 'puntuacion'";
        QTest::newRow("real de 4 bytes") << "real" << 3 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("real de 9 bytes") << "real" << 3 << ocho + "x"
                                         << "Failed to get data for 'puntuacion'";
        QTest::newRow("real entero") << "real" << 4 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("real cadena larga")
            << "real" << 1 << QByteArray("abcdefghij", 11) << "Failed to get data for 'puntuacion'";
        QTest::newRow("cadena entera") << "cadena" << 4 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("binario cadena")
            << "binario" << 1 << QByteArray("ab", 3) << "Invalid data type for 'puntuacion'";
        QTest::newRow("binario entero") << "binario" << 4 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("binario largo")
            << "binario" << 3 << QByteArray("12345") << "Invalid data type for 'puntuacion'";
    }
    void lecturaDanada() {
        QFETCH(QString, lectura);
        QFETCH(int, tipo);
        QFETCH(QByteArray, datos);
        QFETCH(QString, mensaje);
        const QString archivo = nuevo();
        TRegistry r(archivo);
        QVERIFY(r.OpenKey("SOFTWARE\\Prueba", true));
        if (tipo >= 0) {
            Crudo c(archivo);
            c.poner("prueba", "puntuacion", tipo, datos);
        }
        QCOMPARE(mensajeDe([&] {
                     unsigned char b[4];
                     if (lectura == "entero")
                         r.ReadInteger("puntuacion");
                     else if (lectura == "real")
                         r.ReadFloat("puntuacion");
                     else if (lectura == "cadena")
                         r.ReadString("puntuacion");
                     else
                         r.ReadBinaryData("puntuacion", b, 4);
                 }),
                 mensaje);
    }

    void lecturasQueNoFallan() {
        TRegistry r(nuevo());
        QVERIFY(r.OpenKey("SOFTWARE\\Prueba", true));
        QCOMPARE(r.ReadString("clave"), std::string()); // absent string: empty text
        unsigned char b[4] = {9, 9, 9, 9};
        QCOMPARE(r.ReadBinaryData("color bien", b, 4), 0); // absent: buffer untouched
        QCOMPARE(b[0], 9);
        r.WriteBinaryData("corto", "\x07", 1);
        QCOMPARE(r.ReadBinaryData("corto", b, 4), 1);
        QCOMPARE(b[0], 7);
        QCOMPARE(b[1], 9);
        // The message names the value in UTF-8 whatever it holds.
        QCOMPARE(mensajeDe([&] { r.ReadInteger(cp("tamaño")); }),
                 QStringLiteral("Failed to get data for 'tamaño'"));
        r.WriteInteger("Leccion", 3); // value names ignore case too
        QCOMPARE(r.ReadInteger("LECCION"), 3);
        r.WriteInteger("leccion", 4);
        QCOMPARE(r.GetValueNames(), (std::vector<std::string>{"corto", "leccion"}));
    }

    void rutas_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("existe");
        QTest::newRow("igual") << "SOFTWARE\\Tavelko\\Pulsaro\\Alumno" << true;
        QTest::newRow("mayúsculas") << "SOFTWARE\\Tavelko\\Pulsaro\\ALUMNO" << true;
        QTest::newRow("minúsculas") << "software\\tavelko\\pulsaro\\alumno" << true;
        QTest::newRow("separador final") << "SOFTWARE\\Tavelko\\Pulsaro\\alumno\\" << true;
        QTest::newRow("separador inicial") << "\\SOFTWARE\\Tavelko\\Pulsaro\\alumno" << true;
        QTest::newRow("segmento vacío") << "SOFTWARE\\\\Tavelko\\Pulsaro\\alumno" << true;
        QTest::newRow("eñe mayúscula") << "SOFTWARE\\Tavelko\\Pulsaro\\ÑANDÚ" << true;
        QTest::newRow("eñe minúscula") << "SOFTWARE\\Tavelko\\Pulsaro\\ñandú" << true;
        QTest::newRow("sin acento no es igual") << "SOFTWARE\\Tavelko\\Pulsaro\\nandu" << false;
        QTest::newRow("otro") << "SOFTWARE\\Tavelko\\Pulsaro\\otro" << false;
        QTest::newRow("más hondo") << "SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3" << false;
    }
    void rutas() {
        QFETCH(QString, ruta);
        QFETCH(bool, existe);
        const QString archivo = nuevo();
        TRegistry r(archivo);
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\Alumno", true));
        r.CloseKey();
        QVERIFY(r.OpenKey(cp("SOFTWARE\\Tavelko\\Pulsaro\\Ñandú"), true));
        r.CloseKey();
        Crudo c(archivo);
        const QByteArray antes = c.uno("SELECT CAST(count(*) AS TEXT) FROM clave");
        const std::string r8 = cp1252::deQString(ruta);
        QCOMPARE(r.OpenKey(r8, false), existe);
        r.CloseKey();
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko", false));
        QCOMPARE(r.KeyExists(cp1252::deQString(ruta.mid(ruta.indexOf("Pulsaro", 0, Qt::CaseInsensitive)))),
                 existe);
        r.CloseKey();
        QCOMPARE(c.uno("SELECT CAST(count(*) AS TEXT) FROM clave"), antes); // no open created anything
        QCOMPARE(antes, QByteArray("5"));
        // Names are kept as first written, readable in the file.
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", false));
        QCOMPARE(r.GetKeyNames(), (std::vector<std::string>{"Alumno", cp("Ñandú")}));
    }

    // Relative paths start at the current key; after CloseKey, at the root again.
    void claveActual() {
        TRegistry r(nuevo());
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true));
        QVERIFY(r.OpenKey("alumno", true));
        r.WriteInteger("leccion", 5);
        QVERIFY(!r.OpenKey("nada", false)); // a failed open keeps the current key
        QCOMPARE(r.ReadInteger("leccion"), 5);
        r.CloseKey();
        QVERIFY(!r.KeyExists("alumno"));
        QVERIFY(r.KeyExists("SOFTWARE\\Tavelko\\Pulsaro\\alumno"));
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno", false));
        QCOMPARE(r.ReadInteger("leccion"), 5);
    }

    // A file that is not a store of ours: a Spanish message, and the file is left as it was.
    void archivoAjeno_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("frase");
        QTest::newRow("texto") << "texto"
                               << "no es una base de datos";
        QTest::newRow("otra base de datos") << "ajena"
                                            << "otro programa";
        QTest::newRow("versión más nueva") << "nueva"
                                           << "versión más nueva";
        QTest::newRow("tablas dañadas") << "sin tablas"
                                        << "dañado";
        QTest::newRow("versión negativa") << "negativa"
                                          << "otro programa";
        QTest::newRow("un byte") << "un byte"
                                 << "no es una base de datos";
        QTest::newRow("cabecera sin página") << "cabecera"
                                             << "no es una base de datos";
    }
    void archivoAjeno() {
        QFETCH(QString, clase);
        QFETCH(QString, frase);
        const QString archivo = nuevo();
        if (clase == "texto" || clase == "un byte" || clase == "cabecera") {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray basura;
            for (int i = 0; i < 300; ++i)
                basura += "Esto no es una base de datos, sino las notas del alumno.\n";
            if (clase == "un byte")
                basura = "\n";
            else if (clase == "cabecera")
                basura = QByteArray("SQLite format 3", 16) + "corto";
            f.write(basura);
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(archivo).constData(), &db);
            if (clase == "ajena")
                sqlite3_exec(db, "CREATE TABLE notas(x)", nullptr, nullptr, nullptr);
            else if (clase == "nueva")
                sqlite3_exec(db, "CREATE TABLE clave(x); PRAGMA user_version = 9", nullptr, nullptr, nullptr);
            else if (clase == "negativa")
                sqlite3_exec(db, "PRAGMA user_version = -3", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(db, "CREATE TABLE clave(id, padre); PRAGMA user_version = 1", nullptr, nullptr,
                             nullptr);
            sqlite3_close(db);
        }
        const QByteArray antes = leerArchivo(archivo);
        QVERIFY(!antes.isEmpty());
        QVERIFY(::chmod(QFile::encodeName(archivo).constData(), 0644) == 0);
        for (int vez = 0; vez < 2; ++vez) { // a second try fails the same way
            TRegistry r(archivo);
            const QString m = mensajeDe([&] { r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true); });
            QVERIFY2(m.contains(frase), qPrintable(m));
            QVERIFY2(m.contains(archivo), qPrintable(m));
            QVERIFY(m.contains(QStringLiteral("No se ha modificado")));
        }
        QCOMPARE(leerArchivo(archivo), antes);
        QCOMPARE(modo(archivo), 0644); // a file that is not ours keeps its mode too
        QVERIFY(!QFile::exists(archivo + "-wal"));
    }

    // A symbolic link at the store's place is never followed: whatever it points at
    // keeps its contents and its mode, and nothing is made where it points.
    void enlace_data() {
        QTest::addColumn<QString>("destino");
        QTest::newRow("a un archivo ajeno") << "ajeno";
        QTest::newRow("a un almacén") << "almacén";
        QTest::newRow("a nada") << "nada";
    }
    void enlace() {
        QFETCH(QString, destino);
        const QString archivo = nuevo();
        const QString otro = nuevo();
        if (destino == "ajeno") {
            QFile f(otro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("root:x:0:0:root:/root:/bin/bash\n");
        } else if (destino == "almacén") {
            QCOMPARE(QProcess::execute(ESCRITOR_ALMACEN, {otro, "previo", "1"}), 0);
        }
        if (destino != "nada")
            QVERIFY(::chmod(QFile::encodeName(otro).constData(), 0644) == 0);
        QVERIFY(QFile::link(otro, archivo));
        const QByteArray antes = leerArchivo(otro);
        TRegistry r(archivo);
        const QString m = mensajeDe([&] { r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true); });
        QVERIFY2(m.contains(QStringLiteral("enlace simbólico")), qPrintable(m));
        QVERIFY(m.contains(QStringLiteral("No se ha modificado")));
        QCOMPARE(leerArchivo(otro), antes);
        QCOMPARE(modo(otro), destino == "nada" ? -1 : 0644);
        QVERIFY(QFileInfo(archivo).isSymLink());
    }

    void carpetaInservible_data() {
        QTest::addColumn<QString>("clase");
        QTest::newRow("carpeta de solo lectura") << "solo lectura";
        QTest::newRow("almacén en carpeta de solo lectura") << "almacén en solo lectura";
        QTest::newRow("la carpeta es un archivo") << "archivo";
    }
    void carpetaInservible() {
        QFETCH(QString, clase);
        const QString carpeta = tmp.filePath(QStringLiteral("inservible%1").arg(++cuenta));
        const QString archivo = carpeta + "/registro.sqlite3";
        QByteArray antes;
        if (clase != "archivo") {
            if (::geteuid() == 0)
                QSKIP("el administrador escribe en cualquier carpeta");
            QVERIFY(QDir().mkpath(carpeta));
            if (clase == "almacén en solo lectura") {
                // Made by another process, which leaves no journal behind when it ends.
                QCOMPARE(QProcess::execute(ESCRITOR_ALMACEN, {archivo, "previo", "1"}), 0);
                QVERIFY(!QFile::exists(archivo + "-wal"));
                antes = leerArchivo(archivo);
            }
            QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0500) == 0);
        } else {
            QFile f(carpeta);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // In a process of its own: this one may already hold the file open.
        QProcess p;
        p.start(ESCRITOR_ALMACEN, {archivo, "nuevo", "1"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        const QString m = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(m.startsWith(QStringLiteral("No se puede")), qPrintable(m));
        QCOMPARE(leerArchivo(archivo), antes);
        ::chmod(QFile::encodeName(carpeta).constData(), 0700);
    }

    // The machine's own store: private folder and file, WAL journal.
    void almacenDelUsuario() {
        const QString ruta = TRegistry::rutaAlmacen();
        QCOMPARE(ruta, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/pulsaro/registro.sqlite3");
        TRegistry r;
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true));
        r.WriteInteger("x", 1);
        QCOMPARE(modo(QFileInfo(ruta).absolutePath()), 0700);
        QCOMPARE(modo(ruta), 0600);
        QCOMPARE(modo(ruta + "-wal"), 0600);
        Crudo c(ruta);
        QCOMPARE(c.uno("PRAGMA journal_mode"), QByteArray("wal"));
        QCOMPARE(c.uno("SELECT CAST(user_version AS TEXT) FROM pragma_user_version"), QByteArray("2"));
    }

    // A store file left readable by others by some copy tool is made private again.
    void archivoAbiertoSeCierra() {
        const QString archivo = nuevo();
        {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(archivo).constData(), 0644) == 0);
        TRegistry r(archivo);
        QVERIFY(r.OpenKey("SOFTWARE", true));
        QCOMPARE(modo(archivo), 0600);
    }

    void dosAccesos() {
        const QString archivo = nuevo();
        TRegistry a(archivo), b(archivo);
        QVERIFY(a.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno", true));
        QVERIFY(b.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\ALUMNO", false));
        a.WriteInteger("leccion", 3);
        b.WriteInteger("leccion", 4);
        QCOMPARE(a.ReadInteger("leccion"), 4); // the last write wins
        b.WriteString("nota", "b");
        a.WriteString("nota", "a");
        QCOMPARE(b.ReadString("nota"), std::string("a"));
    }

    void dosProcesos() {
        const QString archivo = nuevo();
        QProcess p1, p2;
        p1.start(ESCRITOR_ALMACEN, {archivo, "uno", "300"});
        p2.start(ESCRITOR_ALMACEN, {archivo, "dos", "300"});
        QVERIFY(p1.waitForFinished(60000));
        QVERIFY(p2.waitForFinished(60000));
        QVERIFY2(p1.exitCode() == 0, p1.readAllStandardError().constData());
        QVERIFY2(p2.exitCode() == 0, p2.readAllStandardError().constData());
        TRegistry r(archivo);
        for (const char* prefijo : {"uno", "dos"})
            for (int i = 0; i < 300; ++i) {
                QVERIFY(r.OpenKey(std::string("SOFTWARE\\Prueba\\") + prefijo + "\\k" + std::to_string(i % 7),
                                  false));
                QCOMPARE(r.ReadInteger("v" + std::to_string(i)), i);
                r.CloseKey();
            }
        QVERIFY(r.OpenKey("SOFTWARE\\Prueba", false));
        QCOMPARE(r.ReadInteger("ultimo"), 299);
    }

    // Killing a writer at random moments never loses a write it saw complete, and
    // never leaves a damaged file.
    void escritorMatado() {
        const QString archivo = nuevo();
        QRandomGenerator azar(20261216);
        QList<QPair<QString, int>> confirmadas;
        for (int vuelta = 0; vuelta < 30; ++vuelta) {
            const QString prefijo = QStringLiteral("v%1").arg(vuelta);
            QProcess p;
            p.start(ESCRITOR_ALMACEN, {archivo, prefijo, "0"});
            QVERIFY(p.waitForStarted());
            QThread::msleep(azar.bounded(20, 250)); // start-up alone takes tens of ms
            p.kill();
            QVERIFY(p.waitForFinished());
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            for (const QByteArray& linea : p.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> partes = linea.split(' ');
                if (partes.size() == 2) // a line cut by the kill has no number yet
                    confirmadas.append({QString::fromLatin1(partes[0]), partes[1].toInt()});
            }
        }
        QVERIFY2(confirmadas.size() > 30, QByteArray::number(confirmadas.size()).constData());
        Crudo c(archivo);
        QCOMPARE(c.uno("PRAGMA integrity_check"), QByteArray("ok"));
        TRegistry r(archivo);
        for (const auto& [prefijo, i] : confirmadas) {
            QVERIFY(r.OpenKey("SOFTWARE\\Prueba\\" + prefijo.toStdString() + "\\k" + std::to_string(i % 7),
                              false));
            QCOMPARE(r.ReadInteger("v" + std::to_string(i)), i);
            r.CloseKey();
        }
    }
};

PULSARO_TEST_NUCLEO(TestRegistro)
#include "test_registro.moc"
