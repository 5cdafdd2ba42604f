#pragma once
// The groups of writes the program makes, each as one call, for the tests that
// interrupt them after every single write: a new learner, a drill's record (new and
// replaced), the end of a drill with its history, the progress, the preferences and an
// import. They all start from the
// store "base" makes: the learner Base (password "x") with the record of lesson 2.
#include "core/Sesion.h"
#include "users/Intentos.h"
#include "users/Regedit.h"
#include "users/Usuarios.h"
#include <QStringList>
#include <string>

namespace grupos {

inline const QStringList& nombres() {
    static const QStringList n = {"crear",    "leccion nueva", "leccion repetida", "final de ejercicio",
                                  "progreso", "preferencias",  "importar"};
    return n;
}

inline TSesion sesionBase() {
    TSesion s;
    s.usuario = "Base";
    s.leccion = 4, s.puntuacion = 6.5f, s.pulsaciones = 2.25f, s.aciertos = 800, s.errores = 90;
    s.colorPanel = 0x00102030, s.colorFuente = 0x00405060, s.colorBien = 0x00708090, s.colorMal = 0x00A0B0C0;
    s.tama = 16, s.dificultad = 3, s.sonido = 0, s.guiaSiguiente = true;
    s.puntuacionLeccion = 9.25f, s.pulsacionesLeccion = 3.5f, s.aciertosLeccion = 461, s.erroresLeccion = 7;
    return s;
}

// A file that adds a learner with a lesson record and changes Base.
inline const char* const archivoImportado =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Base]\r\n"
    "\"leccion\"=dword:00000009\r\n"
    "\"errores\"=dword:00000001\r\n\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Base\\leccion9]\r\n"
    "\"aciertos\"=dword:00000021\r\n"
    "\"errores\"=dword:00000000\r\n\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro\\Otra]\r\n"
    "\"leccion\"=dword:00000002\r\n";

// Runs the group (or makes the base store); false for an unknown name.
inline bool ejecutar(const std::string& grupo) {
    TSesion s = sesionBase();
    if (grupo == "base") {
        usuarios::crearUsuario("Base", "x");
        TSesion b;
        b.usuario = "Base", b.aciertosLeccion = 10, b.erroresLeccion = 2, b.puntuacionLeccion = 4.5f;
        usuarios::guardarLeccion(b, 2);
        return true;
    }
    if (grupo == "crear")
        return usuarios::crearUsuario("Nuevo", "clave");
    if (grupo == "leccion nueva")
        usuarios::guardarLeccion(s, 3);
    else if (grupo == "leccion repetida")
        usuarios::guardarLeccion(s, 2);
    else if (grupo == "final de ejercicio") {
        // The lesson record, the attempt and the drill's key figures together.
        historial::TCifras c;
        c.teclas['a'] = {40, 2, 9000, 38};
        c.teclas['f'] = {31, 5, 8000, 30};
        c.confusiones[{'f', 'r'}] = 5;
        intentos::guardarFinal(s, 3, intentos::intentoDe(s, 1700000000, std::string()), c);
    } else if (grupo == "progreso")
        usuarios::guardarProgreso(s);
    else if (grupo == "preferencias")
        usuarios::guardarPreferencias(s);
    else if (grupo == "importar") {
        TRegistry r;
        // The new learner "Otra" gets a password without asking anyone.
        const auto res =
            datos::importar(r, archivoImportado, [](const std::string&) { return std::string("y"); });
        if (!res.ok)
            throw ERegistryException(res.motivo);
    } else
        return false;
    return true;
}

} // namespace grupos
