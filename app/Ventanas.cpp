#include "app/Ventanas.h"
#include "app/Acerca.h"
#include "app/Colocador.h"
#include "app/Principal.h"
#include "app/Ritmo.h"
#include "lessons/Catalogo.h"
#include "ventanas/lessons/Dedos.h"
#include "ventanas/lessons/FinDeEjercicio.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/lessons/Practica.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Estadleccion.h"
#include "ventanas/stats/Final.h"
#include "ventanas/users/Aviso.h"
#include "ventanas/users/Inicio.h"
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

int anchoPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->geometry().width() : 1024;
}

void TVentanas::crear() {
    construirCatalogo();
    Form1 = new TForm1(*this);
    Form2 = new TForm2(*this);
    Form2->FormCreate();
    Form2->show();
    Form3 = new TForm3(*this);
    Form3->show();
    Form4 = new TForm4(*this);
    Form4->FormCreate();
    Form4->show();
    Form5 = new TForm5(*this);
    Form5->show();
    Form6 = new TForm6(*this);
    Form7.alCrear([this] { return new TForm7(*this); });
    Form8.alCrear([this] { return new TForm8(*this); });
    Form10.alCrear([this] { return new TForm10(*this); });
    ritmo = new TRitmoPintado(Form1);
    for (QWidget* w : std::initializer_list<QWidget*>{Form2, Form3, Form4, Form5})
        ritmo->vigilar(w);
    // The text's cursor and the figures are painted at every keystroke where they were
    // painted at the last one.
    ritmo->esperarAlServidorEnReposo(Form2);
    ritmo->esperarAlServidorEnReposo(Form5);
    Form1->vigilarVistas();
    // The strip across the top of the screen, then the login window on top of all.
    Form1->show();
    Form1->FormResize();
    // As the desktop frames the windows, they are placed again for their frames.
    colocador = new TColocador(*this);
    colocador->colocar();
    Form6->mostrar();
    instalarAvisos(*this);
    reanudarPendientes(*this);
    QTimer::singleShot(0, Form6, [f = Form6] { f->comprobarServidor(); });
}

QWidget* TVentanas::principal() const { return Form1; }

TSesion& TVentanas::sesion() const { return Form1->sesion; }

void TVentanas::reenviarTecla(QObject* origen, QKeyEvent* e) const { Form1->reenviarTecla(origen, e); }

void TVentanas::devolverTeclado() {
    if (!Form1)
        return;
    // On X11 the activation arrives later, from the server; with the focus set too, the
    // main window's own widget is the one that takes the keys once it does.
    Form1->activateWindow();
    Form1->setFocus(Qt::OtherFocusReason);
}

void TVentanas::destruir() {
    delete Form1; // the other windows are its children
    TPlataforma* p = plataforma;
    TReproductor* r = sonidos;
    *this = TVentanas{};
    plataforma = p;
    sonidos = r;
}
