// The learners' layout in the store: a new learner's 13 values, names and passwords
// without regard to case, loading in order, and the three saving operations.
#include "AlmacenMemoria.h"
#include "Comun.h"
#include "core/Codec.h"
#include "users/Intentos.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include <QCoreApplication>
#include <QtTest>
#include <optional>
#include <set>
#include <sqlite3.h>

namespace {

// The raw bytes of a value of a key, "" when it is absent.
QByteArray bytes(const std::string& clave, const std::string& valor) {
    // Opened without creating, so asking about a key that is not there gives an empty array and
    // leaves the store unchanged.
    TRegistry r;
    if (!r.OpenKey(clave, false))
        return QByteArray();
    // The longest binary value the tests compare is an 8-byte double, so 64 bytes leave room to
    // spare. The 8-byte figures come back through this read; the branches after it handle values
    // kept as a string or an integer.
    unsigned char b[64];
    try {
        return QByteArray(reinterpret_cast<char*>(b), r.ReadBinaryData(valor, b, sizeof b));
    } catch (const ERegistryException&) { // not binary: the string or number itself
    }
    // The password hash is the one value read back as text. It has to be picked out by name before
    // the integer read, which serves every other value that is not binary.
    if (valor == "clave")
        return QByteArray::fromStdString(r.ReadString(valor));
    // The four bytes are copied in the machine's own order, and the expected hex strings are
    // written low byte first: a size of 12 is 0C000000.
    const std::int32_t n = r.ReadInteger(valor);
    return QByteArray(reinterpret_cast<const char*>(&n), 4);
}

// Names come back in the order the store lists them, which the tests compare with the order of
// writing. A key that does not exist gives an empty list, the same as a key without values.
std::vector<std::string> valores(const std::string& clave) {
    TRegistry r;
    return r.OpenKey(clave, false) ? r.GetValueNames() : std::vector<std::string>{};
}

// Counts every key in the store's file through a separate SQLite connection, without going through
// TRegistry. Callers take the count before and after an operation to show that it created no key,
// whatever the key's name would have been.
int cuentaClaves() {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM clave", -1, &s, nullptr);
    sqlite3_step(s);
    const int n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// Puts a damaged or missing value into a learner's key from outside the program.
void danar(const std::string& nombre, const char* valor, const char* como) {
    // Three kinds of damage: "cadena" leaves a string where a number belongs, "ausente" removes
    // the value, and any other word, such as "vacio", leaves a binary value of length zero. A
    // QVERIFY that fails here returns from this helper only, so the calling slot goes on.
    TRegistry r;
    QVERIFY(r.OpenKey(usuarios::claveUsuario(nombre), false));
    if (std::string(como) == "cadena")
        r.WriteString(valor, "x");
    else
        r.WriteBinaryData(valor, "", 0); // then removed below when asked
    if (std::string(como) == "ausente") {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM valor WHERE nombre = ?1", -1, &s, nullptr);
        // SQLITE_STATIC makes no copy of the name, so valor must stay alive until the statement is
        // finalized, which happens before this function returns.
        sqlite3_bind_text(s, 1, valor, -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared, once per row of the matching
// _data slot. They share one store and the two learners made in initTestCase, so order matters:
// nuevoAlumnoEntero expects exactly those two and must stay ahead of carga, medioCreado and
// cifras, which add learners of their own.
class TestUsuarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots; if it fails, none of them runs. The names and passwords
    // mix upper and lower case, one pair with accented letters, because later slots log in with
    // other spellings.
    void initTestCase() {
        QVERIFY(usuarios::crearUsuario("Alumno", "Secreto"));
        QVERIFY(usuarios::crearUsuario(cp("Ñoño"), cp("ÁRBOL")));
    }

    // The login's wait after wrong passwords in a row.
    void esperaTrasFallos_data() {
        QTest::addColumn<int>("seguidos");
        QTest::addColumn<int>("ms");
        QTest::newRow("ninguno") << 0 << 0;
        QTest::newRow("dos") << 2 << 0;
        // The first two failures cost nothing. From the third the wait starts at 1000 ms and
        // doubles: the fourth gives 2000 and the seventh 1000 * 16 = 16000.
        QTest::newRow("tres") << 3 << 1000;
        QTest::newRow("cuatro") << 4 << 2000;
        QTest::newRow("siete") << 7 << 16000;
        // Another doubling would give 32000 ms, so this is the first count at which the 30000 ms
        // ceiling applies.
        QTest::newRow("ocho: el tope") << 8 << 30000;
        // Doubling 997 times would overflow an int, so a long run of failures must still end at
        // the ceiling and not at a wrapped or negative wait.
        QTest::newRow("muchos") << 1000 << 30000;
    }
    void esperaTrasFallos() {
        QFETCH(int, seguidos);
        QFETCH(int, ms);
        QCOMPARE(usuarios::esperaTrasFallos(seguidos), ms);
    }

    // The paths of a learner's key and of a lesson record.
    void rutas_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("n"); // 0: the learner's own key
        QTest::addColumn<QString>("clave");
        QTest::newRow("alumno") << "Ana" << 0 << "SOFTWARE\\Tavelko\\Pulsaro\\ana";
        QTest::newRow("leccion 3") << "Ana" << 3 << "SOFTWARE\\Tavelko\\Pulsaro\\ana\\leccion3";
        // Lower-casing has to reach Ñ and Ú as well; an ASCII-only conversion would leave them as
        // they are and give the learner a different key.
        QTest::newRow("leccion 21 y acentos")
            << "ÑANDÚ" << 21 << "SOFTWARE\\Tavelko\\Pulsaro\\ñandú\\leccion21";
    }
    void rutas() {
        QFETCH(QString, usuario);
        QFETCH(int, n);
        QFETCH(QString, clave);
        const std::string u = cp1252::deQString(usuario);
        // Keys are built as CP-1252 bytes and turned back into a QString here, so that a failed
        // comparison prints readable accents.
        QCOMPARE(cp1252::aQString(n > 0 ? usuarios::claveLeccion(u, n) : usuarios::claveUsuario(u)), clave);
    }

    // Twelve of the 13 values; "clave" is left out because its hash is salted and has no fixed
    // bytes, so nuevoAlumnoEntero checks it by its form. Integers take 4 bytes and the two
    // fractional figures 8, as doubles.
    void nuevoAlumno_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QByteArray>("datos");
        QTest::newRow("leccion") << "leccion" << QByteArray::fromHex("01000000");
        QTest::newRow("puntuacion") << "puntuacion" << QByteArray::fromHex("0000000000000000");
        QTest::newRow("pulsaciones") << "pulsaciones" << QByteArray::fromHex("0000000000000000");
        QTest::newRow("aciertos") << "aciertos" << QByteArray::fromHex("00000000");
        QTest::newRow("errores") << "errores" << QByteArray::fromHex("00000000");
        QTest::newRow("color panel") << "color panel" << QByteArray::fromHex("FFFFFF00");
        QTest::newRow("color fuente") << "color fuente" << QByteArray::fromHex("00000000");
        // Read low byte first this is 0x00FF0000. Red sits in the lowest byte of a colour, so this
        // is pure blue, while FF000000 in the next row is pure red.
        QTest::newRow("color bien") << "color bien" << QByteArray::fromHex("0000FF00");
        QTest::newRow("color mal") << "color mal" << QByteArray::fromHex("FF000000");
        QTest::newRow("tamaño") << "tamaño" << QByteArray::fromHex("0C000000");
        QTest::newRow("dificultad") << "dificultad" << QByteArray::fromHex("02000000");
        QTest::newRow("sonido") << "sonido" << QByteArray::fromHex("01000000");
    }
    void nuevoAlumno() {
        QFETCH(QString, valor);
        QFETCH(QByteArray, datos);
        QCOMPARE(bytes("SOFTWARE\\Tavelko\\Pulsaro\\alumno", cp1252::deQString(valor)), datos);
    }

    // Checks the learner as a whole, where nuevoAlumno looks at single values: exactly these 13
    // names in this order, no lesson records, and a password that is kept only as a hash.
    void nuevoAlumnoEntero() {
        const std::string clave = "SOFTWARE\\Tavelko\\Pulsaro\\alumno";
        const std::vector<std::string> orden = {
            "clave",        "leccion",    "puntuacion", "pulsaciones", "aciertos",   "errores", "color panel",
            "color fuente", "color bien", "color mal",  cp("tamaño"),  "dificultad", "sonido"};
        QCOMPARE(valores(clave), orden);
        TRegistry r;
        QVERIFY(r.OpenKey("SOFTWARE\\Tavelko\\Pulsaro\\", false));
        QCOMPARE(r.GetKeyNames(), (std::vector<std::string>{"alumno", cp("ñoño")})); // lower-cased names
        // Opened by its bare name, relative to the key opened just above, so the order of the two
        // calls matters.
        QVERIFY(r.OpenKey("alumno", false));
        QVERIFY(r.GetKeyNames().empty()); // no lesson record yet
        const QByteArray guardada = bytes(clave, "clave");
        QVERIFY(guardada.startsWith("$argon2id$"));
        // The first letter is left out so that the check catches the password both as typed,
        // "Secreto", and in lower case.
        QVERIFY(!guardada.contains("ecreto"));
        QVERIFY(guardada != bytes(usuarios::claveUsuario(cp("Ñoño")), "clave")); // own salt
    }

    // Two grounds for refusal. A name already taken in any case is well formed, so
    // motivoNombreNoValido has nothing to say and only crearUsuario refuses it; a name with a
    // backslash also has a reason to show.
    void nombreRechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("conMotivo");
        QTest::newRow("igual") << "Alumno" << false;
        QTest::newRow("minúsculas") << "alumno" << false;
        QTest::newRow("mayúsculas") << "ALUMNO" << false;
        QTest::newRow("eñe en mayúsculas") << "ÑOÑO" << false;
        QTest::newRow("barra invertida") << "otro\\alumno" << true;
        // The backslash separates the levels of a key path, so this name, if accepted, would land
        // on the key of alumno's first lesson record.
        QTest::newRow("ruta a otro alumno") << "alumno\\leccion1" << true;
    }
    void nombreRechazado() {
        QFETCH(QString, nombre);
        QFETCH(bool, conMotivo);
        const int antes = cuentaClaves();
        const std::string n = cp1252::deQString(nombre);
        QCOMPARE(!usuarios::motivoNombreNoValido(n).isEmpty(), conMotivo);
        QVERIFY(!usuarios::crearUsuario(n, "otra"));
        // A refusal must leave nothing behind, not even an empty key.
        QCOMPARE(cuentaClaves(), antes);
        usuarios::TLecturaUsuario l; // the first learner's password still rules
        QVERIFY(!l.abrir(n, "otra"));
    }

    void entrada_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("entra");
        QTest::newRow("como se creó") << "Alumno"
                                      << "Secreto" << true;
        QTest::newRow("todo minúsculas") << "alumno"
                                         << "secreto" << true;
        QTest::newRow("todo mayúsculas") << "ALUMNO"
                                         << "SECRETO" << true;
        // The stored spellings are "Ñoño" and "ÁRBOL", so both the name and the password differ in
        // the case of accented letters here.
        QTest::newRow("eñe y acentos en otras mayúsculas") << "ñOÑO"
                                                           << "árbol" << true;
        QTest::newRow("clave equivocada") << "alumno"
                                          << "secret" << false;
        QTest::newRow("clave vacía") << "alumno"
                                     << "" << false;
        // Only case is ignored: "arbol" is not "árbol", though the two differ by nothing but the
        // accent.
        QTest::newRow("acento cuenta") << "ñoño"
                                       << "arbol" << false;
        QTest::newRow("desconocido") << "nadie"
                                     << "secreto" << false;
        // The password is the right one for alumno, so the refusal can only come from the name,
        // whose trailing backslash would otherwise still lead to alumno's key.
        QTest::newRow("ruta a otra clave") << "alumno\\"
                                           << "secreto" << false;
    }
    void entrada() {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(bool, entra);
        usuarios::TLecturaUsuario l;
        QCOMPARE(l.abrir(cp1252::deQString(nombre), cp1252::deQString(clave)), entra);
    }

    // Values load in order straight into the session; one that fails stops the
    // load there and leaves the earlier ones done. A missing colour is no error.
    void carga_data() {
        QTest::addColumn<QString>("danado");
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("mensaje"); // the store's message, after the Spanish sentence
        // Counted in loading order: aciertos, errores, pulsaciones, puntuacion, leccion, then the
        // colours bien, mal, fuente and panel, then tama and dificultad. A damaged "leccion" has
        // four values before it, so 4; a damaged "color mal" has six.
        QTest::addColumn<int>("leidos");      // how many of the 11 values reached the session
        QTest::newRow("intacto") << ""
                                 << ""
                                 << "" << 11;
        QTest::newRow("leccion como cadena") << "leccion"
                                             << "cadena"
                                             << "Invalid data type for 'leccion'" << 4;
        QTest::newRow("errores ausente") << "errores"
                                         << "ausente"
                                         << "" << 11;
        // All 11 still arrive because the sound is not one of them: leerSonido reads it in a step
        // of its own.
        QTest::newRow("sonido ausente") << "sonido"
                                        << "ausente"
                                        << "" << 11;
        QTest::newRow("puntuacion vacía") << "puntuacion"
                                          << "vacio"
                                          << "Invalid data type for 'puntuacion'" << 3;
        QTest::newRow("color mal ausente") << "color mal"
                                           << "ausente"
                                           << "" << 11;
        QTest::newRow("color mal como cadena") << "color mal"
                                               << "cadena"
                                               << "Invalid data type for 'color mal'" << 6;
    }
    // Values load in order straight into the session; a damaged one stops the load
    // there, in Spanish, and leaves the earlier ones done. A missing colour is no
    // error; any other missing value gives its start value, with a note, and is saved.
    void carga() {
        QFETCH(QString, danado);
        QFETCH(QString, como);
        QFETCH(QString, mensaje);
        QFETCH(int, leidos);
        // Each row gets its own learner, so one row's damage is not inherited by the next. The hex
        // form keeps the spaces and accents of the row's title out of the name: "intacto" becomes
        // carga696e746163746f.
        const std::string nombre = "carga" + QByteArray(QTest::currentDataTag()).toHex().toStdString();
        QVERIFY(usuarios::crearUsuario(nombre, "x"));
        TSesion guardada;
        guardada.usuario = nombre;
        // Each number saved here differs from a new learner's start value, so a default cannot
        // pass for a loaded one. The fractions 1.5 and 7.5 are exact in binary, which lets them be
        // compared with == after the trip through the store.
        guardada.aciertos = 40, guardada.errores = 4, guardada.pulsaciones = 1.5f, guardada.puntuacion = 7.5f;
        guardada.leccion = 6, guardada.colorBien = 0x00112233, guardada.colorMal = 0x00445566;
        guardada.colorFuente = 0x00778899, guardada.colorPanel = 0x00AABBCC;
        guardada.tama = 14, guardada.dificultad = 3, guardada.sonido = 2;
        usuarios::guardarProgreso(guardada);
        usuarios::guardarPreferencias(guardada);
        // The damage comes after both saves; done earlier, they would write a good value over it.
        if (!danado.isEmpty())
            danar(nombre, danado.toLatin1().constData(), como.toLatin1().constData());
        // True only where a start value has to stand in for the missing one. A missing "color mal"
        // is left out because it is tolerated without a note.
        const bool falta = como == "ausente" && danado != "color mal";

        TSesion s;
        s.colorMal = 0x00ABCDEF; // a missing colour leaves this alone
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir(nombre, "X"));
        QString error;
        try {
            l.leerDatos(s);
        } catch (const ERegistryException& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error.isEmpty(), mensaje.isEmpty());
        if (!mensaje.isEmpty()) {
            QVERIFY2(error.startsWith(QStringLiteral("No se pueden cargar los datos del alumno «")),
                     qPrintable(error));
            QVERIFY2(error.endsWith(mensaje + "."), qPrintable(error));
        }
        // The order of these flags must follow the loading order, since the loop below compares
        // each index with leidos. A missing "errores" counts as read when it gives 0, and a
        // missing "color mal" when the session keeps the colour set beforehand.
        const int campos[11] = {s.aciertos == 40,
                                s.errores == (danado == "errores" ? 0 : 4),
                                s.pulsaciones == 1.5f,
                                s.puntuacion == 7.5f,
                                s.leccion == 6,
                                s.colorBien == 0x00112233,
                                s.colorMal ==
                                    (como == "ausente" && danado == "color mal" ? 0x00ABCDEFu : 0x00445566u),
                                s.colorFuente == 0x00778899,
                                s.colorPanel == 0x00AABBCC,
                                s.tama == 14,
                                s.dificultad == 3};
        // Checks both sides of the stopping point: with leidos at 4, flags 0 to 3 must hold and 4
        // to 10 must not, so a load that went on past the damaged value would fail as well.
        for (int i = 0; i < 11; ++i)
            QVERIFY2(bool(campos[i]) == (i < leidos), qPrintable(QStringLiteral("valor %1").arg(i)));
        if (!error.isEmpty())
            return;
        QCOMPARE(l.leerSonido(), danado == "sonido" ? 1 : 2);
        // Asked for after both leerDatos and leerSonido, so that the note can name a missing value
        // from either reading.
        const QString nota = l.completar();
        QCOMPARE(!nota.isEmpty(), falta);
        QVERIFY(!falta || nota.contains(danado));
        if (falta) // saved with its start value: the next login finds the learner whole
            QCOMPARE(bytes(usuarios::claveUsuario(nombre), danado.toStdString()),
                     QByteArray::fromHex(danado == "sonido" ? "01000000" : "00000000"));
    }

    // A learner an older version left half-created, killed after k of its 13 values
    // (the key itself, then "clave", "leccion", ... in order): never locked out.
    // With a password it logs in, missing values at their start values with a note;
    // without one, "Nuevo usuario" creates it again.
    void medioCreado_data() {
        QTest::addColumn<int>("k");
        // Fourteen rows: 0 is a key without any value, 13 a complete learner.
        for (int k = 0; k <= 13; ++k)
            QTest::addRow("%d valores", k) << k;
    }
    void medioCreado() {
        QFETCH(int, k);
        const std::string nombre = "medio" + std::to_string(k);
        // crearUsuario stands first in the condition so that it runs in each row, even one run
        // alone. It succeeds only while "completo" does not exist yet, and in later rows k > 0
        // accepts its refusal.
        QVERIFY(usuarios::crearUsuario("completo", "x") || k > 0);
        {
            // What the older version wrote before the kill: the same values, one by one.
            TRegistry origen, r;
            QVERIFY(origen.OpenKey(usuarios::claveUsuario("completo"), false));
            QVERIFY(r.OpenKey(usuarios::claveUsuario(nombre), true));
            const auto nombres = origen.GetValueNames();
            QCOMPARE(int(nombres.size()), 13);
            for (int i = 0; i < k; ++i) {
                int tipo = 0;
                std::string datos;
                QVERIFY(origen.ReadRaw(nombres[std::size_t(i)], tipo, datos));
                // Type and bytes are copied untouched. The first value is "clave", so from k = 1
                // on the copy carries the hash of "x" and opens with that password.
                r.WriteRaw(nombres[std::size_t(i)], tipo, datos);
            }
        }
        usuarios::TLecturaUsuario l;
        const bool conClave = k > 0;
        QCOMPARE(l.abrir(nombre, "x"), conClave);
        // The two ways in exclude each other: a key with a password can be logged into and not
        // created again, and a key without one the reverse. Each learner thus has exactly one way
        // forward.
        QCOMPARE(usuarios::crearUsuario(nombre, "nueva"), !conClave);
        if (!conClave)
            QVERIFY(l.abrir(nombre, "nueva"));
        TSesion s;
        l.leerDatos(s);
        QCOMPARE(l.leerSonido(), 1);
        const QString nota = l.completar();
        // From k = 1 to 12 there is a note, since "sonido" comes last and is missing in all of
        // them; a missing colour alone would give none. With k = 0 the learner has just been
        // created again and is already whole.
        QCOMPARE(nota.isEmpty(), !conClave || k == 13);
        l.cerrar();
        QCOMPARE(s.leccion, 1);
        QCOMPARE(s.tama, 12);
        QCOMPARE(s.dificultad, 2);
        // Colours that were missing are written back too, although they raise no note: with k = 1
        // twelve values had to be added, four of them colours.
        QCOMPARE(valores(usuarios::claveUsuario(nombre)).size(), std::size_t(13));
        QVERIFY(l.abrir(nombre, conClave ? "x" : "nueva"));
        l.leerDatos(s);
        QVERIFY(l.completar().isEmpty()); // whole now
    }

    void guardarSoloSiExiste_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("escribe");
        QTest::newRow("otras mayúsculas") << "ALUMNO" << true;
        QTest::newRow("desconocido") << "nadie" << false;
        QTest::newRow("nadie ha entrado") << "" << false;
    }
    void guardarSoloSiExiste() {
        QFETCH(QString, usuario);
        QFETCH(bool, escribe);
        // Saved before each row so that figures written by the previous row cannot be mistaken for
        // this one's.
        TSesion base; // what the learner's key holds before the row
        base.usuario = "alumno";
        usuarios::guardarPreferencias(base);
        usuarios::guardarProgreso(base);
        TSesion s;
        s.usuario = cp1252::deQString(usuario);
        s.colorPanel = 0x00010203, s.tama = 20, s.dificultad = 1, s.sonido = 0;
        s.leccion = 9, s.puntuacion = 0.5f, s.aciertos = 77;
        const int antes = cuentaClaves();
        usuarios::guardarPreferencias(s);
        usuarios::guardarProgreso(s);
        QCOMPARE(cuentaClaves(), antes);
        const std::string clave = "SOFTWARE\\Tavelko\\Pulsaro\\alumno";
        // Comparing the equality with escribe covers both outcomes: the bytes must match when the
        // learner exists and must differ when the save had nowhere to go. The colour 0x00010203 is
        // stored low byte first as 03020100.
        QCOMPARE(bytes(clave, "color panel") == QByteArray::fromHex("03020100"), escribe);
        QCOMPARE(bytes(clave, cp("tamaño")) == QByteArray::fromHex("14000000"), escribe);
        // The session's float 0.5 is stored as a double, 0x3FE0000000000000, shown here low byte
        // first.
        QCOMPARE(bytes(clave, "puntuacion") == QByteArray::fromHex("000000000000E03F"), escribe);
        QCOMPARE(bytes(clave, "aciertos") == QByteArray::fromHex("4D000000"), escribe);
        // The 13 values of a learner, and the two added options the preferences carry.
        QCOMPARE(valores(clave).size(), std::size_t(15));
        // Present in the rows that write nothing too, because the save of base already put them
        // there, both switched off.
        QCOMPARE(bytes(clave, "guia siguiente"), QByteArray::fromHex("00000000"));
        QCOMPARE(bytes(clave, "dictar siguiente"), QByteArray::fromHex("00000000"));
    }

    void registroDeLeccion() {
        TSesion s;
        s.usuario = cp("Ñoño");
        s.puntuacionLeccion = 8, s.pulsacionesLeccion = 2.5f, s.aciertosLeccion = 90, s.erroresLeccion = 3;
        // The first save creates the record's key. Later saves for the same lesson write over its
        // five values, whether the new figures are better or worse.
        usuarios::guardarLeccion(s, 3);
        s.puntuacionLeccion = 3, s.aciertosLeccion = 30; // a later, worse attempt replaces it
        usuarios::guardarLeccion(s, 3);
        usuarios::guardarLeccion(s, 21);
        const std::string clave = cp("SOFTWARE\\Tavelko\\Pulsaro\\ñoño\\leccion3");
        QCOMPARE(valores(clave),
                 (std::vector<std::string>{"puntuacion", "pulsaciones", "aciertos", "errores", "leccion"}));
        // The double 3.0, from the second attempt; 8 from the better first one is gone.
        QCOMPARE(bytes(clave, "puntuacion"), QByteArray::fromHex("0000000000000840"));
        QCOMPARE(bytes(clave, "pulsaciones"), QByteArray::fromHex("0000000000000440"));
        QCOMPARE(bytes(clave, "aciertos"), QByteArray::fromHex("1E000000"));
        QCOMPARE(bytes(clave, "errores"), QByteArray::fromHex("03000000"));
        QCOMPARE(bytes(clave, "leccion"), QByteArray::fromHex("03000000"));
        QCOMPARE(bytes(cp("SOFTWARE\\Tavelko\\Pulsaro\\ñoño\\leccion21"), "leccion"),
                 QByteArray::fromHex("15000000"));
    }

    // The learners' operations know nothing of SQLite: under another back end they
    // create, log in, save and read back the same, and the file is never touched.
    void otroAlmacen() {
        // Counts the file's keys before the switch; the same count at the end shows that none of
        // the work in between reached the file.
        const int antes = cuentaClaves();
        TAlmacenMemoria memoria;
        // The lambda hands out this slot's own memoria by reference, so the test can look inside
        // the same object the learners' operations write to.
        almacen::usarPredeterminado([&]() -> almacen::TAlmacen& { return memoria; });
        QVERIFY(usuarios::crearUsuario("Remoto", "Clave"));
        QVERIFY(!usuarios::crearUsuario("REMOTO", "otra"));
        usuarios::TLecturaUsuario l;
        QVERIFY(l.abrir("remoto", "clave"));
        TSesion s;
        l.leerDatos(s);
        l.cerrar();
        QCOMPARE(s.leccion, 1);
        QCOMPARE(s.tama, 12);
        s.usuario = "Remoto", s.aciertosLeccion = 42, s.puntuacionLeccion = 9.5f;
        usuarios::guardarLeccion(s, 2);
        const auto c = usuarios::leerLeccion("remoto", 2);
        // Passing nullptr brings the file's store back. The record in c was read before this and
        // is checked after it.
        almacen::usarPredeterminado(nullptr);
        QVERIFY(c && !c->fallo);
        QCOMPARE(*c->aciertos, 42);
        QCOMPARE(*c->puntuacion, 9.5);
        QCOMPARE(memoria.datos.claves.size(), std::size_t(5)); // SOFTWARE\Tavelko\Pulsaro\remoto\leccion2
        // The end of a drill with its history, on the same back end, as one group.
        almacen::usarPredeterminado([&]() -> almacen::TAlmacen& { return memoria; });
        historial::TCifras teclas;
        teclas.confusiones[{'t', 'r'}] = 3;
        intentos::guardarFinal(s, 2, intentos::intentoDe(s, 7, ""), teclas);
        QCOMPARE(intentos::leer("REMOTO").size(), std::size_t(1));
        QCOMPARE(intentos::leerCifras("remoto").confusiones.at({'t', 'r'}), std::int64_t(3));
        almacen::usarPredeterminado(nullptr);
        // Saving the drill's end must close the group it opened; a transaction left open would
        // show here.
        QVERIFY(!memoria.enTransaccion());
        QCOMPARE(cuentaClaves(), antes);
        QVERIFY(!usuarios::leerGlobales("remoto")); // the file's store again
    }

    // What the per-lesson statistics get: nothing without a key, the four figures in
    // order, and a value that fails ending the reading with the ones before it kept.
    void cifras_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("escritos"); // the values the record holds
        QTest::addColumn<bool>("hay");
        QTest::addColumn<int>("leidos");
        QTest::addColumn<QString>("fallo");
        const QStringList cuatro = {"aciertos", "errores", "pulsaciones", "puntuacion"};
        QTest::newRow("registro entero") << "Cifras" << 4 << cuatro << true << 4 << "";
        QTest::newRow("sin registro") << "Cifras" << 9 << QStringList() << false << 0 << "";
        // The record of lesson 4 is still written for "cifras", so the empty result comes from the
        // empty name and not from a missing record.
        QTest::newRow("sin alumno") << "" << 4 << cuatro << false << 0 << "";
        // The score is written, but it comes after the missing third figure in reading order and
        // is therefore not read: only the first two are kept.
        QTest::newRow("le falta pulsaciones")
            << "Cifras" << 5 << QStringList{"aciertos", "errores", "puntuacion"} << true << 2
            << "Failed to get data for 'pulsaciones'";
        QTest::newRow("registro vacío")
            << "Cifras" << 6 << QStringList() << true << 0 << "Failed to get data for 'aciertos'";
        QTest::newRow("globales") << "Cifras" << 0 << QStringList() << true << 4 << "";
    }
    void cifras() {
        QFETCH(QString, usuario);
        QFETCH(int, n);
        QFETCH(QStringList, escritos);
        QFETCH(bool, hay);
        QFETCH(int, leidos);
        QFETCH(QString, fallo);
        const std::string u = usuario.toStdString();
        // Only the first row that runs finds no learner and creates it; the others reuse it
        // together with its overall figures.
        if (!usuarios::leerGlobales("cifras")) {
            QVERIFY(usuarios::crearUsuario("Cifras", "x"));
            TSesion s;
            s.usuario = "cifras", s.aciertos = 7, s.errores = 1, s.pulsaciones = 0.5f, s.puntuacion = 8.75f;
            usuarios::guardarProgreso(s);
        }
        // A record without values still needs its key, hence the test of hay: "registro vacío"
        // gets an empty key, while "sin registro" gets none.
        if (n > 0 && (hay || !escritos.isEmpty())) {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveLeccion("cifras", n), true));
            for (const QString& v : escritos)
                if (v == "aciertos" || v == "errores")
                    r.WriteInteger(v.toStdString(), 10 + n);
                else
                    r.WriteFloat(v.toStdString(), 2.5);
        }
        const auto c = n > 0 ? usuarios::leerLeccion(u, n) : usuarios::leerGlobales(u);
        QCOMPARE(bool(c), hay);
        if (!c)
            return;
        // The figures fill in a fixed order, so leidos says which are present: with 2, the hits
        // and errors hold a value and the other two stay empty.
        QCOMPARE(bool(c->aciertos), leidos > 0);
        QCOMPARE(bool(c->errores), leidos > 1);
        QCOMPARE(bool(c->pulsaciones), leidos > 2);
        QCOMPARE(bool(c->puntuacion), leidos > 3);
        QCOMPARE(bool(c->fallo), !fallo.isEmpty());
        if (c->fallo) { // Spanish first, the store's own message as detail
            const QString m = QString::fromUtf8(c->fallo->what());
            QVERIFY2(m.startsWith(QStringLiteral("No se pueden leer las cifras de la lección")),
                     qPrintable(m));
            QVERIFY2(m.endsWith(fallo + "."), qPrintable(m));
        }
        if (n == 0) {
            QCOMPARE(*c->aciertos, 7);
            QCOMPARE(*c->errores, 1);
            QCOMPARE(*c->pulsaciones, 0.5);
            QCOMPARE(*c->puntuacion, 8.75);
        } else if (leidos > 0) {
            // The written number depends on the lesson, 14 for lesson 4 and 15 for lesson 5, so
            // reading another lesson's record would be noticed.
            QCOMPARE(*c->aciertos, 10 + n);
        }
    }
};

// Qt Test finds the slots through the class's meta-object. The class is declared in a .cpp, so
// moc's output has to be included below for that meta-object to be built.
PULSARO_TEST_NUCLEO(TestUsuarios)
#include "test_usuarios.moc"
