// The help file: written out once, opened unchanged afterwards, removed at close,
// close refused while it cannot be removed, and links under its name left alone.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Ayuda.h"
#include "core/ArchivoDatos.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <unistd.h>

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribirArchivo(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

QByteArray documento() {
    datos::registrar();
    return leer(ayuda::recurso);
}

} // namespace

class TestAyuda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void elDocumentoVaDentroDelPrograma() {
        const QByteArray d = documento();
        QVERIFY(d.size() > 1000);
        QCOMPARE(d.left(4), QByteArray("ITSF"));
    }

    void seEscribeUnaVezYSeAbreSinTocar() {
        QTemporaryDir dir;
        PlataformaPrueba p;
        const QString ruta = dir.filePath("resayuda.chm");

        ayuda::mostrar(p, nullptr, dir.path());
        QVERIFY(p.errores.isEmpty());
        QCOMPARE(leer(ruta), documento());
        QCOMPARE(p.abiertas, QList<QUrl>{QUrl::fromLocalFile(ruta)});

        // A file already there, even one that differs, is opened as it is.
        QVERIFY(escribirArchivo(ruta, "cambiado a mano"));
        ayuda::mostrar(p, nullptr, dir.path());
        QCOMPARE(leer(ruta), QByteArray("cambiado a mano"));
        QCOMPARE(p.abiertas.size(), 2);
        QCOMPARE(p.abiertas.last(), QUrl::fromLocalFile(ruta));
        QVERIFY(p.errores.isEmpty());
        QVERIFY(!ayuda::escribir(dir.path()).escrito);
    }

    void usaLaCarpetaDeTrabajo() {
        QTemporaryDir dir;
        prueba::CarpetaDeTrabajo trabajo(dir.path());
        QVERIFY(trabajo.cambiada());
        PlataformaPrueba p;
        ayuda::mostrar(p, nullptr);
        QVERIFY(QFile::exists(dir.filePath("resayuda.chm")));
        QCOMPARE(p.abiertas.value(0).toLocalFile(),
                 QFileInfo(dir.filePath("resayuda.chm")).absoluteFilePath());
        QVERIFY(ayuda::cerrar(p, nullptr));
        QVERIFY(!QFile::exists(dir.filePath("resayuda.chm")));
    }

    // What stands under the name at close, and whether the program may close. Only a
    // deletion that really fails keeps the program open; a folder of that name is not
    // the document, and a file a viewer holds open is deleted all the same on Linux.
    void alCerrar_data() {
        QTest::addColumn<QString>("ocupante");
        QTest::addColumn<bool>("puedeCerrar");
        QTest::newRow("nada") << "nada" << true;
        QTest::newRow("el documento escrito") << "escrito" << true;
        QTest::newRow("el documento abierto en el visor") << "abierto" << true;
        QTest::newRow("enlace colgante") << "colgante" << true;
        QTest::newRow("enlace a un archivo ajeno") << "enlace" << true;
        QTest::newRow("carpeta vacía") << "carpeta" << true;
        QTest::newRow("carpeta con archivos") << "carpetaLlena" << true;
        QTest::newRow("la carpeta no deja borrar") << "sinBorrado" << false;
    }
    void alCerrar() {
        QFETCH(QString, ocupante);
        QFETCH(bool, puedeCerrar);
        QTemporaryDir dir, fuera;
        PlataformaPrueba p;
        const QString ruta = dir.filePath("resayuda.chm");
        const QString ajeno = fuera.filePath("ajeno.txt");
        QVERIFY(escribirArchivo(ajeno, "no es nuestro"));
        QFile visor(ruta);
        if (ocupante == "escrito" || ocupante == "abierto" || ocupante == "sinBorrado")
            ayuda::mostrar(p, nullptr, dir.path());
        if (ocupante == "abierto")
            QVERIFY(visor.open(QIODevice::ReadOnly));
        else if (ocupante == "colgante")
            QVERIFY(QFile::link(fuera.filePath("no-existe"), ruta));
        else if (ocupante == "enlace")
            QVERIFY(QFile::link(ajeno, ruta));
        else if (ocupante == "carpeta")
            QVERIFY(QDir(dir.path()).mkdir("resayuda.chm"));
        else if (ocupante == "carpetaLlena") {
            QVERIFY(QDir(dir.path()).mkdir("resayuda.chm"));
            QVERIFY(escribirArchivo(ruta + "/dentro.txt", "x"));
        }

        if (ocupante == "sinBorrado") {
            {
                CarpetaSinBorrado bloqueo(dir.path());
                QVERIFY(!ayuda::cerrar(p, nullptr, dir.path()));
                QCOMPARE(p.mensajes, QStringList{QStringLiteral("Cierra antes la ventana de ayuda")});
                // Tried again while nothing changed: refused again, the file untouched.
                QVERIFY(!ayuda::cerrar(p, nullptr, dir.path()));
                QCOMPARE(p.mensajes.size(), 2);
            }
            QCOMPARE(leer(ruta), documento());
            // Once the folder lets it go, the next close removes it.
            QVERIFY(ayuda::cerrar(p, nullptr, dir.path()));
            QVERIFY(!QFileInfo::exists(ruta));
            QCOMPARE(p.mensajes.size(), 2);
        } else {
            QCOMPARE(ayuda::cerrar(p, nullptr, dir.path()), puedeCerrar);
            QVERIFY(p.mensajes.isEmpty());
            QVERIFY(!QFileInfo(ruta).isSymLink());
            if (ocupante.startsWith("carpeta")) {
                // Not our document: left where it is, contents and all.
                QVERIFY(QFileInfo(ruta).isDir());
                QCOMPARE(QFileInfo::exists(ruta + "/dentro.txt"), ocupante == "carpetaLlena");
            } else {
                QVERIFY(!QFileInfo::exists(ruta));
            }
        }
        QCOMPARE(leer(ajeno), QByteArray("no es nuestro"));
    }

    // Without a program to open the document the learner is told what to install.
    void sinVisorSeDiceQueInstalar() {
        QTemporaryDir dir;
        PlataformaPrueba p;
        p.hayVisor = false;
        ayuda::mostrar(p, nullptr, dir.path());
        QVERIFY(p.errores.isEmpty());
        QCOMPARE(p.mensajes, QStringList{ayuda::sinVisor()});
        QVERIFY(p.mensajes.first().contains(QStringLiteral("xdg-utils")));
        // The document is there for the next try, and still goes at close.
        QVERIFY(QFileInfo(dir.filePath("resayuda.chm")).isFile());
        QVERIFY(ayuda::cerrar(p, nullptr, dir.path()));
        QVERIFY(!QFileInfo::exists(dir.filePath("resayuda.chm")));
    }

    // Anything under the name that is not a plain file: nothing is written through it,
    // nothing is opened, and the learner is told why.
    void nadaSeEscribeAtravesDeUnEnlace_data() {
        QTest::addColumn<QString>("ocupante");
        QTest::newRow("enlace a un archivo ajeno") << "enlace";
        QTest::newRow("enlace colgante") << "colgante";
        QTest::newRow("carpeta") << "carpeta";
    }
    void nadaSeEscribeAtravesDeUnEnlace() {
        QFETCH(QString, ocupante);
        QTemporaryDir dir, fuera;
        PlataformaPrueba p;
        const QString ruta = dir.filePath("resayuda.chm");
        const QString ajeno = fuera.filePath("ajeno.txt");
        const QString destinoColgante = fuera.filePath("no-existe");
        QVERIFY(escribirArchivo(ajeno, "no es nuestro"));
        if (ocupante == "enlace")
            QVERIFY(QFile::link(ajeno, ruta));
        else if (ocupante == "colgante")
            QVERIFY(QFile::link(destinoColgante, ruta));
        else
            QVERIFY(QDir(dir.path()).mkdir("resayuda.chm"));

        ayuda::mostrar(p, nullptr, dir.path());
        QVERIFY(p.abiertas.isEmpty());
        QCOMPARE(p.errores.size(), 1);
        QVERIFY(p.errores.first().contains(ruta));
        QCOMPARE(leer(ajeno), QByteArray("no es nuestro"));
        QVERIFY(!QFileInfo::exists(destinoColgante));
        QCOMPARE(QFileInfo(ruta).isSymLink(), ocupante != "carpeta");
    }

    // Started from a folder the learner cannot write ("/", another user's): the document
    // goes to the learner's runtime folder, with the same checks, and goes away from
    // there on closing.
    void carpetaVedadaUsaLaDeEjecucion_data() {
        QTest::addColumn<bool>("enlace"); // a link planted in the runtime folder under the name
        QTest::newRow("carpeta de ejecución libre") << false;
        QTest::newRow("enlace en la carpeta de ejecución") << true;
    }
    void carpetaVedadaUsaLaDeEjecucion() {
        QFETCH(bool, enlace);
        QTemporaryDir dir, respaldo;
        // Root writes anywhere but in /sys.
        QString vedada = QStringLiteral("/sys");
        if (::geteuid() != 0) {
            vedada = dir.filePath("vedada");
            QVERIFY(QDir().mkdir(vedada));
            QVERIFY(QFile::setPermissions(vedada, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString ruta = QDir(respaldo.path()).filePath(ayuda::nombreArchivo);
        const QString destino = dir.filePath("destino");
        if (enlace)
            QVERIFY(QFile::link(destino, ruta));
        PlataformaPrueba p;
        ayuda::mostrar(p, nullptr, vedada, respaldo.path());
        QVERIFY(!QFileInfo::exists(QDir(vedada).filePath(ayuda::nombreArchivo)));
        if (enlace) {
            QVERIFY(p.abiertas.isEmpty());
            QCOMPARE(p.errores.size(), 1);
            QVERIFY(p.errores.first().contains(ruta));
            QVERIFY(!QFileInfo::exists(destino)); // nothing written through the link
            return;
        }
        QVERIFY(p.errores.isEmpty());
        QCOMPARE(p.abiertas.size(), 1);
        QCOMPARE(p.abiertas.first().toLocalFile(), ruta);
        QCOMPARE(leer(ruta), leer(ayuda::recurso));
        QVERIFY(ayuda::cerrar(p, nullptr, vedada, respaldo.path()));
        QVERIFY(!QFileInfo::exists(ruta));
    }

    void unaCarpetaImposibleSeExplicaYNoSeAbre() {
        QTemporaryDir dir;
        PlataformaPrueba p;
        const QString noHay = dir.filePath("no/hay/tal/carpeta");
        ayuda::mostrar(p, nullptr, noHay);
        QVERIFY(p.abiertas.isEmpty());
        QCOMPARE(p.errores.size(), 1);
        QVERIFY(p.errores.first().startsWith(QStringLiteral("No se puede crear el archivo de ayuda")));
        QVERIFY(p.errores.first().contains(QStringLiteral("la carpeta no existe")));
        QVERIFY(ayuda::cerrar(p, nullptr, noHay));
        QVERIFY(p.mensajes.isEmpty());
    }

    // The document and the word list live in the program's data file, looked for beside
    // the program, one folder up (a build's tests) and in the installed data folder.
    void archivoDeDatos() {
        const QString programa = QCoreApplication::applicationDirPath();
        const QStringList rutas = datos::rutas();
        QCOMPARE(rutas.size(), 3);
        QCOMPARE(rutas.at(0), programa + QStringLiteral("/pulsaro.rcc"));
        QCOMPARE(rutas.at(1), QDir::cleanPath(programa + QStringLiteral("/../pulsaro.rcc")));
        QVERIFY(rutas.at(2).endsWith(QStringLiteral("/share/pulsaro/pulsaro.rcc")));
        QVERIFY(datos::registrar());
        QVERIFY(documento().startsWith("ITSF"));
        QVERIFY(QFileInfo(QStringLiteral(":/palabras/palabras.txt")).size() > 0);
    }

    void sinDocumentoNoQuedaArchivoAMedias() {
        QTemporaryDir dir;
        const ayuda::Escritura r = ayuda::escribir(dir.path(), QStringLiteral(":/no/existe.chm"));
        QVERIFY(!r.listo);
        QCOMPARE(r.error, datos::faltaArchivo(QStringLiteral("la ayuda")));
        QVERIFY(r.error.contains(QStringLiteral("pulsaro.rcc")));
        QVERIFY(!QFileInfo::exists(dir.filePath("resayuda.chm")));
    }
};

PULSARO_TEST_MAIN(TestAyuda)
#include "test_ayuda.moc"
