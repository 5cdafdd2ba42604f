// Every group of writes the program makes (a new learner, a drill's record, the
// progress, the preferences, an import) is in the store whole or not at all, however
// it is interrupted: its process killed right after each single write in turn, or a
// write failing there (a full disk). Afterwards the store opens, the learners log in,
// and the group can be made again.
#include "Comun.h"
#include "Grupos.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenSqlite.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

QString archivoDe(const QString& datos) { return datos + QStringLiteral("/pulsaro/registro.sqlite3"); }

// The store of that data folder becomes the program's store while this lives.
class Usando {
public:
    explicit Usando(const QString& datos) : archivo_(archivoDe(datos)) {
        const QString a = archivo_;
        almacen::usarPredeterminado([a]() -> almacen::TAlmacen& { return almacen::sqlite(a); });
    }
    ~Usando() {
        almacen::usarPredeterminado(nullptr);
        almacen::olvidar(archivo_);
    }
    Usando(const Usando&) = delete;
    Usando& operator=(const Usando&) = delete;

private:
    QString archivo_;
};

// The whole store as comparable text, the passwords left out: a new one is salted
// anew each time it is made.
QString contenido(const QString& datos) {
    Usando u(datos);
    TRegistry r;
    QStringList lineas = QString::fromLatin1(QByteArray::fromStdString(datos::exportar(r))).split("\r\n");
    lineas.erase(std::remove_if(lineas.begin(), lineas.end(),
                                [](const QString& l) { return l.startsWith(QLatin1String("\"clave\"=")); }),
                 lineas.end());
    return lineas.join('\n');
}

// Every learner logs in with a readable key and nothing missing.
void entran(const QString& datos, const QString& grupo) {
    Usando u(datos);
    auto entra = [](const std::string& nombre, const std::string& clave, bool entero) {
        usuarios::TLecturaUsuario l;
        QVERIFY2(l.abrir(nombre, clave), nombre.c_str());
        TSesion s;
        l.leerDatos(s);
        l.leerSonido();
        const QString nota = l.completar();
        if (entero)
            QVERIFY2(nota.isEmpty(), qPrintable(nota));
        l.cerrar();
    };
    entra("Base", "x", true);
    if (grupo == "crear")
        entra("Nuevo", "clave", true);
}

} // namespace

class TestGrupos : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString base; // the data folder every run starts from a copy of
    int cuenta = 0;

    QString copia() {
        const QString datos = tmp.filePath(QStringLiteral("d%1").arg(++cuenta));
        if (!QDir().mkpath(datos + "/pulsaro") || !QFile::copy(archivoDe(base), archivoDe(datos)))
            qFatal("no se puede copiar el almacén");
        return datos;
    }

    // The group in a process of its own, killed after its k-th write (k 0: never).
    // -1 when it was killed, else its exit status.
    static int enProceso(const QString& datos, const QString& grupo, int k) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), datos);
        p.setProcessEnvironment(env);
        QStringList args{grupo};
        if (k > 0)
            args << QString::number(k);
        p.start(QStringLiteral(GRUPO_ALMACEN), args);
        if (!p.waitForFinished(60000))
            return -2;
        if (p.exitStatus() == QProcess::CrashExit)
            return -1;
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        return p.exitCode();
    }

    // The group here, with its k-th write failing as on a full disk. True when it ran
    // to its end (k beyond its writes); otherwise `mensaje` is what the learner reads.
    static bool conFallo(const QString& datos, const QString& grupo, int k, QString* mensaje = nullptr) {
        Usando u(datos);
        almacen::interrumpirTras(
            k, [] { throw ERegistryException(QStringLiteral("No queda espacio en el disco.")); });
        bool acabado = true;
        try {
            grupos::ejecutar(grupo.toStdString());
        } catch (const ERegistryException& e) {
            acabado = false;
            if (mensaje)
                *mensaje = QString::fromUtf8(e.what());
        }
        almacen::interrumpirTras(0, nullptr);
        return acabado;
    }

private Q_SLOTS:
    void initTestCase() {
        base = tmp.filePath(QStringLiteral("base"));
        QCOMPARE(enProceso(base, QStringLiteral("base"), 0), 0);
    }

    void interrumpido_data() {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<bool>("matar"); // killed, or a failing write
        QTest::addColumn<int>("escrituras");
        const int escrituras[] = {15, 6, 5, 10, 5, 10, 8};
        for (int i = 0; i < grupos::nombres().size(); ++i) {
            const QString& g = grupos::nombres()[i];
            QTest::addRow("%s, matado", qPrintable(g)) << g << true << escrituras[i];
            QTest::addRow("%s, disco lleno", qPrintable(g)) << g << false << escrituras[i];
        }
    }
    void interrumpido() {
        QFETCH(QString, grupo);
        QFETCH(bool, matar);
        QFETCH(int, escrituras);
        const QString antes = contenido(base);
        const QString entero = copia();
        QCOMPARE(enProceso(entero, grupo, 0), 0);
        const QString despues = contenido(entero);
        QVERIFY(despues != antes);

        int k = 1;
        for (;; ++k) {
            QVERIFY2(k <= escrituras + 1, "el grupo escribe más de lo esperado");
            const QString datos = copia();
            bool acabado;
            if (matar) {
                const int rc = enProceso(datos, grupo, k);
                QVERIFY2(rc == -1 || rc == 0, qPrintable(QString::number(rc)));
                acabado = rc == 0;
            } else {
                QString mensaje;
                acabado = conFallo(datos, grupo, k, &mensaje);
                // It says what was not saved (the import, why nothing was imported).
                QVERIFY2(acabado || mensaje.startsWith(QStringLiteral("No se ha")) || grupo == "importar",
                         qPrintable(mensaje));
            }
            const QString ahora = contenido(datos);
            if (acabado) {
                QCOMPARE(ahora, despues);
                break;
            }
            // Nothing of the group landed: the learners log in as before...
            QVERIFY2(ahora == antes,
                     qPrintable(QStringLiteral("tras la escritura %1:\n%2").arg(k).arg(ahora)));
            if (grupo != QLatin1String("crear"))
                entran(datos, grupo);
            // ...and the group can be made again, whole.
            QVERIFY(conFallo(datos, grupo, 0));
            QCOMPARE(contenido(datos), despues);
            entran(datos, grupo);
        }
        QCOMPARE(k - 1, escrituras); // every write of the group was a place of interruption
    }
};

PULSARO_TEST_NUCLEO(TestGrupos)
#include "test_grupos.moc"
