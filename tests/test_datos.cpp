// The backup tool: registry editor files out of and into real store files, and the
// pulsaro-datos program itself (usage, exit status, the new-password prompt).
#include "Comun.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/Regedit.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path below HKEY_CURRENT_USER without the root's name and without a final backslash, so callers
// join names with "\\" themselves. The registry editor files in these tests spell the root out, as
// HKEY_CURRENT_USER or HKCU.
const char* const producto = "SOFTWARE\\Tavelko\\Pulsaro";

// Every key below `ruta`, with its values' types and bytes, in one comparable text.
void volcar(TRegistry& r, const std::string& ruta, QStringList& salida) {
    // The whole walk shares one TRegistry, and the previous call leaves it on another key, so that
    // key is closed before this one is opened.
    r.CloseKey();
    // QVERIFY in a helper returns from the helper alone: the test is marked as failed, but the
    // caller goes on with a shorter text.
    QVERIFY(r.OpenKey(ruta, false));
    salida << QStringLiteral("[%1]").arg(cp1252::aQString(ruta));
    for (const auto& n : r.GetValueNames()) {
        int tipo = -1;
        std::string bytes;
        QVERIFY(r.ReadRaw(n, tipo, bytes));
        // Hex keeps zero bytes and accented letters comparable, and the type tells apart values
        // with equal bytes. A value "corto" of type 4 holding the bytes 1, 2, 3 gives the line
        // "corto 4 010203".
        salida << QStringLiteral("%1 %2 %3")
                      .arg(cp1252::aQString(n))
                      .arg(tipo)
                      .arg(QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toHex()));
    }
    // The list of child names is taken once, while this key is still open. The recursion then
    // moves the shared TRegistry elsewhere, which is why the values are read before this loop and
    // each child is reached by its full path.
    for (const auto& h : r.GetKeyNames())
        volcar(r, ruta + "\\" + h, salida);
}

// Opens a TRegistry of its own on the file, so a test can compare what the store holds without
// going through the object that did the import.
QStringList volcado(const QString& archivo) {
    TRegistry r(archivo);
    QStringList s;
    volcar(r, producto, s);
    return s;
}

// No password is asked for: a call is recorded as a fault.
struct SinPreguntas {
    // A pointer, so that the const call operator can still add to the list and copies of this
    // object write to the same one. The list has to outlive the import.
    QStringList* preguntados;
    std::optional<std::string> operator()(const std::string& alumno) const {
        *preguntados << cp1252::aQString(alumno);
        // An empty optional means that nobody gave a new password; the import is then refused if
        // it needed one.
        return std::nullopt;
    }
};

// Little-endian UTF-16 with its byte order mark: the low byte of each unit goes first. "€" is
// U+20AC and becomes AC 20; "A" becomes 41 00.
QByteArray utf16(const QString& texto) {
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : texto) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// The length is passed explicitly because UTF-16 text is full of zero bytes. Built from the
// pointer alone, a text starting with "W" would end after FF FE 57.
std::string bytes(const QByteArray& b) { return std::string(b.constData(), std::size_t(b.size())); }

// A learner whose password is in no hashed form at all.
const QByteArray ajeno = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Ajeno]\r\n"
                         "\"clave\"=\"texto llano\"\r\n";

} // namespace

// Qt Test runs the slots in the order they are declared, and the tests lean on it. initTestCase
// fills the default store and the export kept in `original`; idaYVuelta compares that default
// store with an import of `original`, so it must run before claveAjena, which adds learners to the
// default store. The other tests that change a store work on files of their own.
class PruebaDatos : public QObject {
    Q_OBJECT
    QTemporaryDir carpeta;
    std::string original; // the export of the learner store built in initTestCase
    // One counter numbers the stores and the other files alike, so names in the shared folder do
    // not clash. exportarPrivado and programa reuse its current value to give related files the
    // same number.
    int archivos = 0;

    // Gives a path and creates nothing. The "almacén inexistente" row of programa_data depends on
    // that: there the program must find no store at this path.
    QString nuevoAlmacen() { return carpeta.filePath(QStringLiteral("almacen%1.sqlite3").arg(++archivos)); }

    // A store file holding what the learners' store held.
    QString copiaDelOriginal() {
        // The copy is made by importing `original` into an empty store, not by copying the
        // database file, so the tests that use it also depend on a working import.
        const QString a = nuevoAlmacen();
        TRegistry r(a);
        QStringList preguntados;
        const auto res = datos::importar(r, original, SinPreguntas{&preguntados});
        // QVERIFY ends in a bare return and cannot be used in a function that returns a value, so
        // a failed import is just logged here. importacionRechazada checks the size of the dump
        // afterwards to notice an empty copy.
        if (!res.ok)
            qWarning() << res.linea << res.motivo;
        return a;
    }

private Q_SLOTS:
    // Two learners made the way the login makes them, with lesson records, and a few
    // values of the shapes a store edited by hand can hold.
    void initTestCase() {
        // Each path of this class is built inside this folder. A failed check in initTestCase
        // makes Qt Test skip the remaining tests instead of running them without their data.
        QVERIFY(carpeta.isValid());
        QVERIFY(usuarios::crearUsuario("Alumno", "uno"));
        QVERIFY(usuarios::crearUsuario(cp("Íñigo Peña"), cp("contraseña")));
        TSesion s;
        s.usuario = "Alumno";
        // The scores and speeds are halves and quarters, which a float and a double hold exactly,
        // so their bytes can be foretold. Lesson 1 scores 7.5 + 1 = 8.5, whose double is 00 00 00
        // 00 00 00 21 40, the line idaYVuelta looks for in the export.
        for (int n : {1, 2, 3}) {
            s.puntuacionLeccion = 7.5f + float(n);
            s.pulsacionesLeccion = 1.25f * float(n);
            s.aciertosLeccion = 100 * n;
            s.erroresLeccion = n;
            usuarios::guardarLeccion(s, n);
        }
        // The learner was created as "Íñigo Peña". Saving under the upper-case name must reach the
        // same key, accents included: a second key would break the count of 7 keys in idaYVuelta.
        s.usuario = cp("ÍÑIGO PEÑA");
        usuarios::guardarLeccion(s, 20);
        TRegistry r;
        QVERIFY(r.OpenKey(usuarios::claveUsuario(cp("Íñigo Peña")), false));
        // The empty name is the key's default value, written as "@" in the export. The length 17
        // counts the closing zero byte, which is part of a stored string (type 1). The quotes and
        // the backslash make the export use its escapes.
        r.WriteRaw("", 1, std::string("por \"defecto\" \\ \0", 17));
        // A line break cannot stand inside a quoted string of the file, so this string of 12
        // bytes, closing zero included, has to come out as hex(1).
        r.WriteRaw("notas", 1, std::string("dos\r\nl\xEDneas\0", 12));
        // Type 2 is a string with variables to expand. It must travel with its type and with
        // %HOME% untouched, as hex(2).
        r.WriteRaw("ruta", 2, std::string("%HOME%\0", 7));
        // Type 4 is a dword, but three bytes do not make one. The export has to fall back to
        // hex(4) to keep them, instead of padding or dropping the value.
        r.WriteRaw("corto", 4, std::string("\x01\x02\x03", 3));
        // Binary data of no length: the export writes "hex:" with nothing after it, and the import
        // must make an empty value of that, not a missing one.
        r.WriteRaw(cp("vacío"), 3, std::string());
        // Two hundred bytes do not fit on one line of the file, which forces the continuation
        // lines checked at the end of idaYVuelta.
        r.WriteRaw("largo", 3, std::string(200, '\xA5'));
        r.CloseKey();
        original = datos::exportar(r);
    }

    // Out, into an empty store, and out again: the same file and the same bytes.
    void idaYVuelta() {
        const QString destino = nuevoAlmacen();
        TRegistry r(destino);
        QStringList preguntados;
        // Both learners carry hashes in the program's own form, so the import has no reason to ask
        // for a password; the empty list below confirms it.
        const auto res = datos::importar(r, original, SinPreguntas{&preguntados});
        QVERIFY2(res.ok, qPrintable(res.motivo));
        QCOMPARE(preguntados, QStringList());
        QCOMPARE(res.claves, 7); // the product key, 2 learners, 4 lesson records
        // Equal bytes also require that keys and values come out in a stable order, whatever order
        // the import wrote them in.
        QCOMPARE(datos::exportar(r), original);
        // The dumps read both stores without the export's code. A type or byte that the export
        // lost in the same way both times would pass the comparison above but not this one.
        QStringList antes = volcado(TRegistry::rutaAlmacen()), despues = volcado(destino);
        QCOMPARE(despues, antes);
        // Two empty dumps would be equal as well; the size shows that there was something to
        // compare.
        QVERIFY(antes.size() > 40);

        const QByteArray texto = QByteArray::fromStdString(original);
        QVERIFY(texto.startsWith("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro]\r\n"));
        // Each "\r\n" contains one "\n", so equal counts mean that no line ends in a bare "\n".
        QCOMPARE(texto.count("\n"), texto.count("\r\n"));
        // One expected line for each way of writing a value: dword, plain hex, hex with a type,
        // quoted text with escapes, and empty data. The ends of line are part of the search, so
        // nothing may follow the value. The first literal is split after \xF1 because the next
        // letter, "a", would be read as one more hex digit of the escape.
        for (const char* linea :
             {"[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\\xED\xF1igo pe\xF1"
              "a]\r\n",
              "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\alumno\\leccion2]\r\n",
              "\"puntuacion\"=hex:00,00,00,00,00,00,21,40\r\n", "\"tama\xF1o\"=dword:0000000c\r\n",
              "\"color bien\"=hex:00,00,ff,00\r\n", "@=\"por \\\"defecto\\\" \\\\ \"\r\n",
              "\"ruta\"=hex(2):25,48,4f,4d,45,25,00\r\n", "\"corto\"=hex(4):01,02,03\r\n",
              "\"notas\"=hex(1):64,6f,73,0d,0a,6c,ed,6e,65,61,73,00\r\n", "\"vac\xEDo\"=hex:\r\n"})
            QVERIFY2(texto.contains(linea), linea);
        // A cut line ends in a comma and a backslash, and the next one starts with two spaces.
        QVERIFY(texto.contains("a5,a5,\\\r\n  a5,"));
    }

    // The learner is asked for in mixed case and found all the same. The export then holds that
    // learner's key and lesson records, but neither the product's own key nor the other learner.
    void exportarUnAlumno() {
        TRegistry r;
        const std::string uno = datos::exportar(r, cp("ÍÑIGO peña"));
        QVERIFY(QByteArray::fromStdString(uno).startsWith(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\\xED\xF1igo pe\xF1"
            "a]\r\n"));
        QVERIFY(uno.find("leccion20]") != std::string::npos);
        // The other learner's key is exported in lower case, and no value of this learner contains
        // the word, so a plain search of the text is enough.
        QVERIFY(uno.find("alumno") == std::string::npos);
        QVERIFY_THROWS_EXCEPTION(datos::EDatos, datos::exportar(r, std::string("nadie")));
        // This key does exist, as the record of lesson 1. It must be refused even so, because it
        // is not the name of a learner but a path into one.
        QVERIFY_THROWS_EXCEPTION(datos::EDatos, datos::exportar(r, std::string("alumno\\leccion1")));
    }

    // Each file starts with a good new learner, so a half-done import would leave it behind.
    void importacionRechazada_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("motivo");
        const QByteArray bueno = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\nuevo]\r\n"
                                 "\"leccion\"=dword:00000001\r\n";
        // The final "z" is no hex digit. Reading "12" and ignoring the rest would import a wrong
        // number without a word.
        QTest::newRow("número mal escrito") << bueno + "\"errores\"=dword:12z\r\n" << 5 << "mal formada";
        // Nine digits, when a dword of 32 bits has room for eight.
        QTest::newRow("dword largo") << bueno + "\"errores\"=dword:123456789\r\n" << 5 << "mal formada";
        // "100" is a valid hex number but more than a byte holds. The reason quotes the piece at
        // fault, since such a line may have many.
        QTest::newRow("byte de tres cifras") << bueno + "\"a\"=hex:00,100\r\n" << 5 << "«100»";
        // The second quote closes the name, which becomes "a=", and then comes an x where the
        // equals sign should be.
        QTest::newRow("comillas sin cerrar") << bueno + "\"a=\"x\"\r\n" << 5 << "mal formada";
        // In the file this is c:\x, with a single backslash. The escapes the export writes are a
        // backslash before a quote or before another backslash; before an x it means nothing.
        QTest::newRow("escape desconocido") << bueno + "\"a\"=\"c:\\x\"\r\n" << 5 << "mal formada";
        QTest::newRow("texto tras el dato") << bueno + "\"a\"=\"x\" y\r\n" << 5 << "mal formada";
        QTest::newRow("línea suelta") << bueno + "\r\nleccion=1\r\n" << 6 << "mal formada";
        QTest::newRow("hex sin final") << bueno + "\"a\"=hex:00,\\\r\n  01,\\\r\n"
                                       << 5 << "no hay línea que lo continúe";
        QTest::newRow("fuera del producto") << bueno + "[HKEY_CURRENT_USER\\SOFTWARE\\Otro]\r\n"
                                            << 5 << "fuera de la de Pulsaro";
        // The parent's path is the beginning of the product's path, so a comparison that stopped
        // at the shorter text would let it through.
        QTest::newRow("el padre del producto") << bueno + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko]\r\n"
                                               << 6 << "fuera de la de Pulsaro";
        // The path after the root is the right one; the root alone has to be enough to refuse it.
        QTest::newRow("otra raíz") << bueno + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavelko\\Pulsaro\\x]\r\n"
                                   << 5 << "fuera de la de Pulsaro";
        // The file has two backslashes in a row, that is, a key with an empty name between them.
        // HKCU is accepted as the short form of the root, so the reason is the empty name.
        QTest::newRow("ruta con nombre vacío") << bueno + "[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\\\x]\r\n"
                                               << 5 << "nombre vacío";
        // A minus sign after the bracket is the registry editor's way to delete a key. The import
        // adds and replaces, so the whole file is refused instead of skipping the line.
        QTest::newRow("borra una clave")
            << bueno + "[-HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\alumno]\r\n"
            << 5 << "Borra una clave";
        QTest::newRow("borra un valor") << bueno + "\"clave\"=-\r\n" << 5 << "Borra un valor";
        QTest::newRow("sin cabecera")
            << QByteArray("[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\x]\r\n") << 1 << "REGEDIT4";
        // Its learner's key would be made too, with no password anyone could log in with.
        QTest::newRow("registro de lección sin su alumno")
            << QByteArray("REGEDIT4\r\n\r\n[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\solo\\leccion1]\r\n"
                          "\"aciertos\"=dword:00000001\r\n")
            << 0 << "Falta la contraseña nueva del alumno «solo»";
        // Deeper than the store walks: it could never be exported again.
        QByteArray honda = "[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\nuevo";
        // "\\k" is a backslash and the letter k. With "nuevo" as the first level, the 512 steps
        // make 513, one more than the limit.
        for (int i = 0; i < 512; ++i)
            honda += "\\k";
        QTest::newRow("clave de 513 niveles") << bueno + honda + "]\r\n" << 5 << "más de 512 niveles";
        QTest::newRow("valor antes de la clave") << QByteArray("REGEDIT4\n\n\"a\"=dword:1\n") << 3 << "antes";
        // U+4E2D has no place in Windows-1252, the encoding of the store. The line is counted in
        // the decoded text, so UTF-16 does not change the number.
        QTest::newRow("carácter fuera de Windows-1252")
            << utf16(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\Tavelko\\Pulsaro\\nuevo]\r\n"
                                    "\"leccion\"=dword:00000001\r\n\"nota\"=\"\u4E2D\"\r\n"))
            << 5 << "Windows-1252";
    }
    void importacionRechazada() {
        QFETCH(QByteArray, archivo);
        QFETCH(int, linea);
        QFETCH(QString, motivo);
        // A new copy for each row, so that one row that did leave something behind cannot spoil
        // the next.
        const QString a = copiaDelOriginal();
        const QStringList antes = volcado(a);
        // Without this, a copy that failed to fill would compare equal to itself below and the
        // test would prove nothing.
        QVERIFY(antes.size() > 40);
        TRegistry r(a);
        QStringList preguntados;
        // The questions are not checked here, because the row of a lesson record without its
        // learner does lead to one. The empty answer is what makes that row fail.
        const auto res = datos::importar(r, bytes(archivo), SinPreguntas{&preguntados});
        QVERIFY(!res.ok);
        QCOMPARE(res.linea, linea);
        QVERIFY2(res.motivo.contains(motivo), qPrintable(res.motivo));
        QCOMPARE(volcado(a), antes);
        // Asked through the very object that did the import, which must not go on seeing the key
        // it took back.
        QVERIFY(!r.OpenKey(std::string(producto) + "\\nuevo", false));
    }

    // A write the store refuses half-way (here a trigger stands for a full disk) takes
    // back everything written before it, values replaced in existing learners included.
    void fallaAlEscribir() {
        const QString a = copiaDelOriginal();
        const QStringList antes = volcado(a);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(a).constData(), &db), SQLITE_OK);
        // The trigger is kept in the database file, so it also acts on the connection the import
        // opens later. It stops one value name alone, and the writes before that one go through.
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TRIGGER veneno BEFORE INSERT ON valor WHEN NEW.nombre = 'veneno' "
                              "BEGIN SELECT RAISE(ABORT, 'veneno'); END",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        // The order matters: first a value in an existing learner, then a new learner with a valid
        // hash, so that no password is asked for, and last the value the trigger refuses. By then
        // there are writes of both kinds to undo.
        const std::string archivo = "REGEDIT4\r\n\r\n[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\alumno]\r\n"
                                    "\"leccion\"=dword:00000009\r\n\r\n"
                                    "[HKCU\\SOFTWARE\\Tavelko\\Pulsaro\\nuevo]\r\n\"clave\"=\"" +
                                    claves::cifrar("x") + "\"\r\n\"veneno\"=dword:00000001\r\n";
        TRegistry r(a);
        QStringList preguntados;
        const auto res = datos::importar(r, archivo, SinPreguntas{&preguntados});
        QVERIFY(!res.ok);
        // The text of the file is correct, so there is no line to blame and 0 is given; the reason
        // names the value instead.
        QCOMPARE(res.linea, 0);
        QVERIFY2(res.motivo.contains(QStringLiteral("«veneno»")), qPrintable(res.motivo));
        QCOMPARE(volcado(a), antes);
        QVERIFY(!r.OpenKey(std::string(producto) + "\\nuevo", false));
    }

    // A damaged store (made here with plain SQL, each of them passes integrity_check)
    // whose keys would lead a walk by names back into the same key: refused with a
    // Spanish message, at once, instead of recursing without end.
    void exportarDanado_data() {
        QTest::addColumn<QByteArray>("sql"); // run on a copy of the learners' store
        QTest::addColumn<QString>("dice");
        // A subquery to be put in as the parent's id, so that each damaged key hangs from the
        // learner "alumno".
        const QByteArray alumno = "(SELECT id FROM clave WHERE nombre_min = 'alumno')";
        QTest::newRow("clave sin nombre")
            << "INSERT INTO clave(padre, nombre, nombre_min) VALUES(" + alumno + ", '', '')"
            << "una clave sin nombre";
        // SQLite gives no meaning to a backslash inside quotes, so the name stored is a single
        // backslash, the same character that separates the names in a path.
        QTest::newRow("clave llamada con la barra")
            << "INSERT INTO clave(padre, nombre, nombre_min) VALUES(" + alumno + ", '\\', '\\')"
            << "barra invertida";
        // The name is that of the existing record of lesson 1 and just nombre_min differs, so
        // "alumno" lists two children with the same name and a path cannot tell them apart.
        QTest::newRow("nombre que lleva a otra")
            << "INSERT INTO clave(padre, nombre, nombre_min) VALUES(" + alumno + ", 'leccion1', 'otra')"
            << "dos claves que se llaman «leccion1»";
        // Here the names are in order and the fault is in the parents: the key with id 0 hangs
        // from a learner that itself hangs from it, which closes a circle.
        QTest::newRow("la raíz dentro de un alumno")
            << "INSERT INTO clave(id, padre, nombre, nombre_min) VALUES(0, " + alumno + ", 'bucle', 'bucle')"
            << "contiene a una de las que la contienen";
    }
    void exportarDanado() {
        QFETCH(QByteArray, sql);
        QFETCH(QString, dice);
        const QString a = copiaDelOriginal();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(a).constData(), &db), SQLITE_OK);
        // The damage has to be confirmed; on a sound store the export would succeed, and the test
        // would blame the export for it.
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The whole store and a single learner are both tried, since asking for one learner starts
        // the walk at another key.
        for (const std::optional<std::string>& alumno :
             {std::optional<std::string>(), std::optional<std::string>("ALUMNO")}) {
            TRegistry r(a);
            // Stays empty if the export ends normally, and then the first check below fails.
            QString m;
            try {
                datos::exportar(r, alumno);
            } catch (const ERegistryException& e) {
                m = QString::fromUtf8(e.what());
            }
            QVERIFY2(m.contains(QStringLiteral("está dañado")), qPrintable(m));
            QVERIFY2(m.contains(dice), qPrintable(m));
            // The message must give the full path of the damaged part, with the key's stored
            // lower-case name even when the learner was asked for as "ALUMNO".
            QVERIFY2(m.contains(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\alumno")),
                     qPrintable(m));
        }
    }

    // Deeper than the registry allows (512 levels): refused, with the memory bounded.
    void exportarHondo() {
        const QString a = nuevoAlmacen();
        TRegistry r(a);
        std::string ruta = std::string(producto) + "\\hondo";
        // "\\n" is a backslash and the letter n, not a line end. The chain goes past the limit on
        // its own, whether or not "hondo" is counted.
        for (std::size_t i = 0; i < TRegistry::maxNiveles + 5; ++i)
            ruta += "\\n";
        // Opening with true creates the whole chain in one call. Creating it must work, so that
        // the limit met below is that of the export's walk.
        QVERIFY(r.OpenKey(ruta, true));
        r.CloseKey();
        QVERIFY_THROWS_EXCEPTION(ERegistryException, datos::exportar(r));
    }

    // What regedit writes today: UTF-16 with a byte order mark, string types as UTF-16 bytes.
    void importaVersion5() {
        const QString a = nuevoAlmacen();
        TRegistry r(a);
        const QString hash = QString::fromLatin1(claves::cifrar("abc").c_str());
        // One file with the variants to accept: the long and the short root, other capitals in the
        // product's path, a comment line, and a key that ends in a backslash. The hex(1) bytes are
        // 41 00, F1 00, AC 20 and a closing 00 00, which is "Añ€" in UTF-16; the last 8 bytes of
        // "puntuacion" are the double 0.5.
        const QString texto = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                             "[HKEY_CURRENT_USER\\Software\\Tavelko\\Pulsaro\\José]\r\n"
                                             "\"clave\"=\"%1\"\r\n"
                                             "\"tamaño\"=dword:0000000e\r\n"
                                             "\"nota\"=hex(1):41,00,f1,00,ac,20,00,00\r\n"
                                             "\"puntuacion\"=hex:00,00,00,00,00,00,e0,3f\r\n\r\n"
                                             "; a comment\r\n"
                                             "[HKCU\\SOFTWARE\\TAVELKO\\PULSARO\\josé\\leccion4\\]\r\n"
                                             "\"aciertos\"=dword:0000002a\r\n")
                                  .arg(hash);
        QStringList preguntados;
        const auto res = datos::importar(r, bytes(utf16(texto)), SinPreguntas{&preguntados});
        QVERIFY2(res.ok, qPrintable(res.motivo));
        QCOMPARE(preguntados, QStringList());
        // The two sections write the learner as "José" and "josé"; both, and this upper-case form,
        // have to lead to the same key.
        QVERIFY(r.OpenKey(std::string(producto) + cp("\\JOSÉ\\leccion4"), false));
        QCOMPARE(r.ReadInteger("aciertos"), 42);
        r.CloseKey();
        QVERIFY(r.OpenKey(std::string(producto) + cp("\\josé"), false));
        QCOMPARE(r.ReadInteger(cp("tamaño")), 14);
        // The UTF-16 bytes of the file must end up as the store's one-byte text, without the
        // closing zero.
        QCOMPARE(r.ReadString("nota"), cp("Añ€"));
        QCOMPARE(r.ReadFloat("puntuacion"), 0.5);
        // The hash was made from "abc" and is checked with "ABC": capitals do not count in
        // passwords.
        QVERIFY(claves::comprobar(r.ReadString("clave"), "ABC"));
        // The final backslash of the second section must not have made a child key with an empty
        // name.
        QCOMPARE(r.GetKeyNames(), std::vector<std::string>{"leccion4"});
    }

    // A password in another program's form: a new one is asked for, and with it the
    // learner logs in as usual; with no answer nothing is imported.
    void claveAjena() {
        // Two learners who need a new password: one whose "clave" is in a form the program does
        // not use, and one with no "clave" at all. The lines end in a bare "\n", which the import
        // accepts too.
        const QByteArray archivo =
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Extranjero]\n"
            "\"clave\"=\"5f4dcc3b5aa765d61d8327deb882cf99\"\n\"leccion\"=dword:00000005\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\SinClave]\n"
            "\"leccion\"=dword:00000002\n";
        // The default store, because TLecturaUsuario takes no file and the login below has to find
        // the learners there. They stay in it for the rest of the run.
        TRegistry r;
        QStringList preguntados;
        auto res = datos::importar(r, bytes(archivo), SinPreguntas{&preguntados});
        QVERIFY(!res.ok);
        QVERIFY(res.motivo.contains(QStringLiteral("Extranjero")));
        // Without an answer, not even the learner's key may be left.
        QVERIFY(!r.OpenKey(usuarios::claveUsuario("extranjero"), false));

        preguntados.clear();
        res = datos::importar(r, bytes(archivo), [&](const std::string& a) {
            preguntados << cp1252::aQString(a);
            return std::optional<std::string>(cp("Nueva Contraseña"));
        });
        QVERIFY2(res.ok, qPrintable(res.motivo));
        // Each learner is asked for once, in the order of the file and with the name as the file
        // writes it.
        QCOMPARE(preguntados, (QStringList{"Extranjero", "SinClave"}));
        usuarios::TLecturaUsuario lectura;
        // The text that stood in the file must not work as a password: it is replaced, not taken
        // as something to hash.
        QVERIFY(!lectura.abrir("extranjero", "5f4dcc3b5aa765d61d8327deb882cf99"));
        QVERIFY(lectura.abrir("EXTRANJERO", cp("nueva contraseñA")));
        lectura.cerrar();
        QVERIFY(r.OpenKey(usuarios::claveUsuario("extranjero"), false));
        QCOMPARE(r.ReadInteger("leccion"), 5);
        r.CloseKey();
        QVERIFY(lectura.abrir("sinclave", cp("NUEVA CONTRASEÑA")));
        lectura.cerrar();
    }

    // The export holds password hashes and goes where it is told by what is there: a
    // new file or a regular one of ours becomes a private file (0600) in one step; a
    // file with another name is written through, keeping both names; a named pipe or a
    // device gets the text as a stream and stays what it was; a link or a folder is
    // refused and left alone. Failures are told in Spanish, with status 1.
    void exportarPrivado_data() {
        // exportarPrivado compares this text to prepare the destination: one that starts with "/"
        // is used as the path itself, and one it does not know is treated like "nada". A new kind
        // of row needs its branch there.
        QTest::addColumn<QString>("antes"); // what is at the destination beforehand
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("dice");
        QTest::newRow("nada") << "nada" << 0 << "Datos exportados";
        QTest::newRow("un archivo legible por todos") << "archivo" << 0 << "Datos exportados";
        QTest::newRow("un archivo con otro nombre") << "otro nombre" << 0 << "Datos exportados";
        QTest::newRow("un enlace a otro archivo") << "enlace" << 1 << "es un enlace simbólico";
        QTest::newRow("un enlace roto") << "enlace roto" << 1 << "es un enlace simbólico";
        QTest::newRow("una tubería con nombre") << "tubería" << 0 << "Datos exportados";
        QTest::newRow("un dispositivo") << "/dev/null" << 0 << "Datos exportados";
        // On Linux, writing to /dev/full fails as if the disk were full, which tests that failure
        // without filling one.
        QTest::newRow("un dispositivo lleno") << "/dev/full" << 1 << "no queda espacio en el disco";
        QTest::newRow("una carpeta que no existe") << "sin carpeta" << 1 << "no existe";
        QTest::newRow("una carpeta") << "carpeta" << 1 << "es una carpeta";
    }
    void exportarPrivado() {
        QFETCH(QString, antes);
        QFETCH(int, estado);
        QFETCH(QString, dice);
        const QString almacen = copiaDelOriginal();
        const QString destino = carpeta.filePath(QStringLiteral("copia%1.reg").arg(++archivos));
        const QString otro = carpeta.filePath(QStringLiteral("otro%1").arg(archivos));
        QString ruta = destino;
        const QByteArray previo("lo que había\n");
        // In these three cases there is a file beforehand. For "archivo" it is the destination
        // itself; for the other two it is `otro`, and the destination becomes a second way to
        // reach it.
        if (antes == "archivo" || antes == "enlace" || antes == "otro nombre") {
            QFile f(antes == "archivo" ? destino : otro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(previo);
            f.close();
            // Readable by everyone on purpose (0644), so that the 0600 found at the end must come
            // from the export.
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));
            if (antes == "enlace")
                QVERIFY(QFile::link(otro, destino));
            // A hard link: two names for one file, neither of them a link to the other, unlike the
            // symbolic link above.
            if (antes == "otro nombre")
                QCOMPARE(::link(QFile::encodeName(otro).constData(), QFile::encodeName(destino).constData()),
                         0);
        } else if (antes == "enlace roto") {
            QVERIFY(QFile::link(otro, destino));
        } else if (antes == "tubería") {
            QCOMPARE(::mkfifo(QFile::encodeName(destino).constData(), 0600), 0);
        } else if (antes.startsWith('/')) {
            ruta = antes;
        } else if (antes == "sin carpeta") {
            ruta = carpeta.filePath(QStringLiteral("no/hay/copia.reg"));
        } else if (antes == "carpeta") {
            QVERIFY(QDir().mkpath(destino));
        }
        struct stat antesSt;
        // lstat looks at a symbolic link itself, where stat would follow it. It fails when nothing
        // is there, and `antesSt` is then left unfilled and must not be read.
        const bool habia = ::lstat(QFile::encodeName(ruta).constData(), &antesSt) == 0;
        QProcess lector; // what a reader at the other end of the pipe receives
        // Opening a named pipe to write waits for a reader, so cat is started before the program.
        if (antes == "tubería")
            lector.start(QStringLiteral("cat"), {destino});
        QProcess p;
        p.start(QStringLiteral(PULSARO_DATOS), {"--almacen", almacen, "exportar", ruta});
        // The time limit turns a program stuck on a pipe or a device into a failed test.
        QVERIFY(p.waitForFinished(30000));
        const QString todo = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QCOMPARE(p.exitCode(), estado);
        QVERIFY2(todo.contains(dice), qPrintable(todo));
        struct stat st;
        if (habia) { // whatever kind of thing it was, it still is
            QCOMPARE(::lstat(QFile::encodeName(ruta).constData(), &st), 0);
            // S_IFMT keeps the bits for the kind of file and drops the permissions, which may well
            // change from 0644 to 0600. It would show, for one, a device replaced by a regular
            // file.
            QCOMPARE(st.st_mode & S_IFMT, antesSt.st_mode & S_IFMT);
        }
        if (antes == "tubería") {
            QVERIFY(lector.waitForFinished(30000));
            QCOMPARE(lector.readAllStandardOutput(), QByteArray::fromStdString(original));
        } else if (estado == 0 && !antes.startsWith('/')) {
            QVERIFY(!QFileInfo(destino).isSymLink());
            QVERIFY(::stat(QFile::encodeName(destino).constData(), &st) == 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
            QFile f(destino);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray::fromStdString(original));
        }
        if (antes == "enlace") { // neither the link nor what it names has changed
            QCOMPARE(QFileInfo(destino).symLinkTarget(), otro);
            QFile f(otro);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), previo);
        }
        // Writing through the broken link would have created the file it names.
        if (antes == "enlace roto")
            QVERIFY(!QFileInfo::exists(otro));
        // Had a new file taken the destination's name, `otro` would still hold the old text.
        if (antes == "otro nombre") { // one file with two names still
            QFile f(otro);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray::fromStdString(original));
        }
        // No temporary file may be left, whether the export worked or not. Its name starts with a
        // dot, so QDir has to be told to list hidden files.
        QCOMPARE(QDir(carpeta.path()).entryList({".pulsaro-datos-*"}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    // The program as a learner runs it. `previo`: a file imported into the store
    // first; `clave`: the password that opens the learner "ajeno" afterwards ("" for
    // no such learner).
    void programa_data() {
        // ARCHIVO among the arguments stands for the path of a file with the learner "Ajeno",
        // known once the test runs. The rows also fix the exit status: 2 for a command line that
        // is wrong, 1 for work that failed, 0 for success.
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QByteArray>("previo");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("dice");
        QTest::addColumn<QString>("clave");
        const QByteArray nada;
        QTest::newRow("ayuda") << QStringList{"--help"} << nada << nada << 0 << "Uso: pulsaro-datos"
                               << "";
        QTest::newRow("sin orden") << QStringList{} << nada << nada << 2 << "falta la orden"
                                   << "";
        QTest::newRow("orden desconocida")
            << QStringList{"borrar"} << nada << nada << 2 << "orden desconocida"
            << "";
        QTest::newRow("opción desconocida")
            << QStringList{"exportar", "--todo"} << nada << nada << 2 << "--todo"
            << "";
        QTest::newRow("teclado desconocido")
            << QStringList{"aula", "preparar", "--teclado", "us", "postgresql://x"} << nada << nada << 2
            << "--teclado admite «es» (España) o «latam» (Latinoamérica), no «us»"
            << "";
        // "latam" is a valid keyboard, so what is refused here is the option itself with this
        // order.
        QTest::newRow("teclado fuera de preparar")
            << QStringList{"aula", "importar", "--teclado", "latam", "postgresql://x"} << nada << nada << 2
            << "--teclado solo vale para «aula preparar»"
            << "";
        QTest::newRow("importar sin archivo")
            << QStringList{"importar"} << nada << nada << 2 << "necesita un archivo"
            << "";
        QTest::newRow("almacén inexistente")
            << QStringList{"exportar"} << nada << nada << 1 << "No hay ningún almacén"
            << "";
        // "-" reads the file from the standard input. Its third line is a key outside the
        // product's.
        QTest::newRow("línea mala") << QStringList{"importar", "-"} << nada
                                    << QByteArray("REGEDIT4\n\n[HKCU\\x]\n") << 1 << "línea 3: "
                                    << "";
        // The password typed is "Secreta" and the learner is then opened with "secreta", as
        // capitals do not count.
        QTest::newRow("contraseña por la entrada")
            << QStringList{"importar", "ARCHIVO"} << nada << QByteArray("Secreta\n") << 0 << "no podrá entrar"
            << "secreta";
        // With an empty input there is no answer to the question, so the learner must not exist
        // afterwards.
        QTest::newRow("sin contraseña")
            << QStringList{"importar", "ARCHIVO"} << nada << nada << 1 << "No se ha importado nada"
            << "";
        // The learner is put in the store first, with the password "x". The export must show the
        // stored hash and not the plain text of the file it came from.
        QTest::newRow("exportar un alumno")
            << QStringList{"exportar", "--alumno", "AJENO"} << ajeno << nada << 0
            << "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Ajeno]\r\n\"clave\"=\"$argon2id$"
            << "x";
    }
    void programa() {
        QFETCH(QStringList, argumentos);
        QFETCH(QByteArray, previo);
        QFETCH(QByteArray, entrada);
        QFETCH(int, estado);
        QFETCH(QString, dice);
        QFETCH(QString, clave);
        const QString almacen = nuevoAlmacen();
        if (!previo.isEmpty()) {
            TRegistry r(almacen);
            // Answers "x" to any question, the password this row expects at the end. The block
            // closes the store before the program opens it.
            QVERIFY(datos::importar(r, bytes(previo), [](const std::string&) {
                        return std::optional<std::string>("x");
                    }).ok);
        }
        const QString archivo = carpeta.filePath(QStringLiteral("ajeno%1.reg").arg(archivos));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ajeno);
        f.close();
        // Changes the local copy that QFETCH made, not the table of rows.
        argumentos.replaceInStrings(QStringLiteral("ARCHIVO"), archivo);
        QProcess p;
        p.start(QStringLiteral(PULSARO_DATOS), QStringList{"--almacen", almacen} + argumentos);
        QVERIFY(p.waitForStarted());
        p.write(entrada);
        // Closing the channel gives the program an end of input, so a question without an answer
        // ends at once instead of waiting.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString errores = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode(), estado);
        const QString todo = salida + errores;
        QVERIFY2(todo.contains(dice), qPrintable(todo));
        // Neither the typed password nor a stored form ever reaches the messages.
        QVERIFY(!todo.contains(QStringLiteral("Secreta")));
        // Just the error output is searched: exporting to the standard output prints the hash
        // rightly, as the last row expects.
        QVERIFY(!errores.contains(QStringLiteral("$argon2")));
        TRegistry r(almacen);
        const bool existe = r.OpenKey(std::string(producto) + "\\ajeno", false);
        // An empty `clave` in the row says that the learner must not be in the store, so a failed
        // import that left the key behind is caught here.
        QCOMPARE(existe, !clave.isEmpty());
        if (existe)
            QVERIFY(claves::comprobar(r.ReadString("clave"), clave.toStdString()));
    }
};

// The class is declared in a .cpp, so the code moc generates for it is included at the end, after
// the declaration it needs.
PULSARO_TEST_NUCLEO(PruebaDatos)
#include "test_datos.moc"
