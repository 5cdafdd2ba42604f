// The store on a lab's server, as learners and teachers meet it: accounts made and
// checked by the server, names it cannot hold, two machines creating one name at once,
// a failed login that changes nothing; and nothing lost when the server goes away,
// crashes, refuses a learner or is of a newer version: the outbox keeps every group
// and sends it once. Also the setup tool and the copy of a machine's learners.
#include "Comun.h"
#include "Servidor.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/ListaClase.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Tareas.h"
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

// Catches every std::exception, wider than the store's own type, because the setup and import
// calls are checked with it too. Empty text means that f threw nothing, which several tests use as
// their sign of success.
QString mensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Permission bits of the file, or -1 when it cannot be examined. The mask removes the file type,
// so a private file compares equal to 0600.
int modo(const QString& ruta) {
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The administrator's view of a learner's rows.
prueba::Crudo crudo() {
    // PostgreSQL's DO blocks take no parameters, so the role or version is first put in a session
    // setting with t_rol or t_nueva and read inside the block, where format() quotes it. That
    // setting belongs to one connection: both steps must go through the same Crudo.
    return prueba::Crudo(
        {{"t_valor", "SELECT v.datos FROM pulsaro.valor v JOIN pulsaro.clave c ON c.id = v.clave"
                     " WHERE c.alumno = $1 AND c.nombre_min = $1 AND v.nombre_min = $2"},
         {"t_grupos", "SELECT count(*) FROM pulsaro.grupo WHERE alumno = $1"},
         {"t_sql", "SELECT pulsaro.minusculas($1)"},
         {"t_ejecutar", "SELECT 1"},
         {"t_version",
          "DO $f$ BEGIN EXECUTE format('ALTER DATABASE %I SET pulsaro.esquema = %L', current_database(),"
          " current_setting('pulsaro.nueva_version')); END $f$"},
         {"t_revocar",
          "DO $f$ BEGIN EXECUTE format('REVOKE pulsaro FROM %I', current_setting('pulsaro.rol')); END $f$"},
         {"t_devolver",
          "DO $f$ BEGIN EXECUTE format('GRANT pulsaro TO %I', current_setting('pulsaro.rol')); END $f$"},
         {"t_sin_entrada",
          "DO $f$ BEGIN EXECUTE format('ALTER ROLE %I NOLOGIN', current_setting('pulsaro.rol'));"
          " PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = current_setting('pulsaro.rol');"
          " END $f$"},
         {"t_con_entrada",
          "DO $f$ BEGIN EXECUTE format('ALTER ROLE %I LOGIN', current_setting('pulsaro.rol')); END $f$"},
         {"t_rol", "SELECT set_config('pulsaro.rol', $1, false)"},
         {"t_nueva", "SELECT set_config('pulsaro.nueva_version', $1, false)"},
         {"t_roles", "SELECT count(*) FROM pg_roles WHERE rolname = $1"}});
}

// Reads four bytes stored low byte first, so 07 00 00 00 gives 7. Data of another length gives -1,
// which cannot be mistaken for a result because the tests write numbers from zero up.
std::int32_t entero(const std::string& datos) {
    return datos.size() == 4
               ? std::int32_t(almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4))
               : -1;
}

// A value of a learner's own key on the server, as a number; -1 when absent.
std::int32_t valorEnServidor(prueba::Crudo& c, const std::string& alumno, const std::string& valor) {
    return entero(pg::deBytea(c.uno("t_valor", {pg::texto(servidor::alumno(alumno)), pg::texto(valor)})));
}

// The server keeps one row per group received. Counting them reveals a group applied twice, which
// the values cannot show, since writing the same number again changes nothing. A failed query
// counts as 0.
int gruposEnServidor(prueba::Crudo& c, const std::string& alumno) {
    return std::atoi(c.uno("t_grupos", {pg::texto(servidor::alumno(alumno))}).c_str());
}

} // namespace

class TestAula : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    int cuenta = 0;
    // Notices for the learner, gathered by the handler set in initTestCase. They pile up across
    // tests, so a test that counts them clears the list first.
    QStringList avisos;
    std::string lab;

    // A new path on every call. A test that opens the same outbox again must keep the returned
    // path.
    QString buzon() { return tmp.filePath(QStringLiteral("buzon%1.sqlite3").arg(++cuenta)); }
    // Opens the store with the lab's shared role only; nobody is logged in until entrar() and
    // aceptar() are called on its accounts.
    std::unique_ptr<almacen::TAlmacen> tienda(const QString& archivoBuzon) {
        return almacen::abrirPostgres(lab, QStringLiteral("«almacen.conf»"), archivoBuzon);
    }
    // A learner made and logged in on a store of its own.
    std::unique_ptr<almacen::TAlmacen> alumno(const std::string& nombre, const QString& archivoBuzon) {
        // Tries the login first, so it serves both for a new learner and for one who comes back to
        // an outbox with waiting groups. Gives a null pointer when the login still fails after the
        // creation.
        auto a = tienda(archivoBuzon);
        almacen::TCuentas& c = *a->cuentas();
        if (!c.entrar(nombre, "clave"))
            c.crear(nombre, "clave", usuarios::valoresIniciales(""));
        if (!c.entrar(nombre, "clave"))
            return nullptr;
        // Settles the login; until then anular() can still go back to the previous learner.
        c.aceptar();
        return a;
    }
    // One confirmed group. "v" + i leaves a trace of its own for each group, so a lost one can be
    // named, while "ultimo" is overwritten every time and so shows which group was applied last.
    static void escribirGrupo(TRegistry& r, const std::string& nombre, int i) {
        TRegistry::Transaccion t(r);
        // Opened without creating: the learner's key has been there since the account was made.
        r.OpenKey(usuarios::claveUsuario(nombre), false);
        r.WriteInteger("v" + std::to_string(i), i);
        r.WriteInteger("ultimo", i);
        r.CloseKey();
        t.confirmar();
    }
    static QString escritor() { return QStringLiteral(ESCRITOR_AULA); }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase leaves out every test of the class, so the others need no check
        // of their own.
        if (!prueba::hayServidor())
            QSKIP("sin servidor de prueba (se ejecuta dentro de tests/servidor/servidor.sh)");
        lab = prueba::laboratorioPreparado().conexionLaboratorio;
        almacen::ponerAviso([this](const QString& t) { avisos << t; });
    }

    // The server folds names exactly as the program: every CP-1252 letter.
    void minusculasDelServidor() {
        // Starts at 32, which leaves out the zero byte that a PostgreSQL text cannot hold. One
        // string with the remaining 224 bytes is folded by the server and by the program, and the
        // results must match letter for letter. Otherwise a learner could log in on one kind of
        // store and not on the other.
        std::string todas;
        for (int b = 32; b < 256; ++b)
            todas += char(b);
        auto c = crudo();
        const QByteArray u = cp1252::aQString(todas).toUtf8();
        const std::string servidor = c.uno("t_sql", {pg::texto(u.toStdString())});
        QCOMPARE(QString::fromStdString(servidor), cp1252::aQString(cp1252::minusculas(todas)));
    }

    void entrada_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("entra");
        QTest::newRow("como se creó") << "Ana"
                                      << "Secreto" << true;
        QTest::newRow("en minúsculas") << "ana"
                                       << "secreto" << true;
        QTest::newRow("en mayúsculas") << "ANA"
                                       << "SECRETO" << true;
        QTest::newRow("clave equivocada") << "ana"
                                          << "secret" << false;
        QTest::newRow("nadie con ese nombre") << "anabel"
                                              << "secreto" << false;
        QTest::newRow("eñe y acentos") << "ÑANDÚ"
                                       << "ÁRBOL" << true;
        QTest::newRow("eñe sin acento") << "nandu"
                                        << "árbol" << false;
    }
    void entrada() {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(bool, entra);
        auto a = tienda(buzon());
        almacen::TCuentas& c = *a->cuentas();
        QVERIFY(c.comprobar().isEmpty());
        // Made once for the whole table; the second time the name is taken.
        c.crear("Ana", "Secreto", usuarios::valoresIniciales(""));
        c.crear(cp("ñandú"), cp("árbol"), usuarios::valoresIniciales(""));
        QCOMPARE(c.entrar(cp1252::deQString(nombre), cp1252::deQString(clave)), entra);
        if (entra) {
            c.aceptar();
            TRegistry r(*a);
            QVERIFY(r.OpenKey(usuarios::claveUsuario(cp1252::deQString(nombre)), false));
            QCOMPARE(r.ReadInteger("leccion"), 1);
            QCOMPARE(r.GetValueNames().size(), std::size_t(14)); // the 13 values and "teclado"
        }
    }

    void nombreOcupado() {
        auto a = tienda(buzon());
        almacen::TCuentas& c = *a->cuentas();
        // crear() reports a taken name by returning false, not with an exception, and compares
        // names without regard to case.
        QVERIFY(c.crear("Berta", "x", usuarios::valoresIniciales("")));
        QVERIFY(!c.crear("BERTA", "y", usuarios::valoresIniciales("")));
        QVERIFY(!c.crear("berta", "y", usuarios::valoresIniciales("")));
        QVERIFY(c.entrar("berta", "x")); // the first password stays
    }

    void nombreNoAdmitido_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("frase");
        QTest::newRow("profesor") << "Profesor"
                                  << "reservado";
        QTest::newRow("laboratorio") << "laboratorio"
                                     << "reservado";
        // The limit is in UTF-8 bytes. A role is called "pulsaro_" plus the name, and PostgreSQL
        // allows 63 bytes for an identifier, so 55 remain. An ñ takes two: 28 of them make 56 and
        // are refused, while 27 and one "a" make exactly 55.
        QTest::newRow("56 letras") << QString(56, QLatin1Char('a')) << "demasiado largo";
        QTest::newRow("28 eñes") << QString(28, QChar(0xF1)) << "demasiado largo";
        QTest::newRow("55 letras") << QString(55, QLatin1Char('a')) << "";
        QTest::newRow("27 eñes y una a") << QString(27, QChar(0xF1)) + "a"
                                         << "";
    }
    void nombreNoAdmitido() {
        QFETCH(QString, nombre);
        QFETCH(QString, frase);
        auto a = tienda(buzon());
        almacen::TCuentas& c = *a->cuentas();
        const std::string n = cp1252::deQString(nombre);
        // The reason is empty for a name that is allowed, so an empty phrase in the table stands
        // for an accepted name.
        const QString motivo = c.motivoNombreNoValido(n);
        QVERIFY2(frase.isEmpty() ? motivo.isEmpty() : motivo.contains(frase), qPrintable(motivo));
        if (frase.isEmpty()) {
            QVERIFY(c.crear(n, "x", usuarios::valoresIniciales("")));
            QVERIFY(c.entrar(n, "x"));
        } else {
            // The server refuses it too, with the same reason, if a machine asks anyway.
            QCOMPARE(mensajeDe([&] { c.crear(n, "x", usuarios::valoresIniciales("")); }), motivo);
        }
    }

    // Two machines create the same name at the same moment: one gets it.
    void creacionSimultanea() {
        // Whether the two requests really overlap depends on timing, so the race is run eight
        // times, each with a new name.
        for (int vuelta = 0; vuelta < 8; ++vuelta) {
            const std::string nombre = "gemelo" + std::to_string(vuelta);
            auto a = tienda(buzon()), b = tienda(buzon());
            // Both stores make their first check before the threads start, so that it does not
            // hold one of them back in the race.
            QVERIFY(a->cuentas()->comprobar().isEmpty());
            QVERIFY(b->cuentas()->comprobar().isEmpty());
            std::atomic<int> listos{0};
            bool ra = false, rb = false;
            // Each thread counts itself in and spins until the other has done so, which releases
            // both crear() calls as close together as possible. Each writes a bool of its own,
            // read only after the joins.
            auto crear = [&](almacen::TAlmacen* t, bool* r, const char* clave) {
                ++listos;
                while (listos < 2) {}
                *r = t->cuentas()->crear(nombre, clave, usuarios::valoresIniciales(""));
            };
            std::thread ha(crear, a.get(), &ra, "de a"), hb(crear, b.get(), &rb, "de b");
            ha.join();
            hb.join();
            // Different results mean exactly one winner; two successes or two refusals both fail
            // here.
            QVERIFY2(ra != rb, nombre.c_str());
            // The winner's password must work, so the refused request did not overwrite it.
            QCOMPARE(a->cuentas()->entrar(nombre, ra ? "de a" : "de b"), true);
        }
    }

    // A login that fails, or is undone, leaves the store working as the learner before.
    void entradaFallida() {
        auto a = alumno("carla", buzon());
        QVERIFY(a);
        almacen::TCuentas& c = *a->cuentas();
        c.crear("dario", "d", usuarios::valoresIniciales(""));
        // A wrong password is answered with false, and the store must go on writing as carla,
        // which the group written next depends on.
        QVERIFY(!c.entrar("dario", "mal"));
        TRegistry r(*a);
        escribirGrupo(r, "carla", 1);
        // This login is right but is undone before it is accepted, so the second group must again
        // be carla's.
        QVERIFY(c.entrar("dario", "d"));
        c.anular();
        escribirGrupo(r, "carla", 2);
        auto cr = crudo();
        QCOMPARE(valorEnServidor(cr, "carla", "ultimo"), 2);
        // A new account has no "ultimo", so -1 shows that neither group ended up with dario.
        QCOMPARE(valorEnServidor(cr, "dario", "ultimo"), -1);
    }

    // The server stops while the learner types: every group is kept here, in order, the
    // learner is told once, and all of it reaches the server once it is back.
    void servidorParado() {
        // Kept in a variable because the same outbox is opened a second time below to count what
        // waits in it.
        const QString archivo = buzon();
        auto a = alumno("elena", archivo);
        QVERIFY(a);
        TRegistry r(*a);
        escribirGrupo(r, "elena", 1);
        avisos.clear();
        QVERIFY(prueba::servidor("parar"));
        for (int i = 2; i <= 6; ++i)
            escribirGrupo(r, "elena", i); // no exception: kept on this machine
        // Five groups were kept but only one notice is allowed: the learner is told when the
        // connection goes, not at every write.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].contains(QStringLiteral("se guardan en este equipo")), qPrintable(avisos[0]));
        // The waiting results are readable and writable by their owner only.
        QCOMPARE(modo(archivo), 0600);
        buzon::TBuzon b(archivo);
        QString error;
        // Waiting groups are counted by server and learner, so the key has to be worked out from
        // the same connection string the store uses.
        const std::string identidad = pg::identidadServidor(*pg::analizar(lab, error));
        QCOMPARE(b.cuantos(identidad, "elena"), std::size_t(5));
        // A read cannot be answered now: a clear message, nothing else happens.
        QVERIFY(mensajeDe([&] {
                    TRegistry l(*a);
                    l.OpenKey(usuarios::claveLeccion("elena", 3), false);
                }).contains(QStringLiteral("Sin conexión con el servidor del aula")));
        QVERIFY(prueba::servidor("arrancar"));
        // The store sends what waits on its own once the server is back. The macro keeps
        // processing events while it polls, for at most 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(b.cuantos(identidad, "elena"), std::size_t(0), 30000);
        auto cr = crudo();
        // One group written directly and five through the outbox; a seventh row would mean that
        // one had been sent twice.
        QCOMPARE(gruposEnServidor(cr, "elena"), 6);
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(valorEnServidor(cr, "elena", "v" + std::to_string(i)), i);
        // Group 6 was written last, so any other number here would mean that the outbox was sent
        // out of order.
        QCOMPARE(valorEnServidor(cr, "elena", "ultimo"), 6);
        // And the store works on the server again.
        QTRY_VERIFY_WITH_TIMEOUT(mensajeDe([&] {
                                     // An empty outbox does not yet mean that reads work again, so
                                     // the read is repeated until it stops throwing.
                                     TRegistry l(*a);
                                     l.OpenKey(usuarios::claveUsuario("elena"), false);
                                     l.ReadInteger("ultimo");
                                 }).isEmpty(),
                                 20000);
        escribirGrupo(r, "elena", 7);
        // Checked at once, without waiting: the group must have gone straight to the server, not
        // by way of the outbox.
        QCOMPARE(valorEnServidor(cr, "elena", "ultimo"), 7);
        QCOMPARE(b.cuantos(identidad, "elena"), std::size_t(0));
    }

    // The server crashes at random moments while another program writes: every group it
    // confirmed is on the server once, and the groups it wrote are all there, once.
    void servidorHundido() {
        const QString archivo = buzon();
        QProcess p;
        // The helper writes groups 0 to 59 and then waits up to 60000 ms for its outbox to empty.
        p.start(escritor(), {QString::fromStdString(lab), archivo, "fede", "clave", "0", "60", "60000"});
        QVERIFY(p.waitForStarted());
        // The first output is the first confirmed group, so the crashes below fall after the
        // login.
        QVERIFY(p.waitForReadyRead(20000));
        for (int vez = 0; vez < 2; ++vez) {
            QThread::msleep(300);
            QVERIFY(prueba::servidor("hundir"));
            QThread::msleep(700);
            QVERIFY(prueba::servidor("arrancar"));
        }
        QVERIFY(p.waitForFinished(120000));
        const QByteArray salida = p.readAllStandardOutput();
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // "ok 59" shows that the program wrote on through both crashes, and "vacio" that nothing
        // was still waiting when it ended. Only then are the counts on the server final.
        QVERIFY2(salida.contains("ok 59") && salida.contains("vacio"), salida.constData());
        auto cr = crudo();
        // Fewer than 60 rows would be a lost group and more a repeated one, for instance after a
        // crash between the commit and its answer.
        QCOMPARE(gruposEnServidor(cr, "fede"), 60);
        for (int i = 0; i < 60; ++i)
            QCOMPARE(valorEnServidor(cr, "fede", "v" + std::to_string(i)), i);
    }

    // The program is killed while the server is away: what it confirmed stays in the
    // outbox and goes at the learner's next login on this machine.
    void matadoSinServidor() {
        const QString archivo = buzon();
        {
            QProcess p; // the learner exists, logged in once
            // Writes group 0 and ends normally, so the account exists before the run that is
            // killed.
            p.start(escritor(), {QString::fromStdString(lab), archivo, "gema", "clave", "0", "1"});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
        }
        QProcess p;
        // Far more groups than it can write in the time, so that it is still busy when it is
        // killed.
        p.start(escritor(), {QString::fromStdString(lab), archivo, "gema", "clave", "1", "100000"});
        QVERIFY(p.waitForReadyRead(20000));
        QVERIFY(prueba::servidor("parar"));
        // Gives the program time to notice the loss and to confirm groups into the outbox before
        // it is killed.
        QThread::msleep(1500);
        p.kill();
        QVERIFY(p.waitForFinished());
        // The last number printed is the last group the program was told was kept; every group up
        // to it has to reach the server.
        int ultimo = 0;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (l.startsWith("ok "))
                ultimo = l.mid(3).toInt();
        QVERIFY(ultimo > 0);
        QVERIFY(prueba::servidor("arrancar"));
        auto a = alumno("gema", archivo); // the login sends what waits
        QVERIFY(a);
        auto cr = crudo();
        for (int i = 0; i <= ultimo; ++i)
            QCOMPARE(valorEnServidor(cr, "gema", "v" + std::to_string(i)), i);
        const int grupos = gruposEnServidor(cr, "gema");
        // Groups 0 to `ultimo` make ultimo + 1. The program may have been killed after confirming
        // one more and before printing it, hence the second value: with 40 as the last number, 41
        // and 42 are both right.
        QVERIFY2(grupos == ultimo + 1 || grupos == ultimo + 2, qPrintable(QString::number(grupos)));
    }

    void conexionMal_data() {
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<QString>("frase");
        QTest::newRow("mal escrita") << "postgresql://[::1"
                                     << "no es válida";
        QTest::newRow("clave desconocida") << "hst=127.0.0.1"
                                           << "no es válida";
        // The message names host, port and database, and leaves out the role and its password.
        QTest::newRow("nadie escucha")
            << "postgresql://pulsaro_laboratorio:x@127.0.0.1:1/pulsaro"
            << "No se puede conectar con el servidor del aula «127.0.0.1:1/pulsaro»";
        QTest::newRow("otra contraseña") << ""
                                         << "no acepta la conexión del aula";
        QTest::newRow("otra base") << "*/otra"
                                   << "no acepta la conexión del aula";
    }
    void conexionMal() {
        QFETCH(QString, conexion);
        QFETCH(QString, frase);
        std::string c = conexion.toStdString();
        if (c.empty())
            c = prueba::conexionComo(lab, "pulsaro_laboratorio", "otra");
        else if (c == "*/otra")
            c = lab.substr(0, lab.rfind('/')) + "/otra";
        else if (c == "*?sslmode=require")
            c = lab + "?sslmode=require";
        // Takes the message from either place: a malformed string is refused by an exception,
        // other failures come back from comprobar(). The phrase must appear whichever way it was
        // reported.
        QString m;
        try {
            auto a = almacen::abrirPostgres(c, QStringLiteral("«almacen.conf»"), buzon());
            m = a->cuentas()->comprobar();
            if (frase.startsWith(QStringLiteral("No se puede conectar"))) // the learner's login says the same
                QCOMPARE(mensajeDe([&] { a->cuentas()->entrar("ana", "secreto"); }), m);
        } catch (const ERegistryException& e) {
            m = QString::fromUtf8(e.what());
        }
        QVERIFY2(m.contains(frase), qPrintable(m));
    }

    // A server written by a newer Pulsaro: said clearly, and nothing is touched.
    void servidorMasNuevo() {
        auto cr = crudo();
        // The version is a setting of the database, and PostgreSQL gives such a setting only to
        // sessions that start later. The store must therefore be opened after this change.
        QVERIFY(cr.hacer("t_nueva", {pg::texto("99")}));
        QVERIFY2(cr.hacer("t_version"), qPrintable(cr.fallo.detalle));
        auto a = tienda(buzon());
        const QString m = a->cuentas()->comprobar();
        QVERIFY2(m.contains(QStringLiteral("versión más nueva")) && m.contains(QStringLiteral("versión 99")),
                 qPrintable(m));
        // Logging in and creating an account must give the very same message, so the learner reads
        // the reason and not a failure that follows from it.
        QCOMPARE(mensajeDe([&] { a->cuentas()->entrar("ana", "secreto"); }), m);
        QCOMPARE(mensajeDe([&] { a->cuentas()->crear("nuevo", "x", usuarios::valoresIniciales("")); }), m);
        QVERIFY(mensajeDe([&] {
                    laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::nullopt);
                }).contains(QStringLiteral("más nueva")));
        // The refused creation left no role behind.
        QCOMPARE(cr.uno("t_roles", {pg::texto("pulsaro_nuevo")}), std::string("0"));
        // Puts the real version back, since the later tests use the same database.
        QVERIFY(cr.hacer("t_nueva", {pg::texto(std::to_string(servidor::versionEsquema))}));
        QVERIFY(cr.hacer("t_version"));
        QVERIFY(tienda(buzon())->cuentas()->comprobar().isEmpty());
    }

    // The administrator takes a learner's rights away while the learner types: the
    // results wait here, the learner is told, and they go once the rights are back.
    void papelRetirado_data() {
        QTest::addColumn<bool>("sinEntrada");
        QTest::newRow("sin permisos") << false;
        QTest::newRow("sin entrada y desconectado") << true;
    }
    void papelRetirado() {
        QFETCH(bool, sinEntrada);
        const std::string nombre = sinEntrada ? "hugo" : "hilda";
        const QString archivo = buzon();
        auto a = alumno(nombre, archivo);
        QVERIFY(a);
        TRegistry r(*a);
        escribirGrupo(r, nombre, 1);
        auto cr = crudo();
        QVERIFY(cr.hacer("t_rol", {pg::texto(servidor::rol(nombre))}));
        QVERIFY2(cr.hacer(sinEntrada ? "t_sin_entrada" : "t_revocar"), qPrintable(cr.fallo.detalle));
        avisos.clear();
        escribirGrupo(r, nombre, 2);
        escribirGrupo(r, nombre, 3);
        {
            // A lesson not yet on the server: its key cannot even be looked up now, and
            // the drill still goes to the outbox.
            TRegistry::Transaccion t(r);
            r.OpenKey(usuarios::claveLeccion(nombre, 6), true);
            r.WriteInteger("leccion", 6);
            r.CloseKey();
            t.confirmar();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!avisos.isEmpty(), 20000);
        QVERIFY2(avisos.join(' ').contains(QStringLiteral("avisa a tu profesor")) ||
                     avisos.join(' ').contains(QStringLiteral("se guardan en este equipo")),
                 qPrintable(avisos.join(' ')));
        QCOMPARE(valorEnServidor(cr, nombre, "ultimo"), 1);
        QVERIFY(cr.hacer(sinEntrada ? "t_con_entrada" : "t_devolver"));
        escribirGrupo(r, nombre, 4); // wakes the sender too
        buzon::TBuzon b(archivo);
        QString error;
        const std::string identidad = pg::identidadServidor(*pg::analizar(lab, error));
        QTRY_COMPARE_WITH_TIMEOUT(b.cuantos(identidad, servidor::alumno(nombre)), std::size_t(0), 40000);
        QCOMPARE(valorEnServidor(cr, nombre, "ultimo"), 4);
        QCOMPARE(gruposEnServidor(cr, nombre), 5);
        TRegistry::Transaccion t(r, true);
        QVERIFY(r.OpenKey(usuarios::claveLeccion(nombre, 6), false));
        QCOMPARE(r.ReadInteger("leccion"), 6);
        r.CloseKey();
    }

    // The history (attempts, key figures) lives on the server too, and travels through
    // the outbox like any write: added once, never twice.
    void historial() {
        const QString archivo = buzon();
        auto a = alumno("lucia", archivo);
        QVERIFY(a);
        TRegistry r(*a);
        const auto grupo = [&](int i) {
            TRegistry::Transaccion t(r);
            historial::TIntento intento;
            intento.fecha = 1700000000 + i;
            intento.leccion = 3;
            intento.archivo = cp("cuento de año.txt");
            intento.origen = historial::TOrigen::archivo;
            intento.aciertos = 40 + i;
            intento.pulsaciones = 2.25f;
            intento.puntuacion = 7.5f;
            intento.superada = true;
            // The layout of each attempt goes to the server and back, through the outbox too.
            intento.teclado = i % 2 ? TTeclado::latinoamerica : TTeclado::espana;
            historial::TCifras c;
            c.teclas[static_cast<unsigned char>('a')] = {2, 1, 300, 2};
            c.teclas[0xF1] = {1, 0, 250, 1}; // ñ
            c.confusiones[{'a', 's'}] = 1;
            r.historial().agregarIntento("Lucia", intento);
            r.historial().sumarCifras("LUCIA", c);
            t.confirmar();
            return intento;
        };
        const historial::TIntento primero = grupo(1);
        QCOMPARE(r.historial().intentos("lucia").size(), std::size_t(1));
        QCOMPARE(r.historial().intentos("lucia")[0], primero);
        QVERIFY(prueba::servidor("parar"));
        for (int i = 2; i <= 4; ++i)
            grupo(i);
        QVERIFY(mensajeDe([&] { r.historial().intentos("lucia"); }).contains(QStringLiteral("Sin conexión")));
        QVERIFY(prueba::servidor("arrancar"));
        buzon::TBuzon b(archivo);
        QString error;
        const std::string identidad = pg::identidadServidor(*pg::analizar(lab, error));
        QTRY_COMPARE_WITH_TIMEOUT(b.cuantos(identidad, "lucia"), std::size_t(0), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(mensajeDe([&] { r.historial().intentos("lucia"); }).isEmpty(), 20000);
        const auto intentos = r.historial().intentos("lucia");
        QCOMPARE(intentos.size(), std::size_t(4));
        QCOMPARE(intentos[3].aciertos, 44);
        QCOMPARE(intentos[1].teclado, TTeclado::espana);
        QCOMPARE(intentos[2].teclado, TTeclado::latinoamerica);
        const historial::TCifras c = r.historial().cifras("lucia");
        QCOMPARE(c.teclas[static_cast<unsigned char>('a')], (historial::TCifrasTecla{8, 4, 1200, 8}));
        QCOMPARE(c.teclas[0xF1].aciertos, std::int64_t(4));
        QCOMPARE(c.confusiones.at({'a', 's'}), std::int64_t(4));
    }

    // A server set up before the history: the course goes on, the history says why not.
    void historialEnServidorAntiguo() {
        auto cr = crudo();
        QVERIFY(cr.hacer("t_nueva", {pg::texto("1")}));
        QVERIFY(cr.hacer("t_version"));
        auto a = alumno("marta", buzon());
        QVERIFY(a);
        TRegistry r(*a);
        QVERIFY(mensajeDe([&] {
                    r.historial().agregarIntento("marta", historial::TIntento());
                }).contains(QStringLiteral("no guarda aún el historial")));
        escribirGrupo(r, "marta", 1); // the keys work as ever
        QCOMPARE(valorEnServidor(cr, "marta", "ultimo"), 1);
        // Nor goals and assignments: none to read, and a goal says why it is not kept.
        QVERIFY(!a->tareas()->conTareas());
        QVERIFY(a->tareas()->tareas().empty());
        QVERIFY(a->tareas()->objetivos("marta").empty());
        QVERIFY(mensajeDe([&] {
                    a->tareas()->ponerObjetivo("marta", metas::TMeta());
                }).contains(QStringLiteral("no guarda todavía objetivos ni tareas")));
        QVERIFY(cr.hacer("t_nueva", {pg::texto(std::to_string(servidor::versionEsquema))}));
        QVERIFY(cr.hacer("t_version"));
    }

    void profesor() {
        auto a = tienda(buzon());
        almacen::TCuentas& c = *a->cuentas();
        c.crear("irene", "vieja", usuarios::valoresIniciales(""));
        QVERIFY(c.entrar("irene", "vieja"));
        c.aceptar();
        QVERIFY(!c.esProfesor());
        QVERIFY(mensajeDe([&] { c.restablecer("irene", "x"); }).contains(QStringLiteral("Solo un profesor")));
        for (const auto& f : c.aula()) // a learner sees only its own rows
            QCOMPARE(f.alumno, std::string("irene"));
        QVERIFY(c.entrar("Docente", "DOCENTE"));
        c.aceptar();
        QVERIFY(c.esProfesor());
        const auto deIrene = [&] {
            int n = 0;
            for (const auto& f : c.aula())
                n += f.alumno == "irene";
            return n;
        };
        // Nobody's class yet: no teacher sees her nor gives her a password.
        QCOMPARE(deIrene(), 0);
        QVERIFY(!c.restablecer("irene", "x"));
        laboratorio::crearClase(prueba::conexionAdministrador(), QStringLiteral("1ºA"),
                                QStringLiteral("2026-2027"), {"docente"});
        laboratorio::ponerEnClase(prueba::conexionAdministrador(), QStringLiteral("1ºA"),
                                  QStringLiteral("2026-2027"), {"Irene"});
        QCOMPARE(deIrene(), 14); // her 13 values and "teclado"
        QVERIFY(c.restablecer("IRENE", "Nueva"));
        QVERIFY(!c.restablecer("nadie", "x"));
        QVERIFY(mensajeDe([&] { c.restablecer("docente", "x"); }).contains(QStringLiteral("administrador")));
        auto otra = tienda(buzon());
        QVERIFY(!otra->cuentas()->entrar("irene", "vieja"));
        QVERIFY(otra->cuentas()->entrar("irene", "nueva"));
    }

    // Running the setup again changes nothing and gives the same connection string.
    void prepararOtraVez() {
        // No password is passed because the teacher already exists; the login at the end shows
        // that the old one was kept.
        const laboratorio::TPreparacion p =
            laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::nullopt);
        // The setup reports the version it found, which is already the current one because this
        // program has prepared the lab before.
        QCOMPARE(p.versionAntes, servidor::versionEsquema);
        QVERIFY(!p.profesorNuevo);
        QCOMPARE(p.conexionLaboratorio, lab);
        auto a = tienda(buzon());
        QVERIFY(a->cuentas()->entrar("docente", "docente"));
    }

    // A class list goes in whole or not at all: a refused row, a name the server has, a
    // closed class or cards that cannot be written leave the server as it was.
    void listaTodoONada_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("tarjetas"); // whether the cards can be written
        QTest::addColumn<QString>("motivo");
        QTest::newRow("fila rechazada")
            << QByteArray("Nombre\nLeo\nLeo\n") << true << QStringLiteral("línea 3");
        QTest::newRow("nombre ya en el servidor")
            << QByteArray("Nombre\nLeo\nDocente\n") << true << QStringLiteral("línea 3: el servidor");
        QTest::newRow("clase cerrada")
            << QByteArray("Nombre;Clase\nLeo;\nLia;Pasada\n") << true << QStringLiteral("está cerrada");
        QTest::newRow("tarjetas") << QByteArray("Nombre\nLeo\nLia\n") << false
                                  << QStringLiteral("disco lleno");
    }
    void listaTodoONada() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, tarjetas);
        QFETCH(QString, motivo);
        prueba::Crudo cr({{"t_pasada", "INSERT INTO pulsaro.clase(nombre, curso, cerrada) VALUES ('Pasada', "
                                       "'2026-2027', true) ON CONFLICT DO NOTHING"},
                          {"t_roles", "SELECT count(*) FROM pg_roles"},
                          {"t_en_clase", "SELECT count(*) FROM pulsaro.matricula"}});
        QVERIFY(cr.hacer("t_pasada"));
        const std::string roles = cr.uno("t_roles"), enClase = cr.uno("t_en_clase");
        const auto lista = listaclase::leer(csv, servidor::motivoNombreNoValido);
        const QString m = mensajeDe([&] {
            laboratorio::importarLista(prueba::conexionAdministrador(), lista, QStringLiteral("2ºC"),
                                       QStringLiteral("2026-2027"),
                                       [&](const std::vector<laboratorio::TAlta>&, QString& error) {
                                           error = QStringLiteral("disco lleno.");
                                           return tarjetas;
                                       });
        });
        QVERIFY2(m.contains(motivo) && m.contains(QStringLiteral("No se ha creado ningún alumno")),
                 qPrintable(m));
        QCOMPARE(cr.uno("t_roles"), roles);
        QCOMPARE(cr.uno("t_en_clase"), enClase);
    }

    // A whole list: each learner in the list's class or the one given, with the card's
    // password, and seen by the teacher of that class only.
    void listaEntera() {
        const auto lista = listaclase::leer(QByteArray("Nombre;Apellidos;Contraseña;Clase\r\n"
                                                       "Luz;Ríos;;\r\nMar;Sanz;propia1;4ºD\r\n"),
                                            servidor::motivoNombreNoValido);
        std::vector<laboratorio::TAlta> vistas;
        const auto altas = laboratorio::importarLista(
            prueba::conexionAdministrador(), lista, QStringLiteral("4ºC"), QStringLiteral("2026-2027"),
            [&](const std::vector<laboratorio::TAlta>& a, QString&) {
                vistas = a;
                return true;
            });
        QCOMPARE(altas.size(), std::size_t(2));
        QCOMPARE(vistas.size(), std::size_t(2));
        QCOMPARE(altas[0].clase, QStringLiteral("4ºC"));
        QCOMPARE(altas[1].clase, QStringLiteral("4ºD"));
        QCOMPARE(altas[1].clave, std::string("propia1"));
        QCOMPARE(altas[0].clave.size(), std::size_t(8));
        for (char ch : altas[0].clave)
            QVERIFY(std::strchr(claves::letrasIniciales, ch));
        auto a = tienda(buzon());
        QVERIFY(a->cuentas()->entrar(cp1252::deQString(QStringLiteral("luz ríos")), altas[0].clave));
        QVERIFY(a->cuentas()->clavePorCambiar());
        QVERIFY(a->cuentas()->entrar("docente", "docente"));
        a->cuentas()->aceptar();
        const auto ve = [&] {
            std::set<std::string> r;
            for (const auto& f : a->cuentas()->aula())
                r.insert(f.alumno);
            return r;
        };
        const std::string luz = cp1252::deQString(QStringLiteral("luz ríos")); // as the rows name her
        QVERIFY(!ve().count(luz));
        laboratorio::crearClase(prueba::conexionAdministrador(), QStringLiteral("4ºC"),
                                QStringLiteral("2026-2027"), {"docente"});
        QVERIFY(ve().count(luz));
        QVERIFY(!ve().count(cp1252::deQString(QStringLiteral("mar sanz"))));
        QVERIFY(!ve().empty());
    }

    // Assignments: a teacher sets them for their class and for one learner of it; each
    // learner reads those that apply to them, reaches them by their drills, and writes
    // none; a learner outside the class sees none; a closed class's are the teacher's
    // to read only. A learner's own goals are theirs alone.
    void tareas() {
        const std::string adm = prueba::conexionAdministrador();
        laboratorio::crearClase(adm, QStringLiteral("6ºT"), QStringLiteral("2026-2027"), {"docente"});
        laboratorio::crearClase(adm, QStringLiteral("6ºU"), QStringLiteral("2026-2027"), {});
        auto tania = alumno("tania", buzon());
        auto ulises = alumno("ulises", buzon());
        auto vera = alumno("vera", buzon());
        QVERIFY(tania && ulises && vera);
        laboratorio::ponerEnClase(adm, QStringLiteral("6ºT"), QStringLiteral("2026-2027"),
                                  {"tania", "ulises"});
        laboratorio::ponerEnClase(adm, QStringLiteral("6ºU"), QStringLiteral("2026-2027"), {"vera"});
        auto profesor = tienda(buzon());
        QVERIFY(profesor->cuentas()->entrar("docente", "docente"));
        profesor->cuentas()->aceptar();
        std::int64_t t6 = 0, u6 = 0;
        for (const auto& c : profesor->cuentas()->clases())
            if (c.nombre == QStringLiteral("6ºT"))
                t6 = c.id;
        prueba::Crudo cr(std::map<std::string, std::string>{
            {"t_clase_u", "SELECT id FROM pulsaro.clase WHERE nombre = '6ºU'"},
            {"t_cerrar", "UPDATE pulsaro.clase SET cerrada = $1::boolean WHERE nombre = '6ºT'"}});
        u6 = std::atoll(cr.uno("t_clase_u").c_str());
        QVERIFY(t6 > 0 && u6 > 0);
        almacen::TTareas& tp = *profesor->tareas();
        QVERIFY(tp.conTareas());

        metas::TMeta deClase;
        deClase.clase = t6;
        deClase.desde = 1;
        deClase.hasta = 2;
        deClase.limite = QDate(2027, 1, 15);
        metas::TMeta deTania;
        deTania.alumno = "Tania";
        deTania.tipo = metas::TTipo::cifra;
        deTania.leccion = 1;
        deTania.cifra = 1.5;
        deTania.precision = 90;
        deClase.id = tp.ponerTarea(deClase);
        deTania.id = tp.ponerTarea(deTania);
        QVERIFY(deClase.id > 0 && deTania.id > 0);
        // Not their class, nor a learner of theirs: the server refuses it.
        metas::TMeta ajena = deClase;
        ajena.clase = u6;
        QCOMPARE(tp.ponerTarea(ajena), std::int64_t(0));
        metas::TMeta deVera = deTania;
        deVera.alumno = "vera";
        QCOMPARE(tp.ponerTarea(deVera), std::int64_t(0));
        QCOMPARE(tp.tareas().size(), std::size_t(2));

        const auto ids = [](almacen::TAlmacen& a) {
            std::set<std::int64_t> r;
            for (const auto& m : a.tareas()->tareas())
                r.insert(m.id);
            return r;
        };
        QCOMPARE(ids(*tania), (std::set<std::int64_t>{deClase.id, deTania.id}));
        QCOMPARE(ids(*ulises), (std::set<std::int64_t>{deClase.id}));
        QVERIFY(ids(*vera).empty());
        // A learner writes none, not even their own.
        QCOMPARE(tania->tareas()->ponerTarea(deTania), std::int64_t(0));
        metas::TMeta cambiada = deTania;
        cambiada.cifra = 0.1;
        QVERIFY(!tania->tareas()->cambiarTarea(cambiada));
        QVERIFY(!tania->tareas()->quitarTarea(deTania.id));

        // Tania passes lesson 1 at 1.6 keystrokes a second with 95 % right, after the date.
        TRegistry rt(*tania);
        {
            TRegistry::Transaccion t(rt);
            historial::TIntento i;
            i.fecha = QDateTime(QDate(2027, 1, 20), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
            i.leccion = 1;
            i.aciertos = 95;
            i.errores = 5;
            i.segundos = 62;
            i.pulsaciones = 1.6f;
            i.superada = true;
            rt.historial().agregarIntento("tania", i);
            t.confirmar();
        }
        const auto hechos = rt.historial().intentos("tania");
        QCOMPARE(hechos.size(), std::size_t(1));
        const QDate hoy(2027, 1, 21);
        const auto suyas = tania->tareas()->tareas();
        const auto avance = [&](std::int64_t id) {
            for (const auto& m : suyas)
                if (m.id == id)
                    return metas::avance(m, hechos, hoy, QTimeZone::utc());
            return metas::TAvance();
        };
        QCOMPARE(avance(deTania.id).estado, metas::TEstado::hecha);
        QCOMPARE(avance(deClase.id).estado, metas::TEstado::atrasada);
        QCOMPARE(avance(deClase.id).hechas, 1);
        const auto cuenta = metas::contar(suyas, hechos, hoy, QTimeZone::utc());
        QCOMPARE(cuenta.hechas, 1);
        QCOMPARE(cuenta.atrasadas, 1);

        // The teacher moves the date: no longer late.
        deClase.limite = QDate(2027, 2, 1);
        QVERIFY(tp.cambiarTarea(deClase));
        for (const auto& m : tania->tareas()->tareas())
            if (m.id == deClase.id)
                QCOMPARE(metas::avance(m, hechos, hoy, QTimeZone::utc()).estado, metas::TEstado::pendiente);

        // Own goals: each learner's, never another's, never an assignment.
        metas::TMeta propio;
        propio.desde = 3;
        propio.hasta = 4;
        const std::int64_t p = tania->tareas()->ponerObjetivo("tania", propio);
        QVERIFY(p > 0);
        QCOMPARE(tania->tareas()->objetivos("tania").size(), std::size_t(1));
        QVERIFY(ulises->tareas()->objetivos("tania").empty());
        QVERIFY(!ulises->tareas()->quitarObjetivo("tania", p));
        QCOMPARE(tania->tareas()->objetivos("tania").size(), std::size_t(1));
        QVERIFY(tania->tareas()->quitarObjetivo("tania", p));
        QVERIFY(tania->tareas()->objetivos("tania").empty());

        // A closed class: the teacher reads its assignments and changes none; its
        // learners no longer see it, and Tania's own assignment is still hers.
        QVERIFY(cr.hacer("t_cerrar", {pg::logico(true)}));
        QCOMPARE(tp.tareas().size(), std::size_t(2));
        QVERIFY(!tp.cambiarTarea(deClase));
        QVERIFY(!tp.quitarTarea(deClase.id));
        QCOMPARE(ids(*tania), (std::set<std::int64_t>{deTania.id}));
        QVERIFY(ids(*ulises).empty());
        QVERIFY(cr.hacer("t_cerrar", {pg::logico(false)}));
        QVERIFY(tp.quitarTarea(deClase.id));
        QVERIFY(tp.quitarTarea(deTania.id));
        QVERIFY(!tp.quitarTarea(deTania.id));
        QVERIFY(ids(*tania).empty());

        // Tania removed: her own assignment, her goal and her class go aside with her
        // rows, and a new "tania" inherits none of them.
        QVERIFY(tp.ponerTarea(deTania) > 0);
        QVERIFY(tania->tareas()->ponerObjetivo("tania", propio) > 0);
        QVERIFY(profesor->cuentas()->borrar("tania"));
        prueba::Crudo cr2(std::map<std::string, std::string>{
            {"t_suyas", "SELECT (SELECT count(*) FROM pulsaro.tarea WHERE alumno = 'tania') +"
                        " (SELECT count(*) FROM pulsaro.objetivo WHERE alumno = 'tania') +"
                        " (SELECT count(*) FROM pulsaro.matricula WHERE alumno = 'tania')"},
            {"t_apartadas", "SELECT string_agg(tabla, ',' ORDER BY tabla) FROM pulsaro.apartada"
                            " WHERE alumno = 'tania' AND tabla IN ('tarea', 'objetivo', 'matricula')"}});
        QCOMPARE(cr2.uno("t_suyas"), std::string("0"));
        QCOMPARE(cr2.uno("t_apartadas"), std::string("matricula,objetivo,tarea"));
        auto otraTania = alumno("tania", buzon());
        QVERIFY(otraTania);
        QVERIFY(otraTania->tareas()->objetivos("tania").empty());
        QVERIFY(otraTania->tareas()->tareas().empty());
    }

    // A machine's learners go to the server all together, or none of them.
    void importar() {
        // The machine's own store (the test's private data folder).
        almacen::usarPredeterminado(nullptr);
        QVERIFY(usuarios::crearUsuario("Julia", "j"));
        QVERIFY(usuarios::crearUsuario(cp("Íñigo"), "i"));
        TSesion s;
        s.usuario = "julia";
        s.puntuacionLeccion = 7.5f;
        s.aciertosLeccion = 40;
        usuarios::guardarLeccion(s, 3);
        // Opens the same store the calls above wrote to, now as an explicit source for the import.
        TRegistry local(TRegistry::rutaAlmacen());
        {
            TRegistry::Transaccion t(local);
            historial::TIntento i;
            i.fecha = 1700000000;
            i.aciertos = 40;
            local.historial().agregarIntento("julia", i);
            historial::TCifras c;
            c.teclas[static_cast<unsigned char>('j')] = {5, 1, 900, 5};
            local.historial().sumarCifras("julia", c);
            t.confirmar();
        }
        const laboratorio::TImportacion r = laboratorio::importar(prueba::conexionAdministrador(), local);
        QCOMPARE(r.alumnos.size(), std::size_t(2));
        // The import gives each learner a new password and returns it with the name, the only
        // place where this test can learn it.
        for (const auto& [nombre, clave] : r.alumnos) {
            auto a = tienda(buzon());
            QVERIFY(a->cuentas()->entrar(nombre, clave));
            QVERIFY(!a->cuentas()->entrar(nombre, nombre == "julia" ? "j" : "i")); // the old ones do not work
        }
        auto a = tienda(buzon());
        // The order of the two learners in the result is not assumed, so julia's password is
        // looked up by name.
        QVERIFY(a->cuentas()->entrar("julia", r.alumnos[0].first == "julia" ? r.alumnos[0].second
                                                                            : r.alumnos[1].second));
        a->cuentas()->aceptar();
        TRegistry rj(*a);
        QVERIFY(rj.OpenKey(usuarios::claveLeccion("julia", 3), false));
        QCOMPARE(rj.ReadInteger("aciertos"), 40);
        QCOMPARE(rj.ReadFloat("puntuacion"), 7.5);
        rj.CloseKey();
        QVERIFY(rj.OpenKey(usuarios::claveUsuario("julia"), false));
        // An absent string reads as empty text: the password hash of the machine was left out of
        // the copy.
        QCOMPARE(rj.ReadString("clave"), std::string()); // no hash of the machine on the server
        QCOMPARE(r.intentos, 1);
        QCOMPARE(rj.historial().intentos("julia").size(), std::size_t(1));
        QCOMPARE(rj.historial().cifras("julia").teclas[static_cast<unsigned char>('j')].aciertos,
                 std::int64_t(5));
        // Once more, with one learner more: the two already there refuse all of it.
        QVERIFY(usuarios::crearUsuario("Kike", "k"));
        const QString m = mensajeDe([&] { laboratorio::importar(prueba::conexionAdministrador(), local); });
        QVERIFY2(m.contains(QStringLiteral("ya tiene un alumno")) &&
                     m.contains(QStringLiteral("No se ha importado")),
                 qPrintable(m));
        auto cr = crudo();
        // Kike alone could have been imported, but the other two made the whole import fail, so no
        // role may exist for the new learner either.
        QCOMPARE(cr.uno("t_roles", {pg::texto("pulsaro_kike")}), std::string("0"));
    }

    // The goals a learner set for themself on the machine go with them to a server that
    // keeps goals, all or nothing with the rest; an older server leaves them on the machine.
    void importarObjetivos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("objetivos");
        QTest::addColumn<int>("version");  // the server's (0: this program's)
        QTest::addColumn<bool>("ocupado"); // one of the learners is on the server already
        QTest::newRow("con objetivos") << "oriana" << 2 << 0 << false;
        QTest::newRow("sin objetivos") << "otilia" << 0 << 0 << false;
        QTest::newRow("servidor sin objetivos") << "ofelia" << 2 << 5 << false;
        QTest::newRow("un alumno ya está: nada") << "osvaldo" << 2 << 0 << true;
    }
    void importarObjetivos() {
        QFETCH(QString, nombre);
        QFETCH(int, objetivos);
        QFETCH(int, version);
        QFETCH(bool, ocupado);
        const std::string n = nombre.toStdString();
        TRegistry local(tmp.filePath(nombre + QStringLiteral(".sqlite3")));
        for (const std::string& quien : {n, n + "b"}) {
            local.OpenKey(usuarios::claveUsuario(quien), true);
            local.WriteString("clave", claves::cifrar("x"));
            local.CloseKey();
        }
        if (ocupado) {
            local.OpenKey(usuarios::claveUsuario("oriana"), true); // copied by the first row
            local.WriteString("clave", claves::cifrar("x"));
            local.CloseKey();
        }
        metas::TMeta lecciones;
        lecciones.desde = 2;
        lecciones.hasta = 4;
        lecciones.limite = QDate(2027, 6, 20);
        metas::TMeta debiles;
        debiles.tipo = metas::TTipo::cifra;
        debiles.medida = metas::TMedida::palabras;
        debiles.cifra = 31.5;
        debiles.precision = 95;
        for (int i = 0; i < objetivos; ++i)
            local.tareas()->ponerObjetivo(n, i % 2 ? debiles : lecciones);
        auto cr = crudo();
        if (version) {
            QVERIFY(cr.hacer("t_nueva", {pg::texto(std::to_string(version))}));
            QVERIFY(cr.hacer("t_version"));
        }
        laboratorio::TImportacion r;
        const QString m =
            mensajeDe([&] { r = laboratorio::importar(prueba::conexionAdministrador(), local); });
        if (version) {
            QVERIFY(cr.hacer("t_nueva", {pg::texto(std::to_string(servidor::versionEsquema))}));
            QVERIFY(cr.hacer("t_version"));
        }
        prueba::Crudo suyos(std::map<std::string, std::string>{
            {"t_objetivos",
             "SELECT coalesce(string_agg(concat_ws(';', tipo, desde, hasta, leccion, medida, cifra, aciertos,"
             " limite), ',' ORDER BY id), '') FROM pulsaro.objetivo WHERE alumno = $1"},
            {"t_rol", "SELECT count(*) FROM pg_roles WHERE rolname = $1"}});
        const std::string enServidor = suyos.uno("t_objetivos", {pg::texto(n)});
        if (ocupado) {
            QVERIFY2(m.contains(QStringLiteral("ya tiene un alumno")), qPrintable(m));
            QCOMPARE(enServidor, std::string());
            QCOMPARE(suyos.uno("t_rol", {pg::texto("pulsaro_" + n)}), std::string("0"));
            return;
        }
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(r.alumnos.size(), std::size_t(2));
        QCOMPARE(r.objetivos, version ? 0 : objetivos);
        QCOMPARE(r.objetivosQuedan, version ? objetivos : 0);
        QCOMPARE(enServidor, std::string(version || !objetivos ? ""
                                                               : "lecciones;2;4;0;pps;0;0;2027-06-20,"
                                                                 "cifra;1;1;0;ppm;31.5;95"));
        QCOMPARE(suyos.uno("t_objetivos", {pg::texto(n + "b")}), std::string()); // each learner their own
        QCOMPARE(local.tareas()->objetivos(n).size(), std::size_t(objetivos));   // the machine keeps them
    }
};

PULSARO_TEST_NUCLEO(TestAula)
#include "test_aula.moc"
