// The login window driven as a learner uses it, through the whole window set:
// creating a learner, logging in with other capitals, the messages, Enter in the
// boxes, the stored difficulty and sound applied, and closing before and after login.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Ajustes.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Opens the key without creating it and answers -1 when there is none, a number no caller here
// expects, so a missing learner cannot pass for a stored 0 or 1. It reads the store itself, which
// tells a saved value from one held just in the session.
std::int32_t guardado(const std::string& nombre, const char* valor) {
    TRegistry r;
    if (!r.OpenKey(usuarios::claveUsuario(nombre), false))
        return -1;
    return r.ReadInteger(valor);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one window set, one
// session and one store. That order matters: the tests that expect lesson 0 or no user name have
// to come before nuevoUsuario, the first one to log anybody in. The learner "Alumno" made in
// initTestCase serves nearly every test, so a new test should not change that account's password.
class TestInicio : public QObject {
    Q_OBJECT
    PlataformaPrueba plataforma;
    Ventanas v;
    TForm6* f = nullptr;
    // A reference to the live session of the main window. A test that needs the state from before
    // a login has to copy it into a TSesion of its own.
    TSesion& sesion() { return v.Form1->sesion; }

    void escribir(const QString& nombre, const QString& clave) {
        f->Edit1->setText(nombre);
        f->Edit2->setText(clave);
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before crear(), so the windows find the test double from the start: messages end up
        // in its list and requests to end the program are counted instead of carried out.
        v.plataforma = &plataforma;
        v.crear();
        f = v.Form6;
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowModality(), Qt::ApplicationModal);
        QCOMPARE(f->windowTitle(), QStringLiteral("Inicio de Sesión"));
        // Stored with these capitals; later tests log in as "alumno" with "secreto" and as
        // "ALUMNO" with "SECRETO" to show that case does not matter in either box.
        QVERIFY(usuarios::crearUsuario("Alumno", "Secreto"));
    }
    void cleanupTestCase() { v.destruir(); }
    // Runs before every test and every data row. Clearing the failure count matters because the
    // two wrong logins of entradaFallida would otherwise count towards the three that start the
    // wait. The session is left as it is, so whoever logged in last is still there in the next
    // test.
    void init() {
        plataforma.mensajes.clear();
        plataforma.terminado = 0;
        f->fallosSeguidos = 0;
        f->esperaClave->stop();
        f->show();
    }

    // Before anyone has logged in, both ways of closing end the program.
    void cerrarSinSesion() {
        QCOMPARE(sesion().leccion, 0);
        // Called directly so that the button's caption is settled without waiting for a real paint
        // event.
        f->FormPaint();
        QCOMPARE(f->SpeedButton1->text(), QStringLiteral("Cerrar programa"));
        f->SpeedButton1Click();
        QCOMPARE(plataforma.terminado, 1);
        // The window's own close goes the same way as the button, so the count of end requests
        // rises from 1 to 2.
        f->close();
        QCOMPARE(plataforma.terminado, 2);
    }

    // Two rows give one half of a valid account, so it is the empty box, not a wrong value, that
    // holds the login back.
    void aceptarSinDatos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::newRow("sin clave") << "Alumno"
                                   << "";
        QTest::newRow("sin nombre") << ""
                                    << "Secreto";
        QTest::newRow("nada") << ""
                              << "";
    }
    void aceptarSinDatos() {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        escribir(nombre, clave);
        f->Button1Click();
        // An empty box is passed over in silence with this button, while the new-learner button
        // answers the same input with a message (see nuevoRechazado).
        QVERIFY(plataforma.mensajes.isEmpty());
        QVERIFY(f->isVisible());
        QCOMPARE(sesion().leccion, 0);
    }

    void nuevoRechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin clave") << "Otro"
                                   << ""
                                   << "Introduzca un nombre y una contraseña.";
        QTest::newRow("sin nombre") << ""
                                    << "x"
                                    << "Introduzca un nombre y una contraseña.";
        // "Alumno" is taken since initTestCase; this row and the next differ from it in case
        // alone, so two learners cannot have names that differ just in capitals.
        QTest::newRow("ocupado en minúsculas") << "alumno"
                                               << "x"
                                               << "El nombre introducido ya esta siendo utilizado.";
        QTest::newRow("ocupado en mayúsculas") << "ALUMNO"
                                               << "x"
                                               << "El nombre introducido ya esta siendo utilizado.";
        // The C++ escape leaves one backslash in the name. Backslash separates levels in a
        // registry path, so such a name would point below the key of "alumno" instead of naming a
        // learner.
        QTest::newRow("barra invertida") << "alumno\\leccion1"
                                         << "x"
                                         << "El nombre no puede contener la barra invertida \\.";
        // Names that would look like another learner's.
        QTest::newRow("espacio delante") << " Otro"
                                         << "x"
                                         << "El nombre no puede empezar ni terminar con un espacio.";
        QTest::newRow("espacio detrás") << "Otro "
                                        << "x"
                                        << "El nombre no puede empezar ni terminar con un espacio.";
        // U+00A0 stands inside the name here, so the rule about spaces at the ends does not catch
        // it and the one about invisible characters has to.
        QTest::newRow("espacio duro")
            << QStringLiteral("Ana\u00a0María") << "x"
            << "El nombre solo puede llevar letras, cifras, espacios entre palabras y signos visibles: no caracteres de control ni espacios invisibles.";
        QTest::newRow("guion invisible")
            << QStringLiteral("A\u00adna") << "x"
            << "El nombre solo puede llevar letras, cifras, espacios entre palabras y signos visibles: no caracteres de control ni espacios invisibles.";
        // The tab is at the end, yet the answer is the control character message and not the one
        // about a space at the end.
        QTest::newRow("tabulador")
            << QStringLiteral("Ana\t") << "x"
            << "El nombre solo puede llevar letras, cifras, espacios entre palabras y signos visibles: no caracteres de control ni espacios invisibles.";
    }
    void nuevoRechazado() {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        escribir(nombre, clave);
        f->Button2Click();
        // Comparing whole lists also proves that one refusal gives one message, even where a name
        // might break several rules.
        QCOMPARE(plataforma.mensajes, QStringList{mensaje});
        QVERIFY(f->isVisible());
        QCOMPARE(sesion().leccion, 0);
    }

    void entradaFallida_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        // One letter short of the real password, so a comparison by prefix would show up. The
        // other row pairs a valid password with a name nobody has; both get the same message,
        // which does not tell which box was wrong.
        QTest::newRow("clave equivocada") << "Alumno"
                                          << "secret";
        QTest::newRow("desconocido") << "Nadie"
                                     << "Secreto";
    }
    void entradaFallida() {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        escribir(nombre, clave);
        f->Button1Click();
        QCOMPARE(plataforma.mensajes, QStringList{QStringLiteral("Usuario Incorrecto")});
        QVERIFY(f->isVisible());
        QCOMPARE(sesion().usuario, std::string());
    }

    // A new learner starts at lesson 1, Normal, letter sounds, with the welcome text.
    void nuevoUsuario() {
        escribir(QStringLiteral("Ñandú"), QStringLiteral("Pájaro"));
        f->Button2Click();
        QVERIFY(plataforma.mensajes.isEmpty());
        QVERIFY(!f->isVisible());
        // The session holds the name in Windows-1252, so the expected text is converted too:
        // "Ñandú" is 7 bytes in UTF-8 and 5 in that code page, and the raw literal would not
        // match.
        QCOMPARE(sesion().usuario, cp1252::deUtf8("Ñandú"));
        QCOMPARE(sesion().leccion, 1);
        QCOMPARE(sesion().dificultad, 2);
        QCOMPARE(sesion().sonido, 1);
        QCOMPARE(sesion().colorPanel, clBlanco);
        // Difficulty 2 corresponds to the middle mark; the other two are checked as well, since a
        // mark left over from before would show two at once.
        QVERIFY(!v.Form1->Fcil1->isChecked() && v.Form1->Normal1->isChecked() &&
                !v.Form1->Difcil1->isChecked());
        // Looked up in lower case although it was typed with a capital Ñ, so folding case has to
        // work for accented letters as well as for ASCII.
        QCOMPARE(guardado(cp1252::deUtf8("ñandú"), "leccion"), 1);
        // A session exists now, so painting the same window changes the button from "Cerrar
        // programa" to "Cerrar".
        f->show();
        f->FormPaint();
        QCOMPARE(f->SpeedButton1->text(), QStringLiteral("Cerrar"));
    }

    // Enter in either box logs in like "&Aceptar", with the name in other capitals.
    void enterEntra_data() {
        // 1 stands for the name box and 2 for the password box; the key is sent to that one.
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::newRow("nombre, minúsculas") << 1 << "alumno"
                                            << "secreto";
        QTest::newRow("clave, mayúsculas") << 2 << "ALUMNO"
                                           << "SECRETO";
    }
    void enterEntra() {
        QFETCH(int, caja);
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        escribir(nombre, clave);
        QLineEdit* e = caja == 1 ? f->Edit1 : f->Edit2;
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(plataforma.mensajes.isEmpty());
        QVERIFY(!f->isVisible());
        // The session takes the name as typed this time, "alumno" or "ALUMNO", and not the
        // spelling it was created with.
        QCOMPARE(sesion().usuario, cp1252::deQString(nombre));
        QCOMPARE(e->text(), caja == 1 ? nombre : clave); // the Enter itself went nowhere
    }

    // "Cambiar Usuario" keeps the name for the next person and never the password;
    // whoever logs in next sees their own figures at once, not the last learner's.
    void cambiarUsuario() {
        QVERIFY(usuarios::crearUsuario("Berta", "Suya"));
        {
            // The figures go straight into the store. The inner block ends the registry object
            // before the login reads the same key.
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario("berta"), false));
            r.WriteInteger("aciertos", 458);
            r.WriteInteger("errores", 3);
        }
        escribir("Alumno", "Secreto");
        f->Button1Click();
        QVERIFY(!f->isVisible());
        // Checks that the statistics window shows the first learner's figure, so that the later
        // 458 is a real change of learner.
        QCOMPARE(v.Form5->egaciertos->text(), QString::number(sesion().aciertos));
        v.Form1->cambiarClick();
        QVERIFY(f->isVisible());
        QCOMPARE(f->Edit1->text(), QStringLiteral("Alumno"));
        QCOMPARE(f->Edit2->text(), QString());
        f->Button1Click(); // Enter with the password empty: nobody logs in
        QVERIFY(f->isVisible());
        // Opening the login window does not end the session: Alumno stays logged in until another
        // login succeeds.
        QCOMPARE(sesion().usuario, std::string("Alumno"));
        escribir("Berta", "Suya");
        f->Button1Click();
        QCOMPARE(sesion().usuario, std::string("Berta"));
        // The test neither opens the statistics window nor waits for its timer, so the login
        // itself has to refresh these labels.
        QCOMPARE(v.Form5->egaciertos->text(), QStringLiteral("458"));
        QCOMPARE(v.Form5->egerrores->text(), QStringLiteral("3"));
        QCOMPARE(v.Form5->eaaciertos->text(), QStringLiteral("-"));
        QVERIFY(!v.Form5->Timer1->isActive());
    }

    // Three wrong passwords in a row: the next try waits a moment, even with the right
    // password; then it logs in, and the count starts again.
    void esperaTrasTresFallos() {
        // init() has put the count at 0, so these are exactly failures one, two and three.
        for (int i = 0; i < 3; ++i) {
            escribir("Alumno", "mal");
            f->Button1Click();
        }
        // The third failure still gets the ordinary message; it starts the timer, and the attempt
        // after it is the first to be turned away.
        QCOMPARE(plataforma.mensajes, QStringList(3, QStringLiteral("Usuario Incorrecto")));
        QVERIFY(f->esperaClave->isActive());
        QCOMPARE(f->esperaClave->interval(), 1000);
        plataforma.mensajes.clear();
        // Somebody from an earlier test is still logged in, so the check is that this user stays,
        // not that there is none.
        const std::string antes = sesion().usuario;
        escribir("Alumno", "Secreto");
        f->Button1Click();
        QCOMPARE(plataforma.mensajes,
                 QStringList{QStringLiteral(
                     "Demasiadas contraseñas erróneas seguidas: espera un momento y vuelve a intentarlo.")});
        QVERIFY(f->isVisible());
        QCOMPARE(sesion().usuario, antes);
        // The macro keeps the event loop running, without which the timer could not fire. The wait
        // is 1000 ms and the limit 3000, which leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!f->esperaClave->isActive(), 3000);
        // The boxes still hold the name and password from the attempt that was turned away, so
        // they are not filled in again.
        f->Button1Click();
        QVERIFY(!f->isVisible());
        QCOMPARE(sesion().usuario, std::string("Alumno"));
        QCOMPARE(f->fallosSeguidos, 0);
    }

    // A failed login during a session changes nothing of it.
    void fallidaConSesion() {
        escribir("Alumno", "Secreto");
        f->Button1Click();
        // A copy by value; a reference would follow the live session and the comparisons below
        // would compare it with itself.
        const TSesion antes = sesion();
        f->show();
        escribir(QStringLiteral("Ñandú"), QStringLiteral("otra"));
        f->Button1Click();
        QCOMPARE(plataforma.mensajes, QStringList{QStringLiteral("Usuario Incorrecto")});
        QCOMPARE(sesion().usuario, antes.usuario);
        QCOMPARE(sesion().leccion, antes.leccion);
        QCOMPARE(sesion().colorBien, antes.colorBien);
        QCOMPARE(sesion().dificultad, antes.dificultad);
        // With a session, closing only hides the window.
        f->close();
        QVERIFY(!f->isVisible());
        f->show();
        f->SpeedButton1Click();
        QVERIFY(!f->isVisible());
        // The same two ways of closing raised this count to 2 in cerrarSinSesion, when nobody was
        // logged in.
        QCOMPARE(plataforma.terminado, 0);
    }

    // A damaged value stops the login before anything of the session changes, so the
    // learner already logged in goes on and is still the one whose figures are saved.
    void cargaDanada_data() {
        QTest::addColumn<QString>("valor");
        QTest::newRow("el primero") << "aciertos";
        QTest::newRow("a medias") << "pulsaciones";
        QTest::newRow("el sonido, el último") << "sonido";
    }
    void cargaDanada() {
        QFETCH(QString, valor);
        // The row's tag holds spaces, commas and accents; in hex it becomes digits and the letters
        // a to f, which the name rules accept. It also gives each row its own learner, so
        // crearUsuario does not meet a name already taken.
        const std::string nombre = "roto" + QByteArray(QTest::currentDataTag()).toHex().toStdString();
        QVERIFY(usuarios::crearUsuario(nombre, "x"));
        TSesion otro;
        otro.usuario = nombre;
        // Values unlike those of a new learner (lesson 7 against 1, difficulty 3 against 2, sound
        // 0 against 1), so a load that got halfway into the session would be seen below.
        otro.aciertos = 500, otro.pulsaciones = 3.5f, otro.leccion = 7;
        otro.colorPanel = 0x00102030, otro.dificultad = 3, otro.sonido = 0;
        usuarios::guardarProgreso(otro);
        usuarios::guardarPreferencias(otro);
        {
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario(nombre), false));
            // Text is written over a number, so the value exists but has the wrong type and
            // reading it as a number throws.
            r.WriteString(cp1252::deQString(valor), "x");
        }
        escribir("Alumno", "Secreto");
        f->Button1Click();
        QCOMPARE(sesion().usuario, std::string("Alumno"));
        const TSesion antes = sesion();
        f->show();
        escribir(QString::fromStdString(nombre), "x");
        QString error;
        // The exception leaves Button1Click and is caught here. If none came, error would stay
        // empty and the startsWith check would fail.
        try {
            f->Button1Click();
        } catch (const ERegistryException& e) {
            error = QString::fromUtf8(e.what());
        }
        // In Spanish, with the store's own message as detail.
        QVERIFY2(error.startsWith(QStringLiteral("No se pueden cargar los datos del alumno «%1».")
                                      .arg(QString::fromStdString(nombre))),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("Invalid data type for '%1'.").arg(valor)), qPrintable(error));
        QVERIFY(f->isVisible());
        // The fields are compared one by one. The "sonido" row tells most: the values read before
        // it were good, so anything copied into the session too early would differ here.
        QCOMPARE(sesion().usuario, antes.usuario);
        QCOMPARE(sesion().aciertos, antes.aciertos);
        QCOMPARE(sesion().pulsaciones, antes.pulsaciones);
        QCOMPARE(sesion().leccion, antes.leccion);
        QCOMPARE(sesion().colorPanel, antes.colorPanel);
        QCOMPARE(sesion().dificultad, antes.dificultad);
        QCOMPARE(sesion().sonido, antes.sonido);
    }

    // A learner an older version left half-created is never locked out: with its
    // password it logs in on start values and is told so; an empty key is created again.
    void medioCreado() {
        {
            TRegistry r;
            // true creates the key. Closed straight away, it stays without a single value, the
            // emptiest form of a half-made learner.
            QVERIFY(r.OpenKey(usuarios::claveUsuario("vacio"), true));
            r.CloseKey();
            QVERIFY(r.OpenKey(usuarios::claveUsuario("medio"), true));
            TRegistry completo;
            QVERIFY(usuarios::crearUsuario("molde", "x"));
            QVERIFY(completo.OpenKey(usuarios::claveUsuario("molde"), false));
            // Copies three values, type and bytes unchanged, from a complete learner whose
            // password is "x", so "medio" can log in with it. The rest, such as "aciertos" and
            // "dificultad", stays absent.
            for (const char* v : {"clave", "leccion", "puntuacion"}) {
                int tipo = 0;
                std::string datos;
                QVERIFY(completo.ReadRaw(v, tipo, datos));
                r.WriteRaw(v, tipo, datos);
            }
        }
        escribir("Medio", "x");
        f->Button1Click();
        QVERIFY(f->isHidden());
        QCOMPARE(sesion().usuario, std::string("Medio"));
        // "dificultad" was not among the values copied, so this 2 comes from the start values.
        QCOMPARE(sesion().dificultad, 2);
        QCOMPARE(plataforma.mensajes.size(), 1);
        QVERIFY2(plataforma.mensajes[0].contains(QStringLiteral("valores iniciales")),
                 qPrintable(plataforma.mensajes[0]));
        QCOMPARE(guardado("medio", "aciertos"), 0);

        f->show();
        escribir("Vacio", "nueva");
        f->Button1Click();
        // With no password stored, the login treats the name like an unknown one, and the
        // new-learner button below can still take it instead of calling it in use.
        QCOMPARE(plataforma.mensajes.last(), QStringLiteral("Usuario Incorrecto"));
        f->Button2Click();
        QVERIFY(f->isHidden());
        QCOMPARE(sesion().usuario, std::string("Vacio"));
        QCOMPARE(guardado("vacio", "leccion"), 1);
    }

    // The stored difficulty sets the marks; a sound value out of range becomes key clicks and is saved.
    void preferenciasAplicadas_data() {
        QTest::addColumn<int>("dificultad");
        QTest::addColumn<int>("sonido");
        // One digit per menu mark, in the order easy, normal, hard: "100" means that just the
        // first is checked.
        QTest::addColumn<QString>("marcas");
        QTest::addColumn<int>("sonidoFinal");
        QTest::newRow("fácil, sin sonido") << 1 << 0 << "100" << 0;
        QTest::newRow("difícil, sonido 7") << 3 << 7 << "001" << 2;
        QTest::newRow("normal, letras") << 2 << 1 << "010" << 1;
        // This row depends on the one before it, which leaves "010": no mark belongs to difficulty
        // 9, so the marks stay as they were.
        QTest::newRow("dificultad 9 deja las marcas") << 9 << 2 << "010" << 2;
    }
    void preferenciasAplicadas() {
        QFETCH(int, dificultad);
        QFETCH(int, sonido);
        QFETCH(QString, marcas);
        QFETCH(int, sonidoFinal);
        {
            // Closed by the end of the block before the load reads the key again.
            TRegistry r;
            QVERIFY(r.OpenKey(usuarios::claveUsuario("alumno"), false));
            r.WriteInteger("dificultad", dificultad);
            r.WriteInteger("sonido", sonido);
        }
        QVERIFY(f->cargarUsuario("Alumno", "secreto"));
        // QString::number turns each bool into "0" or "1", which gives a text to compare with
        // marcas.
        const QString vistas = QString::number(v.Form1->Fcil1->isChecked()) +
                               QString::number(v.Form1->Normal1->isChecked()) +
                               QString::number(v.Form1->Difcil1->isChecked());
        QCOMPARE(vistas, marcas);
        QCOMPARE(sesion().sonido, sonidoFinal);
        // Read back from the store: in the second row the 7 written above has to have become 2
        // there too, not just in the session.
        QCOMPARE(guardado("alumno", "sonido"), sonidoFinal);
    }

    void cajas() {
        // Of the four characters sent, ж is missing from Windows-1252, while € belongs to it
        // although it lies outside Latin-1.
        f->Edit1->clear();
        // Typed as key events carrying text (keyClicks only knows ASCII).
        for (QChar c : QStringLiteral("aжb€"))
            QTest::sendKeyEvent(QTest::Click, f->Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(f->Edit1->text(), QStringLiteral("ab€")); // only what the store can hold
        QCOMPARE(f->Edit2->echoMode(), QLineEdit::Password);
        const QString pista = f->Memo1->toPlainText();
        // Typing in the hint text must leave it unchanged.
        QTest::keyClicks(f->Memo1, QStringLiteral("xyz"));
        QCOMPARE(f->Memo1->toPlainText(), pista);
        f->Image1Click();
        // The platform double records the address asked for, so no browser opens during the test.
        QCOMPARE(plataforma.abiertas.last(), QUrl(QString::fromUtf8(direccionWeb)));
    }
};

PULSARO_TEST_MAIN(TestInicio)
#include "test_inicio.moc"
