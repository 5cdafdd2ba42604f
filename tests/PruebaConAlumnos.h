#pragma once
// The window set of a test with its learners: a fresh set for each test function, keys
// typed into the drill, a new learner created at the login window, a learner logged
// in again. The learners are "alumno1", "alumno2"... with the password "clave".
#include "Dobles.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "ventanas/lessons/Teclado.h"
#include "ventanas/users/Inicio.h"
#include <QLineEdit>
#include <QObject>
#include <string>

class TPruebaConAlumnos : public QObject {
protected:
    PlataformaPrueba* pl = nullptr;
    TReproductorGrabador* sonidos = nullptr;
    TVentanas v;
    int alumnos = 0;

    void crearVentanas() { crearVentanasDePrueba(v, pl, sonidos); }
    void destruirVentanas() { destruirVentanasDePrueba(v, pl, sonidos); }

    TSesion& s() { return v.Form1->sesion; }
    void teclear(const std::string& texto) {
        for (char c : texto) {
            char k = c;
            v.Form1->FormKeyPress(v.Form1, k);
        }
    }
    // A new learner, created and logged in through the login window.
    std::string entrarNuevo() {
        const std::string nombre = "alumno" + std::to_string(++alumnos);
        v.Form6->Edit1->setText(cp1252::aQString(nombre));
        v.Form6->Edit2->setText(QStringLiteral("clave"));
        v.Form6->Button2Click();
        return nombre;
    }
    void entrar(const std::string& nombre) {
        v.Form1->cambiarClick();
        v.Form6->Edit1->setText(cp1252::aQString(nombre));
        v.Form6->Edit2->setText(QStringLiteral("clave"));
        v.Form6->Button1Click();
    }

    // A cell of the virtual keyboard as "left,top widthxheight".
    static QString celda(const teclas::TCelda& c) {
        return QString("%1,%2 %3x%4").arg(c.izquierda).arg(c.arriba).arg(c.ancho).arg(c.alto);
    }
    static bool visible(QWidget* w) { return w->isVisibleTo(w->parentWidget()); }
    // The keys the next-key guide outlines on the keyboard ("-" for none).
    QString guiaTeclado() {
        QString r = visible(v.Form3->guiaTecla) ? celda(v.Form3->guiaTecla->celda()) : QStringLiteral("-");
        if (visible(v.Form3->guiaModificador))
            r += " + " + celda(v.Form3->guiaModificador->celda());
        return r;
    }
};
