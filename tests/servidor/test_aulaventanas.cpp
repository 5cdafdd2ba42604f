// The windows on a lab's server, as a learner and a teacher use them: "Nuevo usuario"
// and "&Aceptar" through the server, the start-up check that names the server and
// offers to try again, the quiet note when results are kept on this machine (never a
// box that takes the keyboard from the drill), and the teacher's "Aula…" window.
#include "ComunVentanas.h"
#include "Dobles.h"
#include "Servidor.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/Usuarios.h"
#include "users/almacen/AlmacenPostgres.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Aula.h"
#include "ventanas/stats/Objetivos.h"
#include "ventanas/stats/TareasAula.h"
#include "ventanas/users/Aviso.h"
#include "ventanas/users/Inicio.h"
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

class TestAulaVentanas : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;
    std::unique_ptr<almacen::TAlmacen> almacen_;
    std::string lab;
    int cuenta = 0;

    QString buzon() { return tmp.filePath(QStringLiteral("buzon%1.sqlite3").arg(++cuenta)); }
    TSesion& sesion() { return v.Form1->sesion; }

    void usar(const std::string& conexion, const QString& archivoBuzon = QString()) {
        almacen_ = almacen::abrirPostgres(conexion, QStringLiteral("«almacen.conf»"),
                                          archivoBuzon.isEmpty() ? buzon() : archivoBuzon);
        almacen::TAlmacen* a = almacen_.get();
        almacen::usarPredeterminado([a]() -> almacen::TAlmacen& { return *a; });
    }
    // The learners in docente's class, as the administrator puts them: a teacher sees
    // only the learners of their classes.
    void enClase(const std::vector<std::string>& alumnos) {
        laboratorio::crearClase(prueba::conexionAdministrador(), QStringLiteral("1ºA"),
                                QStringLiteral("2026-2027"), {"docente"});
        laboratorio::ponerEnClase(prueba::conexionAdministrador(), QStringLiteral("1ºA"),
                                  QStringLiteral("2026-2027"), alumnos);
    }
    void escribir(const QString& nombre, const QString& clave) {
        v.Form6->show();
        v.Form6->Edit1->setText(nombre);
        v.Form6->Edit2->setText(clave);
    }
    TAviso* aviso() { return v.Form1->findChild<TAviso*>(); }
    // The "&Estadísticas" menu as it is about to open.
    QAction* itemAula() {
        for (QAction* a : v.Form1->menuBar()->actions())
            if (a->text() == QStringLiteral("&Estadísticas"))
                Q_EMIT a->menu()->aboutToShow();
        return v.Form1->Aula1;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!prueba::hayServidor())
            QSKIP("sin servidor de prueba (se ejecuta dentro de tests/servidor/servidor.sh)");
        lab = prueba::laboratorioPreparado().conexionLaboratorio;
    }
    void init() {
        usar(lab);
        crearVentanasDePrueba(v, pl, sonidos);
    }
    void cleanup() {
        destruirVentanasDePrueba(v, pl, sonidos);
        almacen::usarPredeterminado(nullptr);
        almacen_.reset();
    }

    // A learner made with "Nuevo usuario" on one store logs in from another (another
    // machine) and finds what was saved, the next-key options too; a wrong password is
    // "Usuario Incorrecto".
    void nuevoYEntrar() {
        escribir(QStringLiteral("Noelia"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QVERIFY2(pl->mensajes.isEmpty(), qPrintable(pl->mensajes.join('|')));
        QCOMPARE(sesion().usuario, std::string("Noelia"));
        QCOMPARE(sesion().leccion, 1);
        sesion().leccion = 4;
        v.Form1->guardarProgreso();
        QVERIFY(!v.Form1->GuiaSiguiente1->isChecked());
        v.Form1->GuiaSiguiente1->trigger();
        v.Form1->DictarSiguiente1->trigger();
        QVERIFY(pl->errores.isEmpty());
        escribir(QStringLiteral("noelia"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("El nombre introducido ya esta siendo utilizado."));

        destruirVentanasDePrueba(v, pl, sonidos);
        usar(lab); // the other machine
        crearVentanasDePrueba(v, pl, sonidos);
        escribir(QStringLiteral("NOELIA"), QStringLiteral("otra"));
        v.Form6->Button1Click();
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("Usuario Incorrecto"));
        QCOMPARE(sesion().leccion, 0);
        escribir(QStringLiteral("NOELIA"), QStringLiteral("CLAVE"));
        v.Form6->Button1Click();
        QCOMPARE(pl->mensajes.size(), 1);
        QCOMPARE(sesion().leccion, 4);
        QVERIFY(sesion().guiaSiguiente && v.Form1->GuiaSiguiente1->isChecked());
        QVERIFY(sesion().dictarSiguiente && v.Form1->DictarSiguiente1->isChecked());
    }

    void nombreReservado() {
        escribir(QStringLiteral("Profesor"), QStringLiteral("x"));
        v.Form6->Button2Click();
        QVERIFY2(pl->mensajes.value(0).contains(QStringLiteral("reservado")),
                 qPrintable(pl->mensajes.value(0)));
        QVERIFY(sesion().usuario.empty());
    }

    // The server cannot be reached at start: said at once, naming it, with a retry.
    void servidorInalcanzable() {
        destruirVentanasDePrueba(v, pl, sonidos);
        usar("postgresql://pulsaro_laboratorio:x@127.0.0.1:1/pulsaro");
        crearVentanasDePrueba(v, pl, sonidos);
        pl->respuestas << true << false; // "Sí" once, then "No"
        v.Form6->comprobarServidor();
        QCOMPARE(pl->preguntas.size(), 2);
        QVERIFY2(pl->preguntas[0].contains(QStringLiteral("No se puede conectar con el servidor del aula "
                                                          "«127.0.0.1:1/pulsaro»")) &&
                     pl->preguntas[0].contains(QStringLiteral("¿Quiere intentarlo otra vez?")),
                 qPrintable(pl->preguntas[0]));
        QVERIFY(v.Form6->isVisible());
        // A login says the same, through the error handler; nothing is changed.
        escribir(QStringLiteral("ana"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, v.Form6->Button1Click());
        QVERIFY(sesion().usuario.empty());
    }

    // With the server stopped mid-drill the learner goes on: the drill's results and
    // the preferences are kept here, the learner is told once by a note that takes
    // nothing from the keyboard, and the server gets everything when it is back.
    void servidorParadoEnElEjercicio() {
        const QString archivo = buzon();
        destruirVentanasDePrueba(v, pl, sonidos);
        usar(lab, archivo);
        crearVentanasDePrueba(v, pl, sonidos);
        escribir(QStringLiteral("Olga"), QStringLiteral("o"));
        v.Form6->Button2Click();
        QCOMPARE(sesion().usuario, std::string("Olga"));
        QVERIFY(!aviso() || !aviso()->isVisible());
        QVERIFY(prueba::servidor("parar"));
        sesion().aciertosLeccion = 50;
        sesion().puntuacionLeccion = 8.5f;
        v.Form2->guardarLeccion(1); // the end of a drill
        v.Form1->Difcil1Click();    // a preference
        QVERIFY(pl->mensajes.isEmpty() && pl->errores.isEmpty());
        QVERIFY(aviso() && aviso()->isVisible());
        QVERIFY(aviso()->text().contains(QStringLiteral("se guardan en este equipo")));
        QVERIFY(!aviso()->isActiveWindow());
        aviso()->hide();
        v.Form2->guardarLeccion(1);
        QVERIFY(!aviso()->isVisible()); // told once
        QVERIFY(prueba::servidor("arrancar"));
        buzon::TBuzon b(archivo);
        QString error;
        const std::string identidad = pg::identidadServidor(*pg::analizar(lab, error));
        QTRY_COMPARE_WITH_TIMEOUT(b.cuantos(identidad, "olga"), std::size_t(0), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(usuarios::leerLeccion("olga", 1).has_value(), 20000);
        QCOMPARE(*usuarios::leerLeccion("olga", 1)->aciertos, 50);
        TRegistry r;
        QVERIFY(r.OpenKey(usuarios::claveUsuario("olga"), false));
        QCOMPARE(r.ReadInteger("dificultad"), 3);
    }

    // Only a teacher sees "Aula…"; the window shows the class, sorts, colours each
    // score by the pass mark, writes the CSV and gives a learner a new password.
    void aula() {
        for (const char* nombre : {"Pablo", "Quima"}) {
            escribir(QString::fromLatin1(nombre), QStringLiteral("p"));
            v.Form6->Button2Click();
            QVERIFY(itemAula() && !itemAula()->isVisible());
            sesion().puntuacionLeccion = nombre[0] == 'P' ? 9.5f : 3.0f;
            sesion().pulsacionesLeccion = 2.5f;
            v.Form2->guardarLeccion(1);
        }
        enClase({"Pablo", "Quima"});
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        QVERIFY(pl->mensajes.isEmpty());
        QVERIFY(itemAula()->isVisible());
        QCOMPARE(itemAula()->text(), QStringLiteral("Aula…"));
        v.Form1->Aula1Click();
        TFormAula* f = v.FormAula;
        QVERIFY(f && f->isVisible());
        int pablo = -1, quima = -1;
        for (int i = 0; i < f->tabla->model()->rowCount(); ++i) {
            if (f->alumnoDeFila(i) == "pablo")
                pablo = i;
            if (f->alumnoDeFila(i) == "quima")
                quima = i;
        }
        QVERIFY(pablo >= 0 && quima > pablo); // sorted by name
        const QAbstractItemModel* m = f->tabla->model();
        // After the last activity: assignments done, late, and the trend; then the lessons.
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Tareas"));
        QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Atrasadas"));
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Tendencia"));
        QCOMPARE(m->index(pablo, 5).data().toString(), QString()); // no assignment in the class
        QCOMPARE(m->index(pablo, 7).data().toString(), QString()); // one attempt: no trend yet
        const int leccion1 = 8;
        QCOMPARE(m->index(pablo, leccion1).data().toString(), QStringLiteral("9,5"));
        QCOMPARE(m->index(pablo, leccion1).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::blue));
        QCOMPARE(m->index(quima, leccion1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        f->tabla->sortByColumn(leccion1, Qt::DescendingOrder); // by lesson 1's score
        QCOMPARE(f->alumnoDeFila(0), std::string("pablo"));
        f->tabla->sortByColumn(leccion1, Qt::AscendingOrder);
        QVERIFY(f->alumnoDeFila(f->tabla->model()->rowCount() - 1) == "pablo");

        const QString csv = tmp.filePath(QStringLiteral("aula.csv"));
        f->pedirArchivo = [csv] { return csv; };
        f->exportarClick();
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(archivo.readAll());
        QVERIFY(texto.startsWith(QStringLiteral("alumno,lección,pulsaciones por segundo,puntuación,"
                                                "última actividad,lección 1,")));
        QVERIFY2(texto.contains(QStringLiteral("\r\nquima,1,")) && texto.contains(QStringLiteral(",3.00,")),
                 qPrintable(texto));
        QCOMPARE(int(archivo.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
        archivo.close();
        // The same for a spreadsheet in Spanish: semicolons and a decimal comma.
        f->hojaEspanola = true;
        f->exportarClick();
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QString espanola = QString::fromUtf8(archivo.readAll());
        QVERIFY2(espanola.startsWith(QStringLiteral("alumno;lección;")) &&
                     espanola.contains(QStringLiteral(";3,00;")),
                 qPrintable(espanola));
        archivo.close();
        f->hojaEspanola = false;

        // The printable report: the class table, then each learner's chart.
        const QString pdf = tmp.filePath(QStringLiteral("informe.pdf"));
        f->pedirInforme = [pdf] { return pdf; };
        f->tabla->sortByColumn(0, Qt::AscendingOrder); // the report keeps the table's order
        pl->mensajes.clear();
        f->informeClick();
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("El informe de la clase está en «%1».").arg(pdf));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString informe = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(informe.contains(QStringLiteral("Informe de la clase")) &&
                     informe.contains(QStringLiteral("Palabras/min")) &&
                     informe.indexOf(QStringLiteral("pablo")) >= 0 &&
                     informe.indexOf(QStringLiteral("pablo")) < informe.indexOf(QStringLiteral("quima")) &&
                     informe.contains(QStringLiteral("Sin intentos todavía")),
                 qPrintable(informe));

        f->tabla->sortByColumn(0, Qt::AscendingOrder);
        int fila = 0;
        while (f->alumnoDeFila(fila) != "quima")
            ++fila;
        f->tabla->selectRow(fila);
        const std::string elegido = f->alumnoDeFila(fila);
        f->pedirClave = [](const QString&) { return std::optional<QString>(QStringLiteral("Nueva")); };
        pl->mensajes.clear();
        f->claveClick();
        QVERIFY2(pl->mensajes.value(0).contains(QStringLiteral("entra ahora con la contraseña nueva")),
                 qPrintable(pl->mensajes.value(0)));
        auto otra = almacen::abrirPostgres(lab, QStringLiteral("prueba"), buzon());
        QVERIFY(otra->cuentas()->entrar(elegido, "nueva"));

        // A learner logged in after the teacher finds the class window closed, and no
        // longer sees its item.
        escribir(QStringLiteral("quima"), QStringLiteral("NUEVA"));
        v.Form6->Button1Click();
        QVERIFY(!f->isVisible());
        QVERIFY(!itemAula()->isVisible());
    }

    // A teacher's assignment from "Aula…" → "Tareas...": set for a class, seen by its
    // learners in "Objetivos y tareas" beside their own goals, done by one of them (in
    // the teacher's count), late for the other until the teacher moves the date, then
    // removed.
    void tareasDelAula() {
        for (const char* nombre : {"Teo", "Ursula"}) {
            escribir(QString::fromLatin1(nombre), QStringLiteral("t"));
            v.Form6->Button2Click();
        }
        laboratorio::crearClase(prueba::conexionAdministrador(), QStringLiteral("5ºT"),
                                QStringLiteral("2026-2027"), {"docente"});
        laboratorio::ponerEnClase(prueba::conexionAdministrador(), QStringLiteral("5ºT"),
                                  QStringLiteral("2026-2027"), {"Teo", "Ursula"});
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        v.Form1->Aula1Click();
        TFormAula* f = v.FormAula;
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->tareas->text(), QStringLiteral("&Tareas..."));
        f->tareasClick();
        TFormTareasAula* t = f->formTareas;
        QVERIFY(t && t->isVisible());
        int clase = -1;
        for (std::size_t i = 0; i < t->destinos().size(); ++i)
            if (t->destinos()[i].nombre == QStringLiteral("Clase 5ºT (2026-2027)"))
                clase = int(i);
        QVERIFY(clase >= 0);
        QVERIFY(
            std::any_of(t->destinos().begin(), t->destinos().end(), [](const TFormTareasAula::TDestino& d) {
                return d.nombre == QStringLiteral("teo (5ºT)");
            }));
        const QDate hoy = QDate::currentDate();
        metas::TMeta leccion1;
        leccion1.limite = hoy.addDays(-1);
        t->pedirTarea = [&](const std::optional<metas::TMeta>&, int) {
            return std::optional<std::pair<metas::TMeta, int>>(std::make_pair(leccion1, clase));
        };
        t->nuevaClick();
        const auto fila = [t] {
            for (int r = 0; r < t->tabla->rowCount(); ++r)
                if (t->tabla->item(r, 0)->text() == QStringLiteral("Clase 5ºT"))
                    return r;
            return -1;
        };
        QVERIFY(fila() >= 0);
        QCOMPARE(t->tabla->item(fila(), 1)->text(), QStringLiteral("Superar la lección 1"));
        QCOMPARE(t->tabla->item(fila(), 3)->text(), QStringLiteral("0 de 2"));
        QCOMPARE(t->tabla->item(fila(), 4)->text(), QStringLiteral("2"));

        // Teo passes lesson 1 (a day late) and sees the assignment done, beside a goal of his own.
        escribir(QStringLiteral("teo"), QStringLiteral("t"));
        v.Form6->Button1Click();
        QVERIFY(!t->isVisible());
        sesion().puntuacionLeccion = 9.5f;
        sesion().aciertosLeccion = 100;
        sesion().segundos = 60;
        v.Form2->guardarLeccion(1);
        v.Form1->Objetivos1Click();
        TFormObjetivos* o = v.FormObjetivos;
        QVERIFY(o && o->isVisible());
        o->pedirMeta = [] {
            metas::TMeta m;
            m.desde = 2;
            m.hasta = 3;
            return std::optional<metas::TMeta>(m);
        };
        o->anadirClick();
        QCOMPARE(o->tabla->rowCount(), 2);
        QCOMPARE(o->tabla->item(0, 0)->text(), QStringLiteral("Profesor"));
        QCOMPARE(o->tabla->item(0, 3)->text(), QStringLiteral("Hecha con retraso"));
        QCOMPARE(o->tabla->item(1, 0)->text(), QStringLiteral("Tú"));
        // The teacher's assignment is not the learner's to remove.
        o->tabla->selectRow(0);
        pl->mensajes.clear();
        o->quitarClick();
        QCOMPARE(pl->mensajes.value(0),
                 QStringLiteral("Esa tarea te la ha puesto tu profesor: solo tu profesor la puede quitar."));
        o->hide();
        escribir(QStringLiteral("ursula"), QStringLiteral("t"));
        v.Form6->Button1Click();
        v.Form1->Objetivos1Click();
        QCOMPARE(v.FormObjetivos->tabla->rowCount(), 1);
        QCOMPARE(v.FormObjetivos->tabla->item(0, 3)->text(), QStringLiteral("Atrasada"));

        // Back to the teacher: one done, one late; a later date and nobody is late.
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        v.Form1->Aula1Click();
        // Aula's own table counts each learner's assignments.
        for (int i = 0; i < f->tabla->model()->rowCount(); ++i) {
            const std::string quien = f->alumnoDeFila(i);
            if (quien == "teo" || quien == "ursula") {
                QCOMPARE(f->tabla->model()->index(i, 5).data().toString(),
                         quien == "teo" ? QStringLiteral("1 de 1") : QStringLiteral("0 de 1"));
                QCOMPARE(f->tabla->model()->index(i, 6).data().toString(),
                         quien == "teo" ? QStringLiteral("0") : QStringLiteral("1"));
            }
        }
        // Clicked headers: the most done or the most late first the other way round, and
        // learners without assignments after the rest either way.
        for (const int columna : {5, 6}) {
            for (const Qt::SortOrder sentido : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                f->tabla->horizontalHeader()->setSortIndicator(columna, sentido);
                const QAbstractItemModel* m = f->tabla->model();
                bool vacia = false;
                for (int i = 0; i < m->rowCount(); ++i) {
                    const bool esta = m->index(i, columna).data().toString().isEmpty();
                    QVERIFY2(esta || !vacia,
                             qPrintable(QStringLiteral("columna %1, fila %2").arg(columna).arg(i)));
                    vacia = vacia || esta;
                }
                const QString primera = m->index(0, columna).data().toString();
                QCOMPARE(primera, sentido == Qt::DescendingOrder
                                      ? (columna == 5 ? QStringLiteral("1 de 1") : QStringLiteral("1"))
                                      : (columna == 5 ? QStringLiteral("0 de 1") : QStringLiteral("0")));
            }
        }
        f->tabla->sortByColumn(0, Qt::AscendingOrder);
        // The class report prints the same counts.
        const QString informe = tmp.filePath(QStringLiteral("informe-tareas.pdf"));
        f->pedirInforme = [informe] { return informe; };
        f->informeClick();
        {
            QProcess texto;
            texto.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), informe, QStringLiteral("-")});
            QVERIFY(texto.waitForFinished(30000));
            const QStringList lineas =
                QString::fromUtf8(texto.readAllStandardOutput()).split(QLatin1Char('\n'));
            QVERIFY(lineas.filter(QStringLiteral("Tareas")).size() >= 1);
            const QStringList deTeo = lineas.filter(QRegularExpression(QStringLiteral("^\\s*teo\\b")));
            const QStringList deUrsula = lineas.filter(QRegularExpression(QStringLiteral("^\\s*ursula\\b")));
            // The table's row (each name starts its chart's title too).
            QVERIFY2(deTeo.filter(QStringLiteral("1 de 1")).size() == 1, qPrintable(lineas.join('|')));
            QVERIFY2(deUrsula.filter(QStringLiteral("0 de 1")).size() == 1, qPrintable(lineas.join('|')));
        }
        // Teo's certificate of the assignment, from Aula; Ursula has none to give.
        const QString pdf = tmp.filePath(QStringLiteral("tarea-teo.pdf"));
        f->pedirCertificado = [pdf](const QString&) { return pdf; };
        f->pedirLogro = [](const QString&, const QStringList&) -> std::optional<int> {
            QTest::qFail("una sola: no se pregunta", __FILE__, __LINE__);
            return std::nullopt;
        };
        for (const char* quien : {"teo", "ursula"}) {
            for (int i = 0; i < f->tabla->model()->rowCount(); ++i)
                if (f->alumnoDeFila(i) == quien)
                    f->tabla->selectRow(i);
            pl->mensajes.clear();
            f->certificadoClick();
            QCOMPARE(pl->mensajes.value(0),
                     quien[0] == 't'
                         ? QStringLiteral("Certificado guardado en «%1».").arg(pdf)
                         : QStringLiteral("«ursula» aún no ha superado todas las lecciones del curso ni "
                                          "ha hecho ninguna tarea."));
        }
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString certificado = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        QVERIFY2(certificado.contains(QStringLiteral("teo")) &&
                     certificado.contains(QStringLiteral("Superar la lección 1")),
                 qPrintable(certificado));
        f->tareasClick();
        QCOMPARE(t->tabla->item(fila(), 3)->text(), QStringLiteral("1 de 2"));
        QCOMPARE(t->tabla->item(fila(), 4)->text(), QStringLiteral("1"));
        t->tabla->selectRow(fila());
        leccion1.limite = hoy.addDays(7);
        t->cambiarClick();
        QCOMPARE(t->tabla->item(fila(), 4)->text(), QStringLiteral("0"));
        QCOMPARE(t->tabla->item(fila(), 2)->text(), leccion1.limite.toString(QStringLiteral("dd/MM/yyyy")));
        t->tabla->selectRow(fila());
        pl->respuestas.enqueue(true);
        t->quitarClick();
        QCOMPARE(fila(), -1);
    }

    // A teacher moves a learner between two open classes of theirs; the server keeps the
    // move. A learner in none of them is told so.
    void cambiarDeClase() {
        escribir(QStringLiteral("Sara"), QStringLiteral("s"));
        v.Form6->Button2Click();
        enClase({"Sara"});
        laboratorio::crearClase(prueba::conexionAdministrador(), QStringLiteral("1ºB"),
                                QStringLiteral("2026-2027"), {"docente"});
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        v.Form1->Aula1Click();
        TFormAula* f = v.FormAula;
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->moverClase->text(), QStringLiteral("Cambiar de c&lase..."));
        const auto elegir = [f](const std::string& alumno) {
            for (int i = 0; i < f->tabla->model()->rowCount(); ++i)
                if (f->alumnoDeFila(i) == alumno) {
                    f->tabla->selectRow(i);
                    return true;
                }
            return false;
        };
        QStringList ofrecidas;
        f->pedirClase = [&](const QString&, const QStringList& clases) -> std::optional<int> {
            ofrecidas = clases;
            return int(clases.indexOf(QStringLiteral("1ºB (2026-2027)")));
        };
        QVERIFY(elegir("sara"));
        pl->mensajes.clear();
        f->moverClick();
        QVERIFY2(ofrecidas.contains(QStringLiteral("1ºB (2026-2027)")) &&
                     !ofrecidas.contains(QStringLiteral("1ºA (2026-2027)")),
                 qPrintable(ofrecidas.join('|')));
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("«sara» está ahora en la clase 1ºB (2026-2027)."));
        prueba::Crudo cr(std::map<std::string, std::string>{
            {"t_clase", "SELECT c.nombre FROM pulsaro.matricula m JOIN pulsaro.clase c ON c.id = m.clase"
                        " WHERE m.alumno = 'sara'"}});
        QCOMPARE(cr.uno("t_clase"), std::string("1ºB"));
        // A learner the teacher sees in a closed class only cannot be moved.
        prueba::Crudo cerrar(std::map<std::string, std::string>{
            {"t_cerrar", "UPDATE pulsaro.clase SET cerrada = true WHERE nombre = '1ºB'"}});
        QVERIFY(cerrar.hacer("t_cerrar"));
        f->leer();
        QVERIFY(elegir("sara"));
        pl->mensajes.clear();
        f->moverClick();
        QCOMPARE(pl->mensajes.value(0),
                 QStringLiteral("«sara» no está en ninguna de tus clases de este curso."));
    }

    // A teacher brings a class list into one of their classes from "Aula…": the learners
    // are made with the cards' passwords; the same list again makes nobody and leaves no
    // cards behind.
    void importarLista() {
        enClase({});
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        v.Form1->Aula1Click();
        TFormAula* f = v.FormAula;
        QVERIFY(f && f->isVisible());
        const QString lista = tmp.filePath(QStringLiteral("4B.csv"));
        QFile archivo(lista);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(
            cp1252::deQString(QStringLiteral("Nombre;Apellidos;Contraseña\r\nÚrsula;Peña;tarjeta1\r\n"
                                             "Víctor;Ibáñez;\r\n"))
                .c_str());
        archivo.close();
        const QString tarjetas = tmp.filePath(QStringLiteral("4B-tarjetas.pdf"));
        QString propuesta;
        f->pedirLista = [&] { return lista; };
        f->pedirClase = [](const QString&, const QStringList& clases) -> std::optional<int> {
            return int(clases.indexOf(QStringLiteral("1ºA (2026-2027)")));
        };
        f->pedirTarjetas = [&](const QString& p) {
            propuesta = p;
            return tarjetas;
        };
        pl->mensajes.clear();
        f->importarClick();
        QCOMPARE(propuesta, tarjetas);
        QVERIFY2(pl->mensajes.value(0).startsWith(QStringLiteral("Creados 2 alumnos.")),
                 qPrintable(pl->mensajes.join('|')));
        QVERIFY(QFile::exists(tarjetas));
        QStringList filas;
        for (int i = 0; i < f->tabla->model()->rowCount(); ++i)
            filas << cp1252::aQString(f->alumnoDeFila(i));
        // the table was read again, and the teacher sees them
        QVERIFY2(filas.contains(QStringLiteral("víctor ibáñez")), qPrintable(filas.join('|')));
        auto otra = almacen::abrirPostgres(lab, QStringLiteral("prueba"), buzon());
        QVERIFY(otra->cuentas()->entrar(cp1252::deQString(QStringLiteral("Úrsula Peña")), "tarjeta1"));
        QVERIFY(otra->cuentas()->clavePorCambiar());

        QFile::remove(tarjetas);
        pl->mensajes.clear();
        f->importarClick();
        QVERIFY2(pl->mensajes.value(0).contains(QStringLiteral("No se ha creado ningún alumno")),
                 qPrintable(pl->mensajes.join('|')));
        QVERIFY(!QFile::exists(tarjetas));
    }

    // A learner of a class list logs in with the card's password and is asked for one of
    // their own; without an answer the card's stays and is asked for again; with one,
    // only the new one lets them in, and nothing is asked any more.
    void primeraEntrada() {
        listaclase::TLista lista;
        lista.filas.push_back({2, "Tere Núñez", "carta7", ""});
        lista.filas[0].nombre = cp1252::deQString(QStringLiteral("Tere Núñez"));
        laboratorio::importarLista(prueba::conexionAdministrador(), lista, QStringLiteral("1ºA"),
                                   QStringLiteral("2026-2027"), {});
        int preguntas = 0;
        std::optional<QString> respuesta;
        v.Form6->pedirClavePropia = [&] {
            ++preguntas;
            return respuesta;
        };
        escribir(QStringLiteral("tere núñez"), QStringLiteral("CARTA7"));
        v.Form6->Button1Click();
        QCOMPARE(sesion().usuario, cp1252::deQString(QStringLiteral("tere núñez")));
        QCOMPARE(preguntas, 1);
        QVERIFY2(pl->mensajes.value(0).startsWith(QStringLiteral("Sigues con la contraseña de tu tarjeta.")),
                 qPrintable(pl->mensajes.join('|')));
        pl->mensajes.clear();
        respuesta = QStringLiteral("Mía");
        escribir(QStringLiteral("Tere Núñez"), QStringLiteral("carta7"));
        v.Form6->Button1Click();
        QCOMPARE(preguntas, 2);
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("Hecho: desde ahora entras con tu contraseña nueva."));
        auto otra = almacen::abrirPostgres(lab, QStringLiteral("prueba"), buzon());
        QVERIFY(!otra->cuentas()->entrar(cp1252::deQString(QStringLiteral("Tere Núñez")), "carta7"));
        QVERIFY(otra->cuentas()->entrar(cp1252::deQString(QStringLiteral("Tere Núñez")),
                                        cp1252::deQString(QStringLiteral("MÍA"))));
        pl->mensajes.clear();
        escribir(QStringLiteral("Tere Núñez"), QStringLiteral("mía"));
        v.Form6->Button1Click();
        QCOMPARE(preguntas, 2);
        QVERIFY2(pl->mensajes.isEmpty(), qPrintable(pl->mensajes.join('|')));
    }

    // A teacher removes a learner made by mistake, after saying yes; the name is free
    // again. A teacher's own account is not removed.
    void borrarAlumno() {
        escribir(QStringLiteral("Rosa"), QStringLiteral("r"));
        v.Form6->Button2Click();
        QCOMPARE(sesion().usuario, std::string("Rosa"));
        enClase({"Rosa"});
        escribir(QStringLiteral("docente"), QStringLiteral("docente"));
        v.Form6->Button1Click();
        v.Form1->Aula1Click();
        TFormAula* f = v.FormAula;
        QVERIFY(f && f->isVisible());
        const auto elegir = [f](const std::string& alumno) {
            for (int i = 0; i < f->tabla->model()->rowCount(); ++i)
                if (f->alumnoDeFila(i) == alumno) {
                    f->tabla->selectRow(i);
                    return true;
                }
            return false;
        };
        QVERIFY(elegir("rosa"));
        pl->mensajes.clear();
        pl->preguntas.clear();
        pl->respuestas << false; // "No": nothing happens
        f->borrarClick();
        QCOMPARE(pl->preguntas.size(), 1);
        QVERIFY2(pl->preguntas[0].startsWith(QStringLiteral("¿Borrar al alumno «rosa»?")),
                 qPrintable(pl->preguntas[0]));
        QVERIFY(pl->mensajes.isEmpty());
        QVERIFY(elegir("rosa"));
        pl->respuestas << true;
        f->borrarClick();
        QCOMPARE(pl->mensajes.value(0), QStringLiteral("«rosa» ya no es alumno del aula."));
        QVERIFY(!elegir("rosa")); // the table was read again
        auto otra = almacen::abrirPostgres(lab, QStringLiteral("prueba"), buzon());
        QVERIFY(!otra->cuentas()->entrar("rosa", "r"));
        QVERIFY(otra->cuentas()->crear("rosa", "s", usuarios::valoresIniciales("")));
        QVERIFY(otra->cuentas()->entrar("rosa", "s"));
        // The teacher is no learner of the class: not in the table, and the server does
        // not let a teacher's account be removed either.
        f->leer();
        QVERIFY(!elegir("docente"));
        QString motivo;
        try {
            almacen::predeterminado().cuentas()->borrar("docente");
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
        QVERIFY2(motivo.contains(QStringLiteral("solo la puede borrar el administrador")),
                 qPrintable(motivo));
        QVERIFY(otra->cuentas()->entrar("docente", "docente"));
    }

    // A lab's layout for new learners (`aula preparar --teclado`) comes before the
    // desktop's; without one, the desktop's; a learner may still change it, and the
    // change follows the learner to another machine.
    void tecladoDelAula() {
        auto reglas = [](const char* d) {
            return std::string("evdev\0pc105\0", 12) + d + std::string("\0\0\0", 3);
        };
        auto otroEquipo = [&] {
            destruirVentanasDePrueba(v, pl, sonidos);
            almacen::usarPredeterminado(nullptr);
            almacen_.reset();
            usar(lab); // new connections see the database's settings as they are now
            crearVentanasDePrueba(v, pl, sonidos);
        };
        pl->reglas = reglas("latam");
        escribir(QStringLiteral("Luciana"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QCOMPARE(sesion().teclado, TTeclado::latinoamerica); // the lab set none yet

        laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::string("docente"), {}, 0,
                              std::string("es"));
        otroEquipo();
        pl->reglas = reglas("latam");
        escribir(QStringLiteral("Mateus"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QCOMPARE(sesion().teclado, TTeclado::espana);

        laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::string("docente"), {}, 0,
                              std::string("latam"));
        otroEquipo();
        pl->reglas = reglas("es");
        escribir(QStringLiteral("Sarita"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QVERIFY2(pl->mensajes.isEmpty(), qPrintable(pl->mensajes.join('|')));
        QCOMPARE(sesion().teclado, TTeclado::latinoamerica);
        QVERIFY(v.Form1->TecladoLatinoamerica1->isChecked());
        v.Form1->TecladoEspana1->trigger();
        QVERIFY(pl->errores.isEmpty());
        otroEquipo();
        escribir(QStringLiteral("sarita"), QStringLiteral("Clave"));
        v.Form6->Button1Click();
        QCOMPARE(sesion().teclado, TTeclado::espana);
        // Preparing again without --teclado keeps the lab's choice.
        laboratorio::preparar(prueba::conexionAdministrador(), "docente", std::string("docente"));
        otroEquipo();
        pl->reglas = reglas("es");
        escribir(QStringLiteral("Pablito"), QStringLiteral("Clave"));
        v.Form6->Button2Click();
        QCOMPARE(sesion().teclado, TTeclado::latinoamerica);
    }
};

PULSARO_TEST_MAIN(TestAulaVentanas)
#include "test_aulaventanas.moc"
