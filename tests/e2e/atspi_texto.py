#!/usr/bin/python3
# What a screen reader hears of the text boxes while the learner types, through AT-SPI:
#   atspi_texto.py CODIGO...  -> listens to the text-changed events of the program, types
#                                the X key codes with xdotool ("-": a pause of 0.6 s, for
#                                a menu to open), and prints
#   cambio: ROLE|insert|TEXT     one line per event: the box's role, the change, its text
#   texto: ROLE|TEXT             then the whole text each box gives when asked
# Exit 1 when the program is not found on the accessibility bus.
import sys

import pyatspi
from atspi_comun import aplicacion, de_la_aplicacion, escuchar, recorrer

cambios = []


def al_evento(evento):
    if not de_la_aplicacion(evento.source):
        return
    try:
        cambios.append("%s|%s|%s" % (evento.source.getRoleName(), evento.type.split(":")[-1],
                                     evento.any_data))
    except Exception:
        pass


def es_caja(objeto):
    return objeto.getRole() in (pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)


def main():
    app = aplicacion()
    if app is None:
        print("el programa no está en el bus de accesibilidad", file=sys.stderr)
        return 1
    escuchar(al_evento, ["object:text-changed"], sys.argv[1:], 150, pausa_al_final=True)
    for c in cambios:
        print("cambio: " + c)
    for caja in recorrer(app, es_caja):
        try:
            t = caja.queryText()
            print("texto: %s|%s" % (caja.getRoleName(), t.getText(0, -1)))
        except Exception:
            print("texto: %s|(sin texto)" % caja.getRoleName())
    return 0


sys.exit(main())
