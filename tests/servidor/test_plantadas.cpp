// A lab's server set up before learners were kept to their own tree (schema version 2),
// where a learner planted rows with psql in the other learners' trees and under the
// product key: the setup that brings version 3 moves each of them aside and names its
// owner and key, keeps every honest row, and what the planted rows blocked works again
// (the other learner's outbox empties, the taken name can be created, the teacher's
// view shows no forged value, the lab's role cannot be reset).
#include "Comun.h"
#include "Servidor.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include <QtTest>

class TestPlantadas : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    int cuenta = 0;
    std::string lab;

    QString buzon() { return tmp.filePath(QStringLiteral("buzon%1.sqlite3").arg(++cuenta)); }
    std::unique_ptr<almacen::TAlmacen> tienda(const QString& archivo) {
        return almacen::abrirPostgres(lab, QStringLiteral("«almacen.conf»"), archivo);
    }
    std::unique_ptr<almacen::TAlmacen> alumno(const std::string& nombre, const QString& archivo) {
        auto a = tienda(archivo);
        almacen::TCuentas& c = *a->cuentas();
        if (!c.entrar(nombre, "clave"))
            c.crear(nombre, "clave", usuarios::valoresIniciales(""));
        if (!c.entrar(nombre, "clave"))
            return nullptr;
        c.aceptar();
        return a;
    }
    static void escribirLeccion(almacen::TAlmacen& a, const std::string& nombre, int n, int aciertos) {
        TRegistry r(a);
        TRegistry::Transaccion t(r);
        r.OpenKey(usuarios::claveLeccion(nombre, n), true);
        r.WriteInteger("aciertos", aciertos);
        r.CloseKey();
        t.confirmar();
    }

private Q_SLOTS:
    void initTestCase() {
        if (!prueba::hayServidor())
            QSKIP("sin servidor de prueba (se ejecuta dentro de tests/servidor/servidor.sh)");
        almacen::ponerAviso([](const QString&) {});
    }

    void apartarAlSubirDeVersion() {
        const laboratorio::TPreparacion v2 =
            laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::string("docente"), {}, 2);
        QCOMPARE(v2.versionDespues, 2);
        lab = v2.conexionLaboratorio;
        const QString buzonBerta = buzon();
        auto berta = alumno("berta", buzonBerta);
        auto ana = alumno("ana", buzon());
        QVERIFY(berta && ana);
        escribirLeccion(*berta, "berta", 1, 5);
        escribirLeccion(*ana, "ana", 2, 9); // ana's own, honest

        prueba::Crudo admin(
            {{"t_id", "SELECT id FROM pulsaro.clave WHERE alumno = $1 AND nombre_min = $2"},
             {"t_cuantas", "SELECT count(*) FROM pulsaro.apartada"},
             {"t_honestas", "SELECT count(*) FROM pulsaro.clave WHERE alumno IN ('ana', 'berta')"},
             {"t_falso", "SELECT count(*) FROM pulsaro.valor WHERE nombre = 'falso'"}});
        const std::string claveBerta = admin.uno("t_id", {pg::texto("berta"), pg::texto("berta")});
        const std::string leccionBerta = admin.uno("t_id", {pg::texto("berta"), pg::texto("leccion1")});
        QVERIFY(!claveBerta.empty() && !leccionBerta.empty());
        const std::string honestas = admin.uno("t_honestas");

        // ana, with her own password, as she could before version 3.
        prueba::Crudo comoAna(
            {{"p_clave",
              "INSERT INTO pulsaro.clave(padre, nombre, nombre_min, alumno) VALUES ($1::bigint, $2, $2, 'ana')"
              " RETURNING id"},
             {"p_producto", "SELECT id FROM pulsaro.clave WHERE alumnos"},
             {"p_valor", "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos, alumno)"
                         " VALUES ($1::bigint, 'falso', 'falso', 4, '\\x63000000', 'ana')"}},
            prueba::conexionComo(lab, "pulsaro_ana", "clave"));
        const std::string producto = comoAna.uno("p_producto");
        QVERIFY(!comoAna.uno("p_clave", {pg::texto(claveBerta), pg::texto("leccion3")}).empty());
        const std::string carmen = comoAna.uno("p_clave", {pg::texto(producto), pg::texto("carmen")});
        QVERIFY(!carmen.empty());
        QVERIFY(!comoAna.uno("p_clave", {pg::texto(carmen), pg::texto("leccion1")}).empty());
        QVERIFY(!comoAna.uno("p_clave", {pg::texto(producto), pg::texto("laboratorio")}).empty());
        QVERIFY2(comoAna.hacer("p_valor", {pg::texto(leccionBerta)}), qPrintable(comoAna.fallo.detalle));

        // What that did: berta's lesson 3 waits in her outbox, "carmen" is taken.
        escribirLeccion(*berta, "berta", 3, 7);
        buzon::TBuzon b(buzonBerta);
        QString error;
        const std::string identidad = pg::identidadServidor(*pg::analizar(lab, error));
        QCOMPARE(b.cuantos(identidad, "berta"), std::size_t(1));
        QVERIFY(!tienda(buzon())->cuentas()->crear("carmen", "clave", usuarios::valoresIniciales("")));

        // The upgrade names each planted row, with its owner and its path.
        const laboratorio::TPreparacion v3 =
            laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::nullopt);
        QCOMPARE(v3.versionAntes, 2);
        QCOMPARE(v3.versionDespues, servidor::versionEsquema);
        QStringList dichas;
        for (const laboratorio::TApartada& f : v3.apartadas)
            dichas
                << QString::fromStdString(f.alumno + " " + f.tabla + " " + f.ruta + " " + f.valor).trimmed();
        dichas.sort();
        QCOMPARE(dichas, QStringList({
                             QStringLiteral("ana clave SOFTWARE\\Tavelko\\Pulsaro\\berta\\leccion3"),
                             QStringLiteral("ana clave SOFTWARE\\Tavelko\\Pulsaro\\carmen"),
                             QStringLiteral("ana clave SOFTWARE\\Tavelko\\Pulsaro\\carmen\\leccion1"),
                             QStringLiteral("ana clave SOFTWARE\\Tavelko\\Pulsaro\\laboratorio"),
                             QStringLiteral("ana valor SOFTWARE\\Tavelko\\Pulsaro\\berta\\leccion1 falso"),
                         }));
        // Moved, not lost; every honest row where it was.
        QCOMPARE(admin.uno("t_cuantas"), std::string("5"));
        QCOMPARE(admin.uno("t_falso"), std::string("0"));
        QCOMPARE(admin.uno("t_honestas"), honestas);

        // berta's waiting result goes now, and her next ones.
        QTRY_COMPARE_WITH_TIMEOUT(b.cuantos(identidad, "berta"), std::size_t(0), 40000);
        escribirLeccion(*berta, "berta", 4, 8);
        QCOMPARE(b.cuantos(identidad, "berta"), std::size_t(0));
        {
            auto otra = alumno("berta", buzon());
            TRegistry r(*otra);
            QVERIFY(r.OpenKey(usuarios::claveLeccion("berta", 3), false));
            QCOMPARE(r.ReadInteger("aciertos"), 7);
        }
        QVERIFY(tienda(buzon())->cuentas()->crear("carmen", "clave", usuarios::valoresIniciales("")));
        // The teacher's class shows no forged value; the lab's role is no learner to reset.
        auto docente = tienda(buzon());
        QVERIFY(docente->cuentas()->entrar("docente", "docente"));
        docente->cuentas()->aceptar();
        for (const auto& f : docente->cuentas()->aula())
            QVERIFY(f.valor != "falso");
        QVERIFY(!docente->cuentas()->restablecer("laboratorio", "otra"));
        QVERIFY(tienda(buzon())->cuentas()->comprobar().isEmpty());
        // ana's own lesson is still hers.
        {
            TRegistry r(*ana);
            QVERIFY(r.OpenKey(usuarios::claveLeccion("ana", 2), false));
            QCOMPARE(r.ReadInteger("aciertos"), 9);
        }
        // Nothing more to move aside the next time.
        QVERIFY(laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::nullopt)
                    .apartadas.empty());
        QCOMPARE(admin.uno("t_cuantas"), std::string("5"));
    }
};

PULSARO_TEST_NUCLEO(TestPlantadas)
#include "test_plantadas.moc"
