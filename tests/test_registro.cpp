// The learner store's SQLite file itself: damaged and foreign files, file modes,
// concurrent writers, and writes that survive a killed process. What the store does
// for the program (encodings, messages, paths) is tested on both back ends in
// tests/servidor/test_almacenes.cpp.
#include "Comun.h"
#include "CrudoSqlite.h"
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
class Crudo : public CrudoSqlite {
public:
    using CrudoSqlite::CrudoSqlite;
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

// A file that is missing or can't be opened reads as empty, the same as an empty one. The
// before-and-after comparisons below count on this where no file exists and none may appear.
QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the nine permission bits are kept, so the result compares directly with octal values such
// as 0600. A missing file gives -1, which no real mode can equal. stat follows symbolic links, so
// a path that is a link reports the mode of its target.
int modo(const QString& ruta) {
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Runs the action and hands back the text of its ERegistryException as UTF-8. When nothing is
// thrown the result is empty, so the callers' checks for a phrase fail instead of passing
// unnoticed. An exception of another type goes through to the test framework.
QString mensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// One object and one temporary folder serve the whole run, so files made by earlier tests and data
// rows are still there. Each test must therefore work on a path of its own.
class TestRegistro : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Grows for the whole run and is shared by nuevo() and carpetaInservible(), so no two rows
    // meet on the same path.
    int cuenta = 0;
    QString nuevo() { return tmp.filePath(QStringLiteral("almacen%1.sqlite3").arg(++cuenta)); }

private Q_SLOTS:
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
        // These three are written as raw bytes, because SQLite itself would not produce them. The
        // others are real databases made through SQLite.
        if (clase == "texto" || clase == "un byte" || clase == "cabecera") {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray basura;
            // 300 lines of 57 bytes make 17100 bytes, far more than SQLite's 100-byte header, so
            // this text can't be turned away merely for being short.
            for (int i = 0; i < 300; ++i)
                basura += "Esto no es una base de datos, sino las notas del alumno.\n";
            // The length 16 takes in the literal's closing zero byte, which belongs to SQLite's
            // magic string. With "corto" the file has 21 bytes: the right start, but a header cut
            // well before its 100 bytes.
            if (clase == "un byte")
                basura = "\n";
            else if (clase == "cabecera")
                basura = QByteArray("SQLite format 3", 16) + "corto";
            f.write(basura);
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(archivo).constData(), &db);
            // The cases differ in tables and user_version. "ajena" has a table of its own and
            // version 0; "nueva" has version 9, above the 4 that almacenDelUsuario expects;
            // "negativa" has -3 and no table; the last has an accepted number, 1, but a clave
            // table without the needed columns and no valor table.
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
        // Taken after sqlite3_close, when the database is completely on disk, so a later
        // difference can only come from the store.
        const QByteArray antes = leerArchivo(archivo);
        // An empty file would spoil the test: the store takes one as a new store, as
        // archivoAbiertoSeCierra shows.
        QVERIFY(!antes.isEmpty());
        // Set explicitly so that the umask has no say, and different from the 0600 the store gives
        // its own files, so a change of mode would show.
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
        // The store works with a WAL journal, so a file of this name would mean it had begun to
        // use the foreign database.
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
        // For "nada" this path is never created, which leaves the link below dangling.
        const QString otro = nuevo();
        if (destino == "ajeno") {
            QFile f(otro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("root:x:0:0:root:/root:/bin/bash\n");
        } else if (destino == "almacén") {
            // The writer has ended before the link is made, so the target is a finished store that
            // no process holds open. Without the link in the way it would be opened normally.
            QCOMPARE(QProcess::execute(ESCRITOR_ALMACEN, {otro, "previo", "1"}), 0);
        }
        if (destino != "nada")
            QVERIFY(::chmod(QFile::encodeName(otro).constData(), 0644) == 0);
        // The first argument is the target and the second the new link, so the store is given the
        // link's path.
        QVERIFY(QFile::link(otro, archivo));
        const QByteArray antes = leerArchivo(otro);
        TRegistry r(archivo);
        const QString m = mensajeDe([&] { r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true); });
        QVERIFY2(m.contains(QStringLiteral("enlace simbólico")), qPrintable(m));
        QVERIFY(m.contains(QStringLiteral("No se ha modificado")));
        QCOMPARE(leerArchivo(otro), antes);
        // For "nada" the -1 proves that opening did not create the target through the link.
        QCOMPARE(modo(otro), destino == "nada" ? -1 : 0644);
        // The link must also survive: replacing it with a fresh store would leave the target
        // intact and still be wrong.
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
            // Root is not held back by permission bits, so the read-only folder would refuse
            // nothing and the rows that use it could not fail as expected.
            if (::geteuid() == 0)
                QSKIP("el administrador escribe en cualquier carpeta");
            QVERIFY(QDir().mkpath(carpeta));
            if (clase == "almacén en solo lectura") {
                // Made by another process, which leaves no journal behind when it ends.
                QCOMPARE(QProcess::execute(ESCRITOR_ALMACEN, {archivo, "previo", "1"}), 0);
                QVERIFY(!QFile::exists(archivo + "-wal"));
                antes = leerArchivo(archivo);
            }
            // Mode 0500 lets the folder be listed and entered but no entry be created. A new store
            // can't be made there, and an existing one can't get its journal files beside it.
            QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0500) == 0);
        } else {
            // A plain file stands where the folder should be, so the store's path leads through
            // something that is not a directory.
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
        // Where there was no store before, antes is empty, and this checks that none was left
        // behind.
        QCOMPARE(leerArchivo(archivo), antes);
        ::chmod(QFile::encodeName(carpeta).constData(), 0700);
    }

    // The machine's own store: private folder and file, WAL journal.
    void almacenDelUsuario() {
        const QString ruta = TRegistry::rutaAlmacen();
        QCOMPARE(ruta, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/pulsaro/registro.sqlite3");
        TRegistry r;
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true));
        // The write puts something in the journal. r has to stay open during the checks, since
        // SQLite removes the -wal file when the last connection closes cleanly.
        r.WriteInteger("x", 1);
        QCOMPARE(modo(QFileInfo(ruta).absolutePath()), 0700);
        QCOMPARE(modo(ruta), 0600);
        QCOMPARE(modo(ruta + "-wal"), 0600);
        Crudo c(ruta);
        QCOMPARE(c.uno("PRAGMA journal_mode"), QByteArray("wal"));
        QCOMPARE(c.uno("SELECT CAST(user_version AS TEXT) FROM pragma_user_version"), QByteArray("4"));
    }

    // A store file left readable by others by some copy tool is made private again.
    void archivoAbiertoSeCierra() {
        const QString archivo = nuevo();
        {
            // The inner block closes the file before the mode is set. SQLite takes a file of zero
            // bytes for an empty database, so the store can build its tables in it.
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::chmod(QFile::encodeName(archivo).constData(), 0644) == 0);
        TRegistry r(archivo);
        QVERIFY(r.OpenKey("SOFTWARE", true));
        QCOMPARE(modo(archivo), 0600);
    }

    // Two processes write to one new file at the same time, so they compete both to create the
    // tables and for the write lock. Exit code 0 from both, and every value found afterwards, show
    // that neither gave up nor overwrote the other.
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
                // Values are spread over seven subkeys by remainder: for i = 299 the key is k5,
                // because 299 = 42 * 7 + 5, and the value is v299. The false argument keeps a lost
                // key from being created here.
                QVERIFY(r.OpenKey(std::string("SOFTWARE\\Prueba\\") + prefijo + "\\k" + std::to_string(i % 7),
                                  false));
                QCOMPARE(r.ReadInteger("v" + std::to_string(i)), i);
                r.CloseKey();
            }
        QVERIFY(r.OpenKey("SOFTWARE\\Prueba", false));
        // This value lies in the parent key, outside both prefixes, and must be 299 whichever
        // process finished last.
        QCOMPARE(r.ReadInteger("ultimo"), 299);
    }

    // Killing a writer at random moments never loses a write it saw complete, and
    // never leaves a damaged file.
    void escritorMatado() {
        const QString archivo = nuevo();
        // A fixed seed repeats the same series of delays on each run, though the point each writer
        // reaches still depends on the machine.
        QRandomGenerator azar(20261216);
        QList<QPair<QString, int>> confirmadas;
        for (int vuelta = 0; vuelta < 30; ++vuelta) {
            // A prefix per round keeps the rounds' values apart, so a later writer can't restore
            // what an earlier kill lost.
            const QString prefijo = QStringLiteral("v%1").arg(vuelta);
            QProcess p;
            p.start(ESCRITOR_ALMACEN, {archivo, prefijo, "0"});
            QVERIFY(p.waitForStarted());
            // The upper bound is excluded, so the wait is 20 to 249 ms; a short one may end before
            // anything is written.
            QThread::msleep(azar.bounded(20, 250)); // start-up alone takes tens of ms
            p.kill();
            QVERIFY(p.waitForFinished());
            // Confirms that the kill ended the writer. With a count of 0 it must still be running
            // at that moment, or this check fails.
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            // The writer reports on its output as "prefix number", such as "v3 12", and each
            // report received is a promise checked at the end. The piece after the last line break
            // has a single part and is passed over.
            for (const QByteArray& linea : p.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> partes = linea.split(' ');
                if (partes.size() == 2) // a line cut by the kill has no number yet
                    confirmadas.append({QString::fromLatin1(partes[0]), partes[1].toInt()});
            }
        }
        // Guards against an empty check: the 30 rounds together must have confirmed more than 30
        // writes.
        QVERIFY2(confirmadas.size() > 30, QByteArray::number(confirmadas.size()).constData());
        Crudo c(archivo);
        QCOMPARE(c.uno("PRAGMA integrity_check"), QByteArray("ok"));
        TRegistry r(archivo);
        // Checked after the last round, so a write confirmed in round 0 must also have outlived
        // the later kills.
        for (const auto& [prefijo, i] : confirmadas) {
            QVERIFY(r.OpenKey("SOFTWARE\\Prueba\\" + prefijo.toStdString() + "\\k" + std::to_string(i % 7),
                              false));
            QCOMPARE(r.ReadInteger("v" + std::to_string(i)), i);
            r.CloseKey();
        }
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
PULSARO_TEST_NUCLEO(TestRegistro)
#include "test_registro.moc"
