// The window set as a learner uses it: start-up, the drill road through the main
// window, key routing from every window, the commands and the look of the text.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "app/Acerca.h"
#include "app/CierreX11.h"
#include "app/Colores.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "core/Sonidos.h"
#include "lessons/Catalogo.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "ventanas/game/PanelJuego.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Final.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <cstdlib>
#include <sqlite3.h>

class TestVentanas : public QObject {
    Q_OBJECT
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    Ventanas v;

    TSesion& s() { return v.Form1->sesion; }
    // Types one character through the main window's key-press handler.
    void teclear(char c) {
        char k = c;
        v.Form1->FormKeyPress(v.Form1, k);
    }
    void teclear(const std::string& texto) {
        for (char c : texto)
            teclear(c);
    }
    // A learner as the login would leave it (the store is not needed here).
    void sesionDeAlumno() {
        sesionDePrueba(s(), 1);
        s().sonido = 0;
    }
    QString texto() { return cp1252::aQString(v.Form2->Memo1->textoEjercicio()); }

private Q_SLOTS:
    void init() { crearVentanasDePrueba(v, pl, sonidos); }
    void cleanup() { destruirVentanasDePrueba(v, pl, sonidos); }

    // A patch painted alone (as a moving mark or a changed figure asks for) shows
    // exactly what the whole picture shows there: the keyboard draws only the keys in
    // it, the statistics keep only their figures' corner and the hands only the band
    // the marks move in, and each draws the rest afresh.
    void parcheComoElEntero_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QRect>("parche");
        QTest::newRow("teclado: Esc, con su rótulo") << "teclado" << QRect(3, 3, 26, 21);
        QTest::newRow("teclado: media tecla en blanco") << "teclado" << QRect(70, 80, 10, 8);
        QTest::newRow("teclado: varias teclas") << "teclado" << QRect(100, 50, 60, 40);
        QTest::newRow("teclado: el borde de abajo") << "teclado" << QRect(0, 140, 411, 3);
        QTest::newRow("manos: en la banda de las marcas") << "manos" << QRect(40, 0, 40, 30);
        QTest::newRow("manos: bajo la banda") << "manos" << QRect(150, 100, 60, 40);
        QTest::newRow("manos: a caballo del borde de la banda") << "manos" << QRect(0, 60, 369, 30);
        QTest::newRow("estadísticas: una cifra") << "estadisticas" << QRect(123, 80, 120, 13);
        QTest::newRow("estadísticas: dentro de un bloque") << "estadisticas" << QRect(70, 140, 40, 8);
        QTest::newRow("estadísticas: una cabecera") << "estadisticas" << QRect(70, 52, 70, 16);
        QTest::newRow("estadísticas: la franja") << "estadisticas" << QRect(10, 100, 40, 60);
        QTest::newRow("estadísticas: el título") << "estadisticas" << QRect(100, 15, 100, 32);
        QTest::newRow("estadísticas: a caballo de la esquina") << "estadisticas" << QRect(100, 70, 60, 30);
    }
    void parcheComoElEntero() {
        QFETCH(QString, ventana);
        QFETCH(QRect, parche);
        QWidget* w = ventana == "teclado" ? static_cast<QWidget*>(v.Form3->Image2)
                     : ventana == "manos" ? static_cast<QWidget*>(v.Form4->Image1)
                                          : static_cast<QWidget*>(v.Form5);
        auto pintar = [w](const QRegion& zona) {
            QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
            w->render(&img, zona.boundingRect().topLeft(), zona, QWidget::DrawWindowBackground);
            return img;
        };
        const QImage entera = pintar(QRegion(w->rect()));
        QApplication::processEvents(); // and once more with whatever the first paint kept
        const QImage trozo = pintar(QRegion(parche));
        const QRect dentro = parche & w->rect();
        QVERIFY(!dentro.isEmpty());
        for (int y = dentro.top(); y <= dentro.bottom(); ++y)
            for (int x = dentro.left(); x <= dentro.right(); ++x) {
                const QRgb a = entera.pixel(x, y), b = trozo.pixel(x, y);
                // The hands' edges may round one step differently drawn straight than
                // drawn into the kept band and copied.
                const int tolerancia = ventana == "manos" ? 2 : 0;
                if (std::abs(qRed(a) - qRed(b)) > tolerancia ||
                    std::abs(qGreen(a) - qGreen(b)) > tolerancia ||
                    std::abs(qBlue(a) - qBlue(b)) > tolerancia ||
                    std::abs(qAlpha(a) - qAlpha(b)) > tolerancia)
                    QFAIL(qPrintable(QStringLiteral("(%1,%2): %3 en el entero, %4 en el parche")
                                         .arg(x)
                                         .arg(y)
                                         .arg(a, 8, 16)
                                         .arg(b, 8, 16)));
            }
    }

    void arranque() {
        const int ancho = QApplication::primaryScreen()->geometry().width();
        QCOMPARE(v.Form1->windowTitle(), QStringLiteral("Tavelko Pulsaro"));
        // The strip is as wide as the screen, its frame (the desktop's) included.
        QCOMPARE(v.Form1->frameGeometry().width(), ancho);
        QCOMPARE(v.Form1->height(), 80);
        QCOMPARE(v.Form2->windowTitle(), QStringLiteral("Cuadro de Ejercicios"));
        QCOMPARE(v.Form2->x(), 0);
        QCOMPARE(v.Form2->y(), 150);
        QCOMPARE(v.Form2->width(), ancho - 256);
        QCOMPARE(v.Form2->Memo1->width(), v.Form2->width() - 23);
        QCOMPARE(v.Form2->Memo1->height(), v.Form2->height() - 42);
        for (QWidget* w : std::initializer_list<QWidget*>{v.Form2, v.Form3, v.Form4, v.Form5, v.Form6})
            QVERIFY2(w->isVisible(), qPrintable(w->windowTitle()));
        for (QWidget* w : std::initializer_list<QWidget*>{v.Form7, v.Form8, v.Form10})
            QVERIFY2(!w->isVisible(), qPrintable(w->windowTitle()));
        QCOMPARE(v.Form6->windowTitle(), QStringLiteral("Inicio de Sesión"));
        // Before any login: every number 0, no learner, the welcome text shown.
        QCOMPARE(s().leccion, 0);
        QVERIFY(s().usuario.empty());
        QVERIFY(v.Form2->enIntroduccion);
        QVERIFY(texto().startsWith(cp1252::aQString(introduccionDe(0)).left(20)));
        QVERIFY(texto().endsWith(QStringLiteral("Pulsa la tecla c para continuar.\r\n")));
    }

    // The lesson items are named Leccin11 ... Leccin201: the number, then a final 1.
    void nombresDeLasLecciones_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("1") << 1 << QStringLiteral("Leccin11");
        QTest::newRow("2") << 2 << QStringLiteral("Leccin21");
        QTest::newRow("10") << 10 << QStringLiteral("Leccin101");
        QTest::newRow("11") << 11 << QStringLiteral("Leccin111");
        QTest::newRow("20") << 20 << QStringLiteral("Leccin201");
    }
    void nombresDeLasLecciones() {
        QFETCH(int, n);
        QFETCH(QString, nombre);
        auto* item = v.Form1->findChild<QAction*>(nombre);
        QVERIFY(item);
        QCOMPARE(item, v.Form1->Leccin[n]);
        QCOMPARE(item->text(), QStringLiteral("Lección %1").arg(n));
        QCOMPARE(v.Form1->findChildren<QAction*>(nombre).size(), 1);
    }

    void tamanos() {
        v.Form2->resize(700, 300);
        QCOMPARE(v.Form2->Memo1->width(), 677);
        QCOMPARE(v.Form2->Memo1->height(), 258);
        v.Form1->resize(v.Form1->width(), 300);
        QCOMPARE(v.Form1->height(), 80);
    }

    void cierres() {
        QVERIFY(!v.Form2->close());
        QVERIFY(v.Form2->isVisible());
        pl->respuestas.enqueue(false);
        v.Form1->SpeedButton4Click();
        QCOMPARE(pl->preguntas, QStringList{QStringLiteral("¿Seguro que deseas cerrar el programa?")});
        QCOMPARE(pl->terminado, 0);
        pl->respuestas.enqueue(true);
        v.Form1->SpeedButton4Click();
        QCOMPARE(pl->terminado, 1);
        v.Form1->Salir1Click();
        QCOMPARE(pl->terminado, 2);
        QCOMPARE(pl->preguntas.size(), 2);
        // The frame's close: refused while the help file cannot be removed, then allowed.
        QTemporaryDir carpeta;
        prueba::CarpetaDeTrabajo trabajo(carpeta.path());
        QVERIFY(trabajo.cambiada());
        v.Form1->ayudaonlineClick();
        QVERIFY(QFileInfo(carpeta.filePath(QStringLiteral("resayuda.chm"))).isFile());
        {
            CarpetaSinBorrado bloqueo(carpeta.path());
            QVERIFY(!v.Form1->close());
        }
        QCOMPARE(pl->mensajes, QStringList{QStringLiteral("Cierra antes la ventana de ayuda")});
        QCOMPARE(pl->terminado, 2);
        QVERIFY(v.Form1->isVisible() && v.Form2->isVisible());
        QVERIFY(v.Form1->close());
        QCOMPARE(pl->terminado, 3);
        QVERIFY(!QFileInfo::exists(carpeta.filePath(QStringLiteral("resayuda.chm"))));
    }

    // Before the first login the login window keeps the keyboard (application-modal),
    // and Qt drops the desktop's close request for the main window: the program takes
    // it itself, so the main window's close box still ends the program.
    void cierreDelMarcoAntesDeEntrar() {
        CierrePrincipalX11 cierre(v.Form1, 101, 102);
        const auto id = std::uintptr_t(v.Form1->winId());
        QVERIFY(v.Form6->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(v.Form6));
        QVERIFY(!cierre.atender(id, 101, 999));     // another protocol (a ping, say)
        QVERIFY(!cierre.atender(id + 1, 101, 102)); // another window's close
        QVERIFY(!cierre.atender(id, 555, 102));     // another kind of message
        QVERIFY(cierre.atender(id, 101, 102));
        QCOMPARE(pl->terminado, 0); // closed from the event loop, not inside the X event
        QTRY_COMPARE(pl->terminado, 1);
        QVERIFY(pl->mensajes.isEmpty());
        // With nothing modal up Qt delivers the request itself; the filter stays out.
        v.Form6->hide();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!cierre.atender(id, 101, 102));
    }

    // Every way out takes the help file away, not only the frame's close; a folder of
    // that name is not the file and never keeps the program open.
    void salidasBorranLaAyuda_data() {
        QTest::addColumn<QString>("salida");
        QTest::addColumn<bool>("termina");
        QTest::newRow("Salir") << QStringLiteral("Salir") << true;
        QTest::newRow("botón Cierra el programa, Sí") << QStringLiteral("SpeedButton4") << true;
        QTest::newRow("botón Cierra el programa, No") << QStringLiteral("SpeedButton4No") << false;
        QTest::newRow("marco de la ventana principal") << QStringLiteral("marco") << true;
        QTest::newRow("Cerrar programa del inicio de sesión") << QStringLiteral("inicioBoton") << true;
        QTest::newRow("marco del inicio de sesión") << QStringLiteral("inicioMarco") << true;
        QTest::newRow("marco con una carpeta de ese nombre") << QStringLiteral("carpeta") << true;
    }
    void salidasBorranLaAyuda() {
        QFETCH(QString, salida);
        QFETCH(bool, termina);
        QTemporaryDir carpeta;
        prueba::CarpetaDeTrabajo trabajo(carpeta.path());
        QVERIFY(trabajo.cambiada());
        const QString ruta = carpeta.filePath(QStringLiteral("resayuda.chm"));
        if (salida == QLatin1String("carpeta"))
            QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("resayuda.chm")));
        else
            v.Form1->ayudaonlineClick();
        if (salida == QLatin1String("Salir"))
            v.Form1->Salir1->trigger();
        else if (salida.startsWith(QLatin1String("SpeedButton4"))) {
            pl->respuestas.enqueue(salida == QLatin1String("SpeedButton4"));
            v.Form1->SpeedButton4->click();
        } else if (salida == QLatin1String("marco") || salida == QLatin1String("carpeta"))
            QVERIFY(v.Form1->close());
        else if (salida == QLatin1String("inicioBoton"))
            v.Form6->SpeedButton1->click();
        else
            QVERIFY(v.Form6->close());
        const bool queda = QFileInfo::exists(ruta);
        const bool esCarpeta = QFileInfo(ruta).isDir();
        QCOMPARE(pl->terminado, termina ? 1 : 0);
        QVERIFY(pl->mensajes.isEmpty());
        if (salida == QLatin1String("carpeta"))
            QVERIFY(esCarpeta); // not ours: left alone
        else
            QCOMPARE(queda, !termina);
    }

    // "Cambiar Usuario" keeps the name in the login and empties the password (the next
    // person at the machine must not log in as the last one); "Nuevo Usuario" empties both.
    void cambiarYNuevoUsuario_data() {
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("Cambiar Usuario") << false << QStringLiteral("ana");
        QTest::newRow("Nuevo Usuario") << true << QString();
    }
    void cambiarYNuevoUsuario() {
        QFETCH(bool, nuevo);
        QFETCH(QString, nombre);
        sesionDeAlumno();
        v.Form6->Edit1->setText(QStringLiteral("ana"));
        v.Form6->Edit2->setText(QStringLiteral("clave"));
        v.Form6->hide();
        (nuevo ? v.Form1->nuevousuario : v.Form1->cambiar)->trigger();
        QVERIFY(v.Form6->isVisible());
        QCOMPARE(v.Form6->Edit1->text(), nombre);
        QVERIFY(v.Form6->Edit2->text().isEmpty());
        QCOMPARE(s().leccion, 1); // nothing else happens before the login takes over
    }

    // The two items keep their old names: "Globales" is the overall figures (number 0).
    void estadisticasDelMenu() {
        sesionDeAlumno();
        v.Form1->LeccinClick(7);
        QCOMPARE(v.Form1->Relativaacadaleccin1->text(), QStringLiteral("Globales"));
        v.Form1->Relativaacadaleccin1->trigger();
        QVERIFY(v.Form10->isVisible());
        QCOMPARE(v.Form10->leccionMostrada, 0);
        v.Form1->Globales1->trigger();
        QCOMPARE(v.Form10->leccionMostrada, 7);
    }

    void leccionEntera() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        QVERIFY(v.Form2->enIntroduccion);
        teclear('x');
        QCOMPARE(pl->mensajes, QStringList{QStringLiteral("Para continuar pulse la tecla c")});
        QCOMPARE(v.Form2->posicion, 1);
        teclear('c');
        QVERIFY(!v.Form2->enIntroduccion);
        const std::string drill = ejercicioDe(1);
        QCOMPARE(int(drill.size()), 461);
        teclear(drill);
        QCOMPARE(s().aciertosLeccion, 461);
        QCOMPARE(s().erroresLeccion, 0);
        QVERIFY(!v.Form7->isVisible());
        teclear('q'); // the 462nd keystroke ends the drill, whatever it is
        QCOMPARE(s().erroresLeccion, 0);
        QVERIFY(v.Form7->isVisible());
        QVERIFY(!v.Form5->Timer1->isActive());
        const TAtributos a = v.Form2->Memo1->atributos(0);
        QCOMPARE(a.color, clAzul);
        QVERIFY(a.subrayado);
    }

    void erroresYColores() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear('x');
        teclear('\b');
        QCOMPARE(s().erroresLeccion, 2);
        QCOMPARE(s().errores, 2);
        QCOMPARE(v.Form2->posicion, 3);
        for (int i : {0, 1}) {
            QCOMPARE(v.Form2->Memo1->atributos(i).color, clRojo);
            QVERIFY(v.Form2->Memo1->atributos(i).subrayado);
        }
        QCOMPARE(v.Form2->Memo1->atributos(2).color, clNegro);
        QVERIFY(!v.Form2->Memo1->atributos(2).subrayado);
        QVERIFY(v.Form5->Timer1->isActive());
    }

    // A drill starts with c or C, or with a practice file; either way the figures of the
    // exercise before it (seconds, keys per second, score, counts) start again from 0.
    void cMayusculaYMinuscula_data() {
        QTest::addColumn<char>("tecla");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("c") << 'c' << QStringLiteral("q");
        QTest::newRow("C") << 'C' << QStringLiteral("Q");
        QTest::newRow("archivo de práctica") << '\0' << QString();
    }
    void cMayusculaYMinuscula() {
        QFETCH(char, tecla);
        QFETCH(QString, rotulo);
        sesionDeAlumno();
        v.Form1->LeccinClick(2);
        teclear('c');
        teclear(ejercicioDe(2).substr(0, 3));
        v.Form5->Timer1Timer();
        v.Form5->Timer1Timer();
        QCOMPARE(s().segundos, 2);
        QVERIFY(s().pulsacionesLeccion > 0);
        QVERIFY(s().puntuacionLeccion > 0);
        v.Form1->LeccinClick(3);
        QTemporaryDir dir;
        if (tecla) {
            teclear(tecla);
            QCOMPARE(v.Form3->Label[1]->text(), rotulo);
            QVERIFY(texto().startsWith(QStringLiteral("asdfg ñlkjh")));
        } else {
            const QString ruta = dir.filePath(QStringLiteral("p.txt"));
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("asdf\n");
            f.close();
            pl->archivos.enqueue(ruta);
            v.Form1->CargarFichero1Click();
            QCOMPARE(texto(), QStringLiteral("asdf  \r\n"));
        }
        QVERIFY(!v.Form2->enIntroduccion);
        QCOMPARE(v.Form2->posicion, 1);
        QCOMPARE(s().segundos, 0);
        QCOMPARE(s().pulsacionesLeccion, 0.0f);
        QCOMPARE(s().puntuacionLeccion, 0.0f);
        QCOMPARE(s().aciertosLeccion, 0);
        QCOMPARE(s().erroresLeccion, 0);
        QCOMPARE(s().aciertos, 3); // the cumulative figures keep what the abandoned drill added
    }

    // A key typed on any side window (or on the text itself) is judged once, with its sound.
    void rutaDeTeclas_data() {
        QTest::addColumn<QString>("ventana");
        QTest::newRow("teclado") << QStringLiteral("Form3");
        QTest::newRow("dedos") << QStringLiteral("Form4");
        QTest::newRow("estadisticas") << QStringLiteral("Form5");
        QTest::newRow("texto") << QStringLiteral("Memo1");
        QTest::newRow("principal") << QStringLiteral("Form1");
    }
    void rutaDeTeclas() {
        QFETCH(QString, ventana);
        sesionDeAlumno();
        s().sonido = 1;
        v.Form1->LeccinClick(1);
        teclear('c');
        sonidos->reproducidos.clear();
        QWidget* destino = ventana == QLatin1String("Form3")   ? static_cast<QWidget*>(v.Form3)
                           : ventana == QLatin1String("Form4") ? static_cast<QWidget*>(v.Form4)
                           : ventana == QLatin1String("Form5") ? static_cast<QWidget*>(v.Form5)
                           : ventana == QLatin1String("Memo1") ? static_cast<QWidget*>(v.Form2->Memo1)
                                                               : static_cast<QWidget*>(v.Form1);
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(destino, &abajo);
        QCOMPARE(s().aciertosLeccion, 1);
        QCOMPARE(s().erroresLeccion, 0);
        QCOMPARE(sonidos->reproducidos, std::vector<std::string>{"A"});
    }

    // Every window that passes a key on or hands the keyboard back leaves it with the
    // main window, whichever window held it before.
    void tecladoDeVuelta_data() {
        QTest::addColumn<QString>("como");
        for (const char* como :
             {"tecla en el texto", "tecla en la ventana de ejercicios", "tecla en el teclado",
              "siguiente lección", "repetir lección", "cerrar las estadísticas de la lección",
              "salir del juego", "entrar", "aceptar en Acerca de"})
            QTest::newRow(como) << QString::fromUtf8(como);
    }
    void tecladoDeVuelta() {
        QFETCH(QString, como);
        sesionDeAlumno();
        v.Form6->hide();
        v.Form1->LeccinClick(1);
        QTRY_VERIFY(v.Form2->Memo1->hasFocus());
        QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        if (como == QStringLiteral("tecla en el texto")) {
            QApplication::sendEvent(v.Form2->Memo1, &c);
        } else if (como == QStringLiteral("tecla en la ventana de ejercicios")) {
            QApplication::sendEvent(v.Form2, &c);
        } else if (como == QStringLiteral("tecla en el teclado")) {
            QApplication::sendEvent(v.Form3, &c);
        } else if (como == QStringLiteral("siguiente lección") || como == QStringLiteral("repetir lección")) {
            v.Form7->mostrar();
            QTRY_VERIFY(v.Form7->isActiveWindow());
            if (como == QStringLiteral("siguiente lección"))
                v.Form7->Button1Click();
            else
                v.Form7->Button2Click();
        } else if (como == QStringLiteral("cerrar las estadísticas de la lección")) {
            v.Form1->Globales1Click();
            QTRY_VERIFY(v.Form10->isActiveWindow());
            v.Form10->SpeedButton3Click();
        } else if (como == QStringLiteral("aceptar en Acerca de")) {
            v.Form1->acercadeClick();
            QTRY_VERIFY(v.Form8->isActiveWindow());
            v.Form8->Button1Click();
        } else if (como == QStringLiteral("salir del juego")) {
            v.Form1->Misiles1Click();
            v.Form2->pjuego->Button2Click();
        } else {
            usuarios::crearUsuario("vuelta", "clave");
            v.Form1->cambiarClick();
            QTRY_VERIFY(v.Form6->isActiveWindow());
            v.Form6->Edit1->setText(QStringLiteral("vuelta"));
            v.Form6->Edit2->setText(QStringLiteral("clave"));
            v.Form6->Button1Click();
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v.Form1));
    }

    // A dead key then a letter types the accented letter; when the keyboard goes to
    // another window between the two (a click there), the letter types itself, wherever
    // it is typed next.
    void teclaMuertaYFoco_data() {
        QTest::addColumn<QString>("entre");   // the window that takes the keyboard between the two keys
        QTest::addColumn<QString>("letraEn"); // the window the letter is typed on
        QTest::addColumn<bool>("acentuada");  // the letter comes out as "á"
        QTest::newRow("sin cambio") << QString() << "Form1" << true;
        QTest::newRow("clic en el teclado") << "Form3"
                                            << "Form3" << false;
        QTest::newRow("clic en el texto") << "Form2"
                                          << "Memo1" << false;
        QTest::newRow("ida y vuelta") << "Form3"
                                      << "Form1" << false;
    }
    void teclaMuertaYFoco() {
        QFETCH(QString, entre);
        QFETCH(QString, letraEn);
        QFETCH(bool, acentuada);
        prepararTecladoDelIdioma(*v.Form1);

        sesionDeAlumno();
        v.Form6->hide();
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("acento.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xC3\xA1\n"); // "á" in UTF-8
        f.close();
        pl->archivos.enqueue(ruta);
        v.Form1->CargarFichero1Click();
        v.devolverTeclado();
        QTRY_VERIFY(v.Form1->hasFocus());

        // The acute dead key and the a of the Spanish layout, as the X server sends them.
        QKeyEvent muerta(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, 48, 0xFE51, 0);
        QApplication::sendEvent(v.Form1, &muerta);
        QWidget* otra = entre == QLatin1String("Form3") ? static_cast<QWidget*>(v.Form3) : v.Form2;
        if (!entre.isEmpty()) {
            otra->activateWindow();
            if (entre == QLatin1String("Form2"))
                v.Form2->Memo1MouseDown();
            QTRY_VERIFY(otra->isActiveWindow());
            QVERIFY(!v.Form1->hasFocus());
        }
        if (letraEn == QLatin1String("Form1") && !entre.isEmpty()) {
            v.devolverTeclado();
            QTRY_VERIFY(v.Form1->hasFocus());
        }
        QWidget* destino = letraEn == QLatin1String("Form3")   ? static_cast<QWidget*>(v.Form3)
                           : letraEn == QLatin1String("Memo1") ? static_cast<QWidget*>(v.Form2->Memo1)
                                                               : static_cast<QWidget*>(v.Form1);
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QStringLiteral("a"));
        QApplication::sendEvent(destino, &a);
        QCOMPARE(s().aciertosLeccion, acentuada ? 1 : 0);
        QCOMPARE(s().erroresLeccion, acentuada ? 0 : 1);
    }

    void teclasSinCaracterYBytesRaros() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        teclear('c');
        for (Qt::Key k : {Qt::Key_Shift, Qt::Key_F5, Qt::Key_Left, Qt::Key_Control, Qt::Key_CapsLock}) {
            QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(v.Form1, &e);
            QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
            QApplication::sendEvent(v.Form1, &r);
        }
        QCOMPARE(v.Form2->posicion, 1);
        QCOMPARE(s().aciertosLeccion + s().erroresLeccion, 0);
        for (int b = 0; b < 256; ++b)
            teclear(char(b));
        QCOMPARE(s().aciertosLeccion + s().erroresLeccion, 256);
        // A character CP-1252 cannot hold is judged as a wrong key.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(v.Form1, &e);
        QCOMPARE(s().aciertosLeccion + s().erroresLeccion, 257);
    }

    void avanzaYRetrocede() {
        // From the welcome text (lesson 0): back does nothing, forward gives lesson 1.
        v.Form1->SpeedButton11Click();
        QCOMPARE(s().leccion, 0);
        v.Form1->SpeedButton10Click();
        QCOMPARE(s().leccion, 1);
        v.Form1->SpeedButton11Click();
        QCOMPARE(s().leccion, 1);
        v.Form1->LeccinClick(20);
        v.Form2->cargarEjercicio(20);
        v.Form2->enIntroduccion = false;
        v.Form1->SpeedButton10Click();
        QCOMPARE(s().leccion, 20);
        QVERIFY(!v.Form2->enIntroduccion); // nothing was loaded
        v.Form1->SpeedButton11Click();
        QCOMPARE(s().leccion, 19);
        QVERIFY(v.Form2->enIntroduccion);
    }

    void dificultad_data() {
        QTest::addColumn<int>("cual");
        QTest::newRow("Fácil") << 1;
        QTest::newRow("Normal") << 2;
        QTest::newRow("Difícil") << 3;
    }
    void dificultad() {
        QFETCH(int, cual);
        QAction* items[] = {v.Form1->Fcil1, v.Form1->Normal1, v.Form1->Difcil1};
        items[cual - 1]->trigger();
        items[cual - 1]->trigger(); // again: the marks stay
        QCOMPARE(s().dificultad, cual);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(items[i]->isChecked(), i == cual - 1);
    }

    void ventanasLaterales() {
        QVERIFY(v.Form1->verteclado->isChecked());
        v.Form1->verteclado->trigger();
        QVERIFY(!v.Form3->isVisible());
        QVERIFY(!v.Form1->verteclado->isChecked());
        v.Form1->SpeedButton7MouseMove();
        QCOMPARE(v.Form1->SpeedButton7->toolTip(), QStringLiteral("Muestra el teclado virtual"));
        v.Form1->SpeedButton7->click();
        QVERIFY(v.Form3->isVisible());
        QVERIFY(v.Form1->verteclado->isChecked());
        // Closed by its own close box: the mark stays, the next command only clears it.
        v.Form5->close();
        QVERIFY(v.Form1->verestadisticas->isChecked());
        v.Form1->SpeedButton9MouseMove();
        QCOMPARE(v.Form1->SpeedButton9->toolTip(), QStringLiteral("Muestra las estadisticas"));
        v.Form1->verestadisticasClick();
        QVERIFY(!v.Form5->isVisible());
        QVERIFY(!v.Form1->verestadisticas->isChecked());
        v.Form1->verestadisticasClick();
        QVERIFY(v.Form5->isVisible());
        v.Form1->SpeedButton8MouseMove();
        QCOMPARE(v.Form1->SpeedButton8->toolTip(), QStringLiteral("Oculta la posición de los dedos"));
    }

    // The toolbar's hints show while another window of the program has the keyboard,
    // as it has after nearly every command.
    void pistasConOtraVentanaActiva() {
        v.Form6->hide();
        v.Form1->LeccinClick(1);
        QTRY_VERIFY(v.Form2->isActiveWindow());
        QToolButton* b = v.Form1->SpeedButton7;
        QTest::mouseMove(b, QPoint(4, 4));
        QTest::mouseMove(b, QPoint(6, 6));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Oculta el teclado virtual"));
    }

    // Another program holds the store's write lock: the command gives up after a
    // moment, says in Spanish what was not saved, and the menu shows what the store
    // holds. Once the store is free the same command is saved.
    void almacenOcupado_data() {
        QTest::addColumn<QString>("orden");
        QTest::newRow("dificultad") << "Difícil";
        QTest::newRow("sonido") << "Sonido Tecla";
        QTest::newRow("guía de la siguiente tecla") << "Guía";
        QTest::newRow("dictar la siguiente tecla") << "Dictar";
    }
    void almacenOcupado() {
        QFETCH(QString, orden);
        usuarios::crearUsuario("Ocupada", "x"); // or made by the row before
        sesionDeAlumno();
        s().usuario = "Ocupada";
        s().sonido = 1;
        v.Form1->Normal1Click();
        v.Form1->Activar1Click();
        QAction* accion = orden == "Difícil"  ? v.Form1->Difcil1
                          : orden == "Guía"   ? v.Form1->GuiaSiguiente1
                          : orden == "Dictar" ? v.Form1->DictarSiguiente1
                                              : v.Form1->Desactivar1;
        auto marcas = [this] {
            QString m;
            for (QAction* a :
                 {v.Form1->Fcil1, v.Form1->Normal1, v.Form1->Difcil1, v.Form1->Activar1, v.Form1->Desactivar1,
                  v.Form1->Desactivar2, v.Form1->GuiaSiguiente1, v.Form1->DictarSiguiente1})
                m += a->isChecked() ? QStringLiteral("x") : QStringLiteral("-");
            return m;
        };
        const QString antes = marcas();
        QCOMPARE(antes, QStringLiteral("-x-x----"));

        sqlite3* otro = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(TRegistry::rutaAlmacen()).constData(), &otro), SQLITE_OK);
        QCOMPARE(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        accion->trigger();
        QCOMPARE(pl->errores.size(), 1);
        QVERIFY2(
            pl->errores[0].startsWith(QStringLiteral("No se han guardado las preferencias de «Ocupada»")),
            qPrintable(pl->errores[0]));
        QVERIFY2(pl->errores[0].contains(QStringLiteral("ocupado por otro programa")),
                 qPrintable(pl->errores[0]));
        QCOMPARE(marcas(), antes);
        QCOMPARE(s().dificultad, 2);
        QCOMPARE(s().sonido, 1);
        QVERIFY(!s().guiaSiguiente);
        QVERIFY(!s().dictarSiguiente);
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);

        accion->trigger();
        QCOMPARE(pl->errores.size(), 1);
        QVERIFY(marcas() != antes);
        QVERIFY(accion->isChecked());
        const auto guardados = usuarios::leerModos("ocupada");
        QVERIFY(guardados);
        QCOMPARE(guardados->dificultad, s().dificultad);
        QCOMPARE(guardados->sonido, s().sonido);
        QCOMPARE(guardados->guiaSiguiente, s().guiaSiguiente);
        QCOMPARE(guardados->dictarSiguiente, s().dictarSiguiente);
    }

    void sonidoPorBoton() {
        sesionDeAlumno();
        v.Form1->Activar1Click();
        QVERIFY(v.Form1->SpeedButton15->isVisibleTo(v.Form1));
        v.Form1->SpeedButton15MouseMove();
        QCOMPARE(v.Form1->SpeedButton15->toolTip(), QStringLiteral("Desactiva el sonido de la pulsación"));
        const int esperados[] = {2, 0, 1};
        for (int e : esperados) {
            QToolButton* visible = nullptr;
            int cuantos = 0;
            for (QToolButton* b : {v.Form1->SpeedButton15, v.Form1->SpeedButton16, v.Form1->SpeedButton17})
                if (b->isVisibleTo(v.Form1)) {
                    visible = b;
                    ++cuantos;
                }
            QCOMPARE(cuantos, 1);
            visible->click();
            QCOMPARE(s().sonido, e);
        }
        QVERIFY(v.Form1->Activar1->isChecked());
        QVERIFY(!v.Form1->Desactivar1->isChecked());
    }

    void web() {
        v.Form1->SpeedButton5Click();
        QCOMPARE(pl->abiertas.size(), 1);
        QCOMPARE(pl->abiertas[0].host(), QStringLiteral("pulsaro.tavelko.example"));
    }

    void acercaDe() {
        v.Form1->acercade->trigger();
        QVERIFY(v.Form8->isVisible());
        QCOMPARE(v.Form8->windowTitle(), QStringLiteral("Acerca de..."));
        QVERIFY(v.Form8->Memo1->toPlainText().contains(QStringLiteral("Tavelko")));
        // Enter on the focused "Aceptar" presses it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(v.Form8->Button1, &enter);
        QVERIFY(!v.Form8->isVisible());
    }

    void juegoYLeccion() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear('a');
        v.Form1->Misiles1Click();
        QVERIFY(s().modoJuego);
        QVERIFY(v.Form2->pjuego->isVisibleTo(v.Form2));
        QVERIFY(!v.Form2->Memo1->isVisibleTo(v.Form2));
        teclear('s');
        QCOMPARE(s().aciertosLeccion, 1); // the game took the key
        v.Form2->pjuego->Button2Click();
        QVERIFY(!s().modoJuego);
        teclear('s');
        QCOMPARE(s().aciertosLeccion, 2); // the drill goes on where it was
        v.Form1->Misiles1Click();
        v.Form2->pjuego->Button1Click();
        v.Form1->LeccinClick(2);
        QVERIFY(!s().modoJuego);
        QVERIFY(v.Form2->Memo1->isVisibleTo(v.Form2));
        QVERIFY(v.Form2->pjuego->Timer1->isActive()); // a running game goes on unseen
        v.Form2->pjuego->finJuego();
    }

    // The appearance commands recognise typed characters by their colour alone.
    void formatoDelPanel() {
        sesionDeAlumno();
        s().colorMal = 0x000080; // a dark red, not the prompt's pure red
        v.Form1->LeccinClick(1);
        // Cancelled: sizes re-applied, the red prompt line takes the text colour.
        v.Form1->fpanelClick();
        TControlTexto* m = v.Form2->Memo1;
        for (int i = 0; i < m->longitud(); ++i) {
            QCOMPARE(m->atributos(i).color, clNegro);
            QCOMPARE(m->atributos(i).tama, 12);
        }
        // With the wrong colour equal to that red, the prompt counts as wrong and stays red.
        v.Form1->LeccinClick(1);
        s().colorMal = 0x0000FF;
        v.Form1->fpanelClick();
        QCOMPARE(m->atributos(m->longitud() - 1).color, TColor(0x0000FF));
        // A new size and colour reach every untyped character.
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear("ax");
        QFont f = v.Form1->dialogofuente;
        f.setPointSize(20);
        f.setBold(true);
        pl->fuentes.enqueue(f);
        pl->coloresFuente.enqueue(QColor(0, 128, 0));
        v.Form1->fpanelClick();
        QCOMPARE(s().tama, 20);
        QCOMPARE(m->atributos(0).color, clAzul);
        QCOMPARE(m->atributos(1).color, clRojo);
        QCOMPARE(m->atributos(2).color, deQColor(QColor(0, 128, 0)));
        QVERIFY(m->atributos(2).negrita);
        QCOMPARE(m->atributos(2).tama, 20);
    }

    void coloresCorrectaIncorrecta() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear("ax");
        TControlTexto* m = v.Form2->Memo1;
        const int cursor = m->cursor();
        // First use opens on black: choosing black changes nothing.
        pl->colores.enqueue(Qt::black);
        v.Form1->colorcorrectaClick();
        QCOMPARE(s().colorBien, clAzul);
        QCOMPARE(m->atributos(0).color, clAzul);
        pl->colores.enqueue(QColor(0, 200, 0));
        v.Form1->colorcorrectaClick();
        QCOMPARE(s().colorBien, deQColor(QColor(0, 200, 0)));
        QCOMPARE(m->atributos(0).color, s().colorBien);
        QCOMPARE(m->atributos(1).color, clRojo);
        QCOMPARE(m->cursor(), cursor);
        // The two colours made equal: a later change re-colours both kinds.
        pl->colores.enqueue(QColor(0, 200, 0));
        v.Form1->colorincorrectaClick();
        QCOMPARE(s().colorMal, s().colorBien);
        pl->colores.enqueue(QColor(200, 0, 200));
        v.Form1->colorcorrectaClick();
        QCOMPARE(m->atributos(0).color, deQColor(QColor(200, 0, 200)));
        QCOMPARE(m->atributos(1).color, deQColor(QColor(200, 0, 200)));
        // Background: only a changed colour is applied.
        pl->colores.enqueue(QColor(255, 255, 200));
        v.Form1->calorpanelClick();
        QCOMPARE(s().colorPanel, deQColor(QColor(255, 255, 200)));
        QCOMPARE(m->fondo(), s().colorPanel);
    }

    void archivoIlegibleNoCambiaNada() {
        sesionDeAlumno();
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear("as");
        pl->archivos.enqueue(QStringLiteral("/no/existe/nada.txt"));
        v.Form1->CargarFichero1Click();
        QCOMPARE(pl->mensajes.size(), 1);
        QVERIFY(!s().practicaFichero);
        // The dialog keeps the file chosen even though it did not load.
        QCOMPARE(v.Form1->dialogoabrir, QStringLiteral("/no/existe/nada.txt"));
        QCOMPARE(v.Form2->posicion, 3);
        QCOMPARE(s().aciertosLeccion, 2);
    }

    void archivoDePractica() {
        sesionDeAlumno();
        QTemporaryDir dir;
        QString ruta = dir.filePath(QStringLiteral("p.txt"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("ni\xC3\xB1o\n");
        f.close();
        v.Form1->LeccinClick(4);
        pl->archivos.enqueue(ruta);
        v.Form1->CargarFichero1Click();
        QVERIFY(s().practicaFichero);
        QVERIFY(!v.Form2->enIntroduccion);
        QCOMPARE(texto(), QStringLiteral("niño  \r\n"));
        teclear(cp1252::deUtf8("niño  "));
        QCOMPARE(s().aciertosLeccion, 6);
    }

    // Once a course drill follows a practice file, the lesson-finished window leads
    // through the course again instead of holding the learner on the file.
    void leccionTrasUnFichero_data() {
        QTest::addColumn<bool>("siguiente");
        QTest::addColumn<int>("leccion");
        QTest::newRow("siguiente avanza") << true << 2;
        QTest::newRow("repetir vuelve a la leccion") << false << 1;
    }
    void leccionTrasUnFichero() {
        QFETCH(bool, siguiente);
        QFETCH(int, leccion);
        sesionDeAlumno();
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("p.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ab\n");
        f.close();
        pl->archivos.enqueue(ruta);
        v.Form1->CargarFichero1Click();
        QVERIFY(s().practicaFichero);
        v.Form1->LeccinClick(1);
        teclear('c');
        teclear(ejercicioDe(1));
        teclear('q');
        QVERIFY(v.Form7->isVisible());
        if (siguiente)
            v.Form7->Button1Click();
        else
            v.Form7->Button2Click();
        QCOMPARE(s().leccion, leccion);
        QVERIFY(v.Form2->enIntroduccion);
    }
};

PULSARO_TEST_MAIN(TestVentanas)
#include "test_ventanas.moc"
