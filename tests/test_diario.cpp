// The journal of drills kept while another program held the store: a group read back
// as it was written, damaged bytes refused, kept across runs, written once.
#include "Comun.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenSqlite.h"
#include "users/almacen/Diario.h"
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {

diario::TFinal grupo(int n) {
    diario::TFinal f;
    f.usuario = cp("Peña");
    f.leccion = 5;
    f.puntuacion = 7.25f;
    f.pulsaciones = 2.5f;
    f.aciertos = 400 + n;
    f.errores = 3;
    f.intento.fecha = 1714558953 + n;
    f.intento.origen = historial::TOrigen::archivo;
    f.intento.leccion = 5;
    f.intento.archivo = cp("cuento de año.txt");
    f.intento.aciertos = 400 + n;
    f.intento.errores = 3;
    f.intento.segundos = 160;
    f.intento.pulsaciones = 2.5f;
    f.intento.puntuacion = 7.25f;
    f.intento.superada = true;
    f.cifras.teclas['a'] = {40, 2, 9000, 38};
    f.cifras.teclas[0xF1] = {3, 1, 0, 0};
    f.cifras.confusiones[{'a', 's'}] = 2;
    return f;
}

} // namespace

class TestDiario : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        almacen::olvidar(TRegistry::rutaAlmacen());
        for (const char* fin : {"", "-wal", "-shm"})
            QFile::remove(TRegistry::rutaAlmacen() + QLatin1String(fin));
        QVERIFY(usuarios::crearUsuario(cp("Peña"), "x"));
    }

    void idaYVuelta() {
        const diario::TFinal f = grupo(1);
        diario::TFinal leido;
        QVERIFY(diario::desempaquetar(diario::empaquetar(f), leido));
        QVERIFY(leido == f);
    }

    // Every cut of a group and a few damaged bytes are refused, never read as a drill.
    void danado_data() {
        QTest::addColumn<QByteArray>("bytes");
        const std::string bien = diario::empaquetar(grupo(1));
        for (std::size_t n :
             {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(20), bien.size() - 1})
            QTest::addRow("cortado en %zu", n) << QByteArray::fromStdString(bien.substr(0, n));
        QTest::newRow("un byte de más") << QByteArray::fromStdString(bien + 'x');
        std::string otraFirma = bien;
        otraFirma[3] = '9';
        QTest::newRow("otra firma") << QByteArray::fromStdString(otraFirma);
        std::string largo = bien;
        largo[4] = '\xFF'; // the learner's name claims more bytes than there are
        QTest::newRow("longitud imposible") << QByteArray::fromStdString(largo);
    }
    void danado() {
        QFETCH(QByteArray, bytes);
        diario::TFinal f;
        QVERIFY(!diario::desempaquetar(bytes.toStdString(), f));
    }

    // Kept in the journal, a group survives the end of the program and is written at
    // the next run; one already in the store (the program ended between the two
    // writes) is only taken out of the journal, never added twice.
    void entreDosEjecuciones_data() {
        QTest::addColumn<bool>("yaEscrito");
        QTest::newRow("pendiente") << false;
        QTest::newRow("ya en el almacén") << true;
    }
    void entreDosEjecuciones() {
        QFETCH(bool, yaEscrito);
        const QString ruta = QDir::temp().filePath(QStringLiteral("diario-prueba-%1.sqlite3").arg(yaEscrito));
        QFile::remove(ruta);
        {
            diario::TDiario d(ruta);
            QCOMPARE(d.guardar(grupo(1)), QString());
            QCOMPARE(d.guardar(grupo(2)), QString());
        }
        QCOMPARE(QFile::permissions(ruta) & 0x0077, QFileDevice::Permissions());
        if (yaEscrito)
            QCOMPARE(diario::escribirUno(grupo(1)), diario::Resultado::Guardado);
        diario::TDiario otra(ruta);
        const auto pendientes = otra.pendientes();
        QCOMPARE(pendientes.size(), std::size_t(2));
        QVERIFY(pendientes[0] == grupo(1));
        QCOMPARE(otra.escribir().size(), std::size_t(2));
        QVERIFY(otra.vacio());
        QCOMPARE(intentos::leer(cp("peña")).size(), std::size_t(2));
        QCOMPARE(diario::TDiario(ruta).pendientes().size(), std::size_t(0));
        QFile::remove(ruta);
    }

    // Busy: nothing is written and the groups stay, in order.
    void ocupado() {
        const QString ruta = QDir::temp().filePath(QStringLiteral("diario-ocupado.sqlite3"));
        QFile::remove(ruta);
        diario::TDiario d(ruta);
        d.guardar(grupo(1));
        d.guardar(grupo(2));
        TRegistry r;
        r.KeyExists("x"); // the store is open, so the lock below is another program's
        sqlite3* otro = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &otro), SQLITE_OK);
        QCOMPARE(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(d.escribir().size(), std::size_t(0));
        QCOMPARE(d.pendientes().size(), std::size_t(2));
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
        const auto hechos = d.escribir();
        QCOMPARE(hechos.size(), std::size_t(2));
        QVERIFY(hechos[0] == grupo(1) && hechos[1] == grupo(2));
        QFile::remove(ruta);
    }
};

PULSARO_TEST_NUCLEO(TestDiario)
#include "test_diario.moc"
