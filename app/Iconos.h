#pragma once
// The toolbar's pictures: the desktop theme's standard icon where one fits, and
// otherwise our own drawing, painted as vectors so it stays crisp at any scale.
#include <QIcon>

namespace iconos {

enum class Icono {
    Usuario,
    Abrir,
    Cerrar,
    Teclado,
    Estadisticas,
    Dedos,
    Formato,
    ColorPanel,
    Avanza,
    Retrocede,
    SonidoLetra,
    SonidoNo,
    SonidoTecla,
    Ayuda,
    Autor,
    Web,
    Aceptar,
    NuevoUsuario,
    Progreso
};

QIcon icono(Icono i);

} // namespace iconos
