#!/usr/bin/python3
# What a screen reader hears of the text boxes while the learner types, through AT-SPI:
#   atspi_texto.py CODIGO...  -> listens to the text-changed events of the program, types
#                                the X key codes with xdotool ("-": a pause of 0.6 s, for
#                                a menu to open), and prints
#   cambio: ROLE|insert|TEXT     one line per event: the box's role, the change, its text
#   texto: ROLE|TEXT             then the whole text each box gives when asked
# Exit 1 when the program is not found on the accessibility bus.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAMA = "pulsaro"
cambios = []


def aplicacion():
    limite = time.time() + 10
    while time.time() < limite:
        escritorio = pyatspi.Registry.getDesktop(0)
        for i in range(escritorio.childCount):
            app = escritorio.getChildAtIndex(i)
            if app is not None and app.name == PROGRAMA:
                return app
        time.sleep(0.3)
    return None


def al_evento(evento):
    try:
        if evento.source.getApplication().name != PROGRAMA:
            return
        cambios.append("%s|%s|%s" % (evento.source.getRoleName(), evento.type.split(":")[-1],
                                     evento.any_data))
    except Exception:
        pass


def cajas(objeto, profundidad=0, halladas=None):
    if halladas is None:
        halladas = []
    if objeto is None or profundidad > 40:
        return halladas
    try:
        if objeto.getRole() in (pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
            halladas.append(objeto)
        for i in range(objeto.childCount):
            cajas(objeto.getChildAtIndex(i), profundidad + 1, halladas)
    except Exception:
        pass
    return halladas


def main():
    app = aplicacion()
    if app is None:
        print("el programa no está en el bus de accesibilidad", file=sys.stderr)
        return 1
    pyatspi.Registry.registerEventListener(al_evento, "object:text-changed")
    codigos = sys.argv[1:]

    def teclear():
        tramo = []
        for c in codigos + ["-"]:
            if c != "-":
                tramo.append(c)
                continue
            if tramo:
                subprocess.run(["xdotool", "key", "--delay", "150"] + tramo, check=False)
            tramo = []
            time.sleep(0.6)
        GLib.timeout_add(1500, parar)
        return False

    def parar():
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(800, teclear)
    pyatspi.Registry.start()
    for c in cambios:
        print("cambio: " + c)
    for caja in cajas(app):
        try:
            t = caja.queryText()
            print("texto: %s|%s" % (caja.getRoleName(), t.getText(0, -1)))
        except Exception:
            print("texto: %s|(sin texto)" % caja.getRoleName())
    return 0


sys.exit(main())
