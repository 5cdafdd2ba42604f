// Every text the store, its history, the outbox, the journal and the lab's connection
// can put before a learner, walked over each SQLite result and each kind of libpq or
// server failure: Spanish, in the program's one voice ("tú"), with no English words
// from the libraries left in it.
#include "Comun.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenSqlite.h"
#include "users/almacen/ErroresSqlite.h"
#include "users/almacen/Postgres.h"
#include <QRegularExpression>
#include <QtTest>
#include <cerrno>
#include <sqlite3.h>

namespace {

// Words that are English and not Spanish, and forms of "usted" the program once used.
const QStringList ingles = {"the",    "is",      "not",       "failed",     "database", "disk",       "file",
                            "data",   "invalid", "malformed", "permission", "denied",   "connection", "could",
                            "unable", "such",    "type",      "read",       "write",    "locked",     "busy",
                            "image",  "out",     "of",        "and",        "with",     "has",        "was",
                            "does",   "exist",   "timeout",   "refused",    "server",   "statement"};
const QStringList usted = {"usted",  "compruebe", "inténtelo", "intente",   "muévalo", "mueva",
                           "guarde", "ponga",     "avise",     "actualice", "escriba", "repítala",
                           "vuelva", "pruebe",    "use",       "créela",    "libere",  "elija",
                           "espere", "revise",    "consulte",  "instale",   "cierre"};

// What is wrong with a text; empty when nothing is. Names in «» (files, keywords of a
// configuration) are the user's or the system's own and are not looked at.
QString faltas(QString texto) {
    static const QRegularExpression citado(QStringLiteral("«[^»]*»"));
    texto.remove(citado);
    QStringList r;
    for (const QString& palabra :
         texto.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts)) {
        if (ingles.contains(palabra))
            r << QStringLiteral("inglés: %1").arg(palabra);
        if (usted.contains(palabra))
            r << QStringLiteral("de usted: %1").arg(palabra);
    }
    return r.join(QStringLiteral(", "));
}

} // namespace

class TestMensajes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each SQLite result, primary and extended, with each errno a disk can give.
    void sqlite_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("sistema");
        QList<int> codigos;
        for (int c = 0; c <= 28; ++c)
            codigos << c;
        codigos << 100 << 101 << 27 << 28 << 99999;
        for (int c : {SQLITE_IOERR_READ,         SQLITE_IOERR_SHORT_READ,   SQLITE_IOERR_WRITE,
                      SQLITE_IOERR_FSYNC,        SQLITE_IOERR_TRUNCATE,     SQLITE_IOERR_FSTAT,
                      SQLITE_IOERR_NOMEM,        SQLITE_IOERR_SHMOPEN,      SQLITE_IOERR_SHMSIZE,
                      SQLITE_IOERR_SHMMAP,       SQLITE_IOERR_LOCK,         SQLITE_IOERR_CLOSE,
                      SQLITE_IOERR_DELETE,       SQLITE_IOERR_ACCESS,       SQLITE_IOERR_MMAP,
                      SQLITE_READONLY_RECOVERY,  SQLITE_READONLY_CANTLOCK,  SQLITE_READONLY_ROLLBACK,
                      SQLITE_READONLY_DBMOVED,   SQLITE_READONLY_CANTINIT,  SQLITE_READONLY_DIRECTORY,
                      SQLITE_CORRUPT_VTAB,       SQLITE_CORRUPT_SEQUENCE,   SQLITE_CORRUPT_INDEX,
                      SQLITE_BUSY_RECOVERY,      SQLITE_BUSY_SNAPSHOT,      SQLITE_BUSY_TIMEOUT,
                      SQLITE_LOCKED_SHAREDCACHE, SQLITE_CANTOPEN_NOTEMPDIR, SQLITE_CANTOPEN_ISDIR,
                      SQLITE_CANTOPEN_FULLPATH,  SQLITE_CANTOPEN_SYMLINK,   SQLITE_CONSTRAINT_UNIQUE,
                      SQLITE_CONSTRAINT_NOTNULL, SQLITE_NOTICE_RECOVER_WAL, SQLITE_WARNING_AUTOINDEX,
                      SQLITE_AUTH_USER,          SQLITE_OK_LOAD_PERMANENTLY})
            codigos << c;
        for (int c : codigos)
            for (int e : {0, ENOSPC, EDQUOT, EROFS, EACCES, EIO, ENOMEM})
                QTest::addRow("%d %s, errno %d", c, sqlite3_errstr(c), e) << c << e;
    }
    void sqlite() {
        QFETCH(int, codigo);
        QFETCH(int, sistema);
        const QString almacen =
            almacen::explicacionSqlite(codigo, sistema, QStringLiteral("/datos/registro.sqlite3"));
        QVERIFY2(faltas(almacen).isEmpty(), qPrintable(almacen + " — " + faltas(almacen)));
        QVERIFY(almacen.contains(QStringLiteral("«/datos/registro.sqlite3»")));
        const QString motivo = erroressqlite::motivo(codigo, sistema);
        QVERIFY2(!motivo.isEmpty() && faltas(motivo).isEmpty(), qPrintable(motivo + " — " + faltas(motivo)));
        // A full disk and a read-only disk say so, whatever code SQLite chose.
        if (sistema == ENOSPC && ((codigo & 0xFF) == SQLITE_IOERR || (codigo & 0xFF) == SQLITE_FULL))
            QVERIFY2(almacen.contains(QStringLiteral("No queda espacio en el disco")), qPrintable(almacen));
        if (sistema == EROFS && ((codigo & 0xFF) == SQLITE_IOERR || (codigo & 0xFF) == SQLITE_READONLY ||
                                 (codigo & 0xFF) == SQLITE_CANTOPEN))
            QVERIFY2(almacen.contains(QStringLiteral("solo lectura")), qPrintable(almacen));
        QCOMPARE(erroressqlite::ocupado(codigo),
                 (codigo & 0xFF) == SQLITE_BUSY || (codigo & 0xFF) == SQLITE_LOCKED);
    }

    // Each kind of failure of libpq or the server, with the English words they say.
    void libpq_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("texto");
        const QString ingl = QStringLiteral("permission denied for table clave");
        for (const char* e : {"28P01", "28000", "3D000", "53300", "57P01", "57P03", "40001", "40P01",
                              "25P03", "42501", "42883", "42P01", "42703", "3F000", "26000", "23505",
                              "0A000", "XX000", "08006", "08001", "53100", "57014", "58030", "22001",
                              "22P02", "23503", "54000", "42601", "25006", "P0001", "HV000", "99999"})
            QTest::addRow("%s", e) << QString::fromLatin1(e) << ingl;
        for (const char* t :
             {"connection to server at \"10.0.0.1\", port 5432 failed: Connection refused",
              "could not translate host name \"aula\" to address: Name or service not known",
              "timeout expired", "connection to server failed: No route to host",
              "connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: No such file or directory",
              "server closed the connection unexpectedly", "SSL error: certificate verify failed",
              "fe_sendauth: no password supplied", "out of memory", "lost synchronization with server"})
            QTest::addRow("sin código: %s", t) << QString() << QString::fromUtf8(t);
    }
    void libpq() {
        QFETCH(QString, estado);
        QFETCH(QString, texto);
        const QString m = pg::enCastellano(estado.toStdString(), texto);
        QVERIFY2(!m.isEmpty() && faltas(m).isEmpty(), qPrintable(m + " — " + faltas(m)));
    }

    // Pulsaro's own refusals on the server are written in Spanish there: kept as they are.
    void propios() {
        const QString m = QStringLiteral("la contraseña de un profesor la cambia el administrador");
        QCOMPARE(pg::enCastellano("PU005", m), m);
    }

    // What the learner reads about one value: Spanish, never the registry's English.
    void valores_data() {
        QTest::addColumn<int>("clase");
        QTest::newRow("tipo no válido") << int(ERegistryException::Valor::TipoNoValido);
        QTest::newRow("sin datos") << int(ERegistryException::Valor::SinDatos);
        QTest::newRow("no escrito") << int(ERegistryException::Valor::NoEscrito);
    }
    void valores() {
        QFETCH(int, clase);
        const ERegistryException e(ERegistryException::Valor(clase), cp("tamaño"));
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("'tamaño'"))); // the registry's own
        const QString m = e.explicacion();
        QVERIFY2(faltas(m).isEmpty() && m.contains(QStringLiteral("«tamaño»")), qPrintable(m));
    }
};

PULSARO_TEST_NUCLEO(TestMensajes)
#include "test_mensajes.moc"
