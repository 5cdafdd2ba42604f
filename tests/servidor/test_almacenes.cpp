// The learner store as the program sees it, on both back ends: every case runs once on
// the machine's SQLite file and once on the lab's PostgreSQL server (as its
// administrator, so any path may be made). Value encodings, the registry's exact
// failure messages, case-insensitive paths, the current key, two accessors at once.
#include "Comun.h"
#include "Servidor.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenPostgres.h"
#include <QFile>
#include <QtTest>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Runs `f` and gives the text of the registry exception it throws. An empty result means nothing
// was thrown, so comparing it with a message also proves that the call failed. Other kinds of
// exception are not caught and go on to the caller.
QString mensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// One empty store of either kind, and a way around the program to look at it and
// damage it.
class Almacen {
public:
    // Virtual because the test owns the store through a pointer to this base: without it the
    // SQLite connection of the derived class would not be closed.
    virtual ~Almacen() = default;
    // A fresh accessor, as every operation of the program makes.
    virtual std::unique_ptr<TRegistry> registro() = 0;
    // Puts a value of any type and bytes into the key whose lower-case name is `clave`.
    virtual void poner(const char* clave, const QByteArray& nombre, int tipo, const QByteArray& datos) = 0;
    // `tipo` and `datos` search by the stored name alone, in whatever key it is, so a case must
    // not use one name in two keys. Both go straight to the store's tables, so they show what was
    // written and not what the program's own reads make of it.
    virtual QByteArray tipo(const QByteArray& nombre) = 0; // as decimal text
    virtual QByteArray datos(const QByteArray& nombre) = 0;
    // Counts each level of a path, not only the last: a store that holds just SOFTWARE\Prueba has
    // 2.
    virtual int claves() = 0;
};

// Reaches the file in two ways: the accessors open it by its path, and the raw statements go
// through a connection of this class, opened at the first raw access. What one side sees of the
// other has therefore been through the file.
class AlmacenSqlite : public Almacen {
public:
    explicit AlmacenSqlite(QString archivo) : archivo_(std::move(archivo)) {}
    std::unique_ptr<TRegistry> registro() override { return std::make_unique<TRegistry>(archivo_); }
    // The key is looked up by its lower-case name, so it must exist before the call; the cases
    // open it with creation first. `nombre` fills both the readable and the lower-case column, so
    // it has to be given in lower case, or the program's reads would not find the value.
    void poner(const char* clave, const QByteArray& nombre, int tipo, const QByteArray& datos) override {
        sqlite3_stmt* s = preparar("INSERT OR REPLACE INTO valor(clave, nombre, nombre_min, tipo, datos) "
                                   "VALUES((SELECT id FROM clave WHERE nombre_min = ?1), ?2, ?2, ?3, ?4)");
        sqlite3_bind_text(s, 1, clave, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, tipo);
        // The length is passed apart, so zero bytes inside or at the end of the data are stored
        // too.
        sqlite3_bind_blob(s, 4, datos.constData(), int(datos.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        terminar(s);
    }
    // The cast makes the number come out as digits, "3" and not the byte 3, since `uno` copies the
    // column's raw bytes; the server's version gives the same form.
    QByteArray tipo(const QByteArray& nombre) override {
        return uno("SELECT CAST(tipo AS TEXT) FROM valor WHERE nombre = ?1", nombre);
    }
    QByteArray datos(const QByteArray& nombre) override {
        return uno("SELECT datos FROM valor WHERE nombre = ?1", nombre);
    }
    int claves() override { return uno("SELECT count(*) FROM clave", QByteArray()).toInt(); }
    ~AlmacenSqlite() override {
        if (db_)
            sqlite3_close_v2(db_);
    }

private:
    sqlite3_stmt* preparar(const char* sql) {
        // Opened once and kept for the life of the store. Without the create flag a missing file
        // is not made here, so the program must have created the store before the first raw
        // access.
        if (!db_)
            sqlite3_open_v2(QFile::encodeName(archivo_).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    }
    static void terminar(sqlite3_stmt* s) { sqlite3_finalize(s); }
    QByteArray uno(const char* sql, const QByteArray& param) {
        sqlite3_stmt* s = preparar(sql);
        // A null array, as `claves` passes, means that the statement has no parameter; an empty
        // array that is not null is still bound, as empty text.
        if (!param.isNull())
            sqlite3_bind_text(s, 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
        QByteArray r;
        if (sqlite3_step(s) == SQLITE_ROW)
            r = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        // Only after the bytes were copied into `r`: finalizing the statement frees the memory the
        // column pointer refers to. With no row, `r` stays empty.
        terminar(s);
        return r;
    }
    QString archivo_;
    sqlite3* db_ = nullptr;
};

// Here the raw side is an administrator's connection with statements of its own, and the program's
// side is one store object that all the accessors of a case share.
class AlmacenServidor : public Almacen {
public:
    // Members are built before the body runs, so this connects before the lab is set up; the t_
    // statements name the lab's tables and are run only after that. A name missing from this list
    // is looked up among the program's own statements.
    explicit AlmacenServidor(const QString& buzon)
        : crudo_({{"t_vaciar", "TRUNCATE pulsaro.valor, pulsaro.clave, pulsaro.grupo RESTART IDENTITY"},
                  {"t_poner",
                   "INSERT INTO pulsaro.valor(clave, nombre, nombre_min, tipo, datos)"
                   " VALUES((SELECT id FROM pulsaro.clave WHERE nombre_min = $1), $2, $2, $3::integer, $4)"
                   " ON CONFLICT (clave, nombre_min) DO UPDATE SET tipo = excluded.tipo,"
                   " datos = excluded.datos"},
                  {"t_tipo", "SELECT tipo::text FROM pulsaro.valor WHERE nombre = $1"},
                  {"t_datos", "SELECT datos FROM pulsaro.valor WHERE nombre = $1"},
                  {"t_claves", "SELECT count(*) FROM pulsaro.clave"}}) {
        // Must come before t_vaciar, which needs the tables to exist. The setup runs once per
        // program, so later cases only fetch its stored result.
        prueba::laboratorioPreparado();
        // The server's tables outlive a case, while the SQLite store gets a new file each time.
        // Emptying them gives both kinds the same start, which the exact key count in `rutas`
        // depends on.
        QVERIFY2(crudo_.hacer("t_vaciar"), qPrintable(crudo_.fallo.detalle));
        almacen_ =
            almacen::abrirPostgres(prueba::conexionAdministrador(), QStringLiteral("la prueba"), buzon);
    }
    std::unique_ptr<TRegistry> registro() override { return std::make_unique<TRegistry>(*almacen_); }
    void poner(const char* clave, const QByteArray& nombre, int tipo, const QByteArray& datos) override {
        QVERIFY2(crudo_.hacer("t_poner", {pg::texto(clave), pg::texto(nombre.toStdString()), pg::entero(tipo),
                                          pg::bytes(datos.toStdString())}),
                 qPrintable(crudo_.fallo.detalle));
    }
    QByteArray tipo(const QByteArray& nombre) override {
        return QByteArray::fromStdString(crudo_.uno("t_tipo", {pg::texto(nombre.toStdString())}));
    }
    QByteArray datos(const QByteArray& nombre) override {
        // The raw connection gives the column as text, so the bytes have to be decoded from the
        // server's notation before they can be compared with the SQLite ones.
        return QByteArray::fromStdString(
            pg::deBytea(crudo_.uno("t_datos", {pg::texto(nombre.toStdString())})));
    }
    // When the query fails the text is empty and `stoi` throws, so a failure cannot pass for a
    // store without keys.
    int claves() override { return std::stoi(crudo_.uno("t_claves")); }

private:
    prueba::Crudo crudo_;
    std::unique_ptr<almacen::TAlmacen> almacen_;
};

} // namespace

class TestAlmacenes : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Numbers the files inside `tmp`. It grows with each data row, not with each method, so the 8
    // rows of `codificacion` use 8 different stores on each back end.
    int cuenta = 0;
    std::unique_ptr<Almacen> a;

private Q_SLOTS:
    // A global table: Qt Test repeats every test method, with all its own rows, for each row here.
    // `init` turns the row into a store, so the cases themselves never ask which back end they run
    // on.
    void initTestCase_data() {
        QTest::addColumn<QString>("clase");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

    void init() {
        QFETCH_GLOBAL(QString, clase);
        ++cuenta;
        if (clase == "sqlite") {
            a = std::make_unique<AlmacenSqlite>(
                tmp.filePath(QStringLiteral("almacen%1.sqlite3").arg(cuenta)));
        } else {
            // Skips only the server's half when the program is run outside the private server; the
            // SQLite half runs anywhere.
            if (!prueba::hayServidor())
                QSKIP("sin servidor de prueba (se ejecuta dentro de tests/servidor/servidor.sh)");
            // An outbox file for each case, so that no case finds groups another one left waiting.
            a = std::make_unique<AlmacenServidor>(
                tmp.filePath(QStringLiteral("buzon%1.sqlite3").arg(cuenta)));
        }
    }
    void cleanup() { a.reset(); }

    void codificacion_data() {
        // The same column name as in the global table, with another meaning: here it is the kind
        // of value. `init` asks for the global one by QFETCH_GLOBAL, and QFETCH in the case takes
        // this one.
        QTest::addColumn<QString>("clase");
        QTest::addColumn<double>("numero");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("bytes");
        // Real numbers are kept as binary (type 3), the 8 bytes of the double with the lowest
        // first: 0.5 is 3FE0000000000000 in hexadecimal, so it ends in E0 3F.
        QTest::newRow("real 0.5") << "real" << 0.5 << QByteArray() << 3
                                  << QByteArray::fromHex("000000000000E03F");
        QTest::newRow("real 7.5") << "real" << 7.5 << QByteArray() << 3
                                  << QByteArray::fromHex("0000000000001E40");
        QTest::newRow("entero 12") << "entero" << 12.0 << QByteArray() << 4
                                   << QByteArray::fromHex("0C000000");
        // Integers have a type of their own (4) and 4 bytes, lowest first: -2 is FFFFFFFE, stored
        // as FE FF FF FF.
        QTest::newRow("entero -2") << "entero" << -2.0 << QByteArray() << 4
                                   << QByteArray::fromHex("FEFFFFFF");
        // A colour has red in its lowest byte, then green, then blue, then a zero: 00FF0000 is
        // stored as 00 00 FF 00, the third byte being blue.
        QTest::newRow("color azul") << "color" << double(0x00FF0000) << QByteArray() << 3
                                    << QByteArray::fromHex("0000FF00");
        QTest::newRow("color rojo") << "color" << double(0x000000FF) << QByteArray() << 3
                                    << QByteArray::fromHex("FF000000");
        // Text is type 1, one CP-1252 byte per letter and a closing zero, which is stored too: 4
        // letters take 5 bytes, and the empty text of the next row takes 1.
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
        auto r = a->registro();
        QVERIFY(r->OpenKey("SOFTWARE\\Prueba", true));
        const std::string nombre = cp("tamaño");
        if (clase == "real") {
            r->WriteFloat(nombre, numero);
            QCOMPARE(r->ReadFloat(nombre), numero);
        } else if (clase == "entero") {
            r->WriteInteger(nombre, std::int32_t(numero));
            QCOMPARE(r->ReadInteger(nombre), std::int32_t(numero));
        } else if (clase == "color") {
            const std::uint32_t c = std::uint32_t(numero);
            const unsigned char b[4] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0};
            r->WriteBinaryData(nombre, b, 4);
            unsigned char l[4] = {};
            QCOMPARE(r->ReadBinaryData(nombre, l, 4), 4);
            QCOMPARE(QByteArray(reinterpret_cast<char*>(l), 4), bytes);
        } else {
            r->WriteString(nombre, texto.toStdString());
            QCOMPARE(QByteArray::fromStdString(r->ReadString(nombre)), texto);
        }
        // The name is kept readable (UTF-8); the data exactly as the registry holds it.
        QCOMPARE(a->tipo("tamaño"), QByteArray::number(tipo));
        // Looks at the stored bytes because the round trip above would also succeed if writing and
        // reading shared the same mistake.
        QCOMPARE(a->datos("tamaño"), bytes);
    }

    // What each read gives for an absent or damaged value: the registry's own messages.
    void lecturaDanada_data() {
        // For integers and reals the size is checked before the type: an absent value, or one
        // longer than the number (4 or 8 bytes), gives "Failed to get data"; one that fits but has
        // the wrong type or too few bytes gives "Invalid data type". Absent strings and binaries
        // are missing here because reading them does not fail; see `lecturasQueNoFallan`.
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
        // 10 letters and the literal's closing zero make 11 bytes, more than the 8 of a real, so
        // the size is what is reported although the type is wrong too.
        QTest::newRow("real cadena larga")
            << "real" << 1 << QByteArray("abcdefghij", 11) << "Failed to get data for 'puntuacion'";
        QTest::newRow("cadena entera") << "cadena" << 4 << cuatro << "Invalid data type for 'puntuacion'";
        QTest::newRow("binario cadena")
            << "binario" << 1 << QByteArray("ab", 3) << "Invalid data type for 'puntuacion'";
        QTest::newRow("binario entero") << "binario" << 4 << cuatro << "Invalid data type for 'puntuacion'";
        // The exception to the size rule: 5 bytes for a buffer of 4 give the type message, though
        // the type is right.
        QTest::newRow("binario largo")
            << "binario" << 3 << QByteArray("12345") << "Invalid data type for 'puntuacion'";
    }
    void lecturaDanada() {
        QFETCH(QString, lectura);
        QFETCH(int, tipo);
        QFETCH(QByteArray, datos);
        QFETCH(QString, mensaje);
        auto r = a->registro();
        // Creates the key that `poner` looks up. The accessor stays open while the value is put in
        // behind its back, so the read below has to fetch it from the store.
        QVERIFY(r->OpenKey("SOFTWARE\\Prueba", true));
        if (tipo >= 0)
            a->poner("prueba", "puntuacion", tipo, datos);
        QCOMPARE(mensajeDe([&] {
                     unsigned char b[4];
                     if (lectura == "entero")
                         r->ReadInteger("puntuacion");
                     else if (lectura == "real")
                         r->ReadFloat("puntuacion");
                     else if (lectura == "cadena")
                         r->ReadString("puntuacion");
                     else
                         r->ReadBinaryData("puntuacion", b, 4);
                 }),
                 mensaje);
    }

    void lecturasQueNoFallan() {
        auto r = a->registro();
        QVERIFY(r->OpenKey("SOFTWARE\\Prueba", true));
        QCOMPARE(r->ReadString("clave"), std::string()); // absent string: empty text
        unsigned char b[4] = {9, 9, 9, 9};
        QCOMPARE(r->ReadBinaryData("color bien", b, 4), 0); // absent: buffer untouched
        QCOMPARE(b[0], 9);
        r->WriteBinaryData("corto", "\x07", 1);
        // A value shorter than the buffer is no error: the result is the number of bytes copied,
        // and the rest of the buffer keeps what it had.
        QCOMPARE(r->ReadBinaryData("corto", b, 4), 1);
        QCOMPARE(b[0], 7);
        QCOMPARE(b[1], 9);
        // The message names the value in UTF-8 whatever it holds.
        QCOMPARE(mensajeDe([&] { r->ReadInteger(cp("tamaño")); }),
                 QStringLiteral("Failed to get data for 'tamaño'"));
        r->WriteInteger("Leccion", 3); // value names ignore case too
        QCOMPARE(r->ReadInteger("LECCION"), 3);
        r->WriteInteger("leccion", 4);
        // Writing "leccion" over "Leccion" changed the one value and also its spelling: value
        // names keep the last form written, while key names keep the first (see `rutas`). The
        // names that were only read, "clave" and "color bien", were not created.
        QCOMPARE(r->GetValueNames(), (std::vector<std::string>{"corto", "leccion"}));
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
        // Folding joins capitals with small letters, accented ones included, but never a letter
        // with its unaccented form.
        QTest::newRow("sin acento no es igual") << "SOFTWARE\\Tavelko\\Pulsaro\\nandu" << false;
        QTest::newRow("otro") << "SOFTWARE\\Tavelko\\Pulsaro\\otro" << false;
        // An existing parent is not enough: opening without creation needs the whole path.
        QTest::newRow("más hondo") << "SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3" << false;
    }
    void rutas() {
        QFETCH(QString, ruta);
        QFETCH(bool, existe);
        {
            auto r = a->registro();
            QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\Alumno", true));
            // Without this the next path would start at Alumno, and Ñandú would be made below it.
            r->CloseKey();
            QVERIFY(r->OpenKey(cp("SOFTWARE\\Tavelko\\Pulsaro\\Ñandú"), true));
        }
        const int antes = a->claves();
        auto r = a->registro();
        const std::string r8 = cp1252::deQString(ruta);
        QCOMPARE(r->OpenKey(r8, false), existe);
        r->CloseKey();
        QVERIFY(r->OpenKey("SOFTWARE\\Tavelko", false));
        // The same key asked for by a relative path: the text from "Pulsaro" on, such as
        // "pulsaro\alumno", taken from the current key SOFTWARE\Tavelko. Both ways of asking must
        // agree.
        QCOMPARE(r->KeyExists(cp1252::deQString(ruta.mid(ruta.indexOf("Pulsaro", 0, Qt::CaseInsensitive)))),
                 existe);
        r->CloseKey();
        QCOMPARE(a->claves(), antes); // no open created anything
        // SOFTWARE, Tavelko, Pulsaro and Alumno make 4, and Ñandú adds 1 because it shares the
        // first three.
        QCOMPARE(antes, 5);
        // Names are kept as first written.
        QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", false));
        QCOMPARE(r->GetKeyNames(), (std::vector<std::string>{"Alumno", cp("Ñandú")}));
    }

    // Relative paths start at the current key; after CloseKey, at the root again.
    void claveActual() {
        auto r = a->registro();
        QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", true));
        QVERIFY(r->OpenKey("alumno", true));
        r->WriteInteger("leccion", 5);
        QVERIFY(!r->OpenKey("nada", false)); // a failed open keeps the current key
        QCOMPARE(r->ReadInteger("leccion"), 5);
        r->CloseKey();
        // The same name that opened from Pulsaro is now looked for at the root, where it does not
        // exist.
        QVERIFY(!r->KeyExists("alumno"));
        QVERIFY(r->KeyExists("SOFTWARE\\Tavelko\\Pulsaro\\alumno"));
        QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno", false));
        QCOMPARE(r->ReadInteger("leccion"), 5);
    }

    void dosAccesos() {
        // Two accessors on one store, open at the same time and reaching the same key by different
        // capitals. Each must see the other's writes at once, so neither may answer from a copy of
        // what it wrote itself; the number is checked in one direction and the text in the other.
        auto a1 = a->registro(), b = a->registro();
        QVERIFY(a1->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno", true));
        QVERIFY(b->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\ALUMNO", false));
        a1->WriteInteger("leccion", 3);
        b->WriteInteger("leccion", 4);
        QCOMPARE(a1->ReadInteger("leccion"), 4); // the last write wins
        b->WriteString("nota", "b");
        a1->WriteString("nota", "a");
        QCOMPARE(b->ReadString("nota"), std::string("a"));
    }

    // A group of writes lands whole, or (undone) not at all; its own reads see it.
    void grupo() {
        auto r = a->registro();
        {
            TRegistry::Transaccion t(*r);
            // The key is created inside the group, so undoing must remove it as well as its
            // values; that is why the check below asks for the key.
            QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3", true));
            r->WriteInteger("aciertos", 7);
            r->WriteFloat("puntuacion", 6.5);
            QCOMPARE(r->ReadInteger("aciertos"), 7);
            QCOMPARE(r->GetValueNames(), (std::vector<std::string>{"aciertos", "puntuacion"}));
            r->CloseKey();
        } // destroyed unconfirmed
        QVERIFY(!r->KeyExists("SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3"));
        {
            TRegistry::Transaccion t(*r);
            // Not closed this time: the key stays current after the group is confirmed, and the
            // last line of the case reads through it.
            QVERIFY(r->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3", true));
            r->WriteInteger("aciertos", 8);
            r->WriteFloat("puntuacion", 6.5);
            t.confirmar();
        }
        // A fresh accessor, so the values are shown to be in the store and not just visible to the
        // one that wrote them.
        auto otro = a->registro();
        QVERIFY(otro->OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion3", false));
        QCOMPARE(otro->ReadInteger("aciertos"), 8);
        QCOMPARE(r->ReadFloat("puntuacion"), 6.5);
    }
};

PULSARO_TEST_NUCLEO(TestAlmacenes)
#include "test_almacenes.moc"
