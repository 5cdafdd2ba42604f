#!/usr/bin/python3
# What a screen reader follows while the learner types, through AT-SPI:
#   atspi_foco.py CODIGO...  -> listens to the focus and caret events of the program,
#                               types the X key codes with xdotool, and prints
#   foco: NAME (ROLE)          the source of the last focus event
#   enfocados: NAME; NAME      the objects of the program with the focused state now
#   cursor: N                  the caret offset of the focused object now
#   movimientos: N N ...       the offsets of the caret-moved events of that object
# Exit 1 when the program is not found on the accessibility bus.
import sys

import pyatspi
from atspi_comun import aplicacion, de_la_aplicacion, escuchar, recorrer

focos = []
movimientos = []


def al_evento(evento):
    if not de_la_aplicacion(evento.source):
        return
    if evento.type.startswith("focus") or (
            evento.type.startswith("object:state-changed:focused") and evento.detail1 == 1):
        focos.append(evento.source)
    elif evento.type.startswith("object:text-caret-moved"):
        movimientos.append((evento.source, evento.detail1))


def enfocado(objeto):
    estado = objeto.getState()
    return estado.contains(pyatspi.STATE_FOCUSED) and estado.contains(pyatspi.STATE_SHOWING)


def main():
    app = aplicacion()
    if app is None:
        print("el programa no está en el bus de accesibilidad", file=sys.stderr)
        return 1
    escuchar(al_evento, ["focus:", "object:state-changed:focused", "object:text-caret-moved"], sys.argv[1:],
             120)

    ultimo = focos[-1] if focos else None
    if ultimo is not None:
        print("foco: %s (%s)" % (ultimo.name, ultimo.getRoleName()))
    else:
        print("foco: ninguno")
    ahora = recorrer(app, enfocado)
    print("enfocados: " + "; ".join("%s (%s)" % (o.name, o.getRoleName()) for o in ahora))
    if ahora:
        try:
            print("cursor: %d" % ahora[-1].queryText().caretOffset)
        except Exception:
            print("cursor: ninguno")
    print("movimientos: " + " ".join(str(d) for (o, d) in movimientos if o.name == "Texto del ejercicio"))
    return 0


sys.exit(main())
