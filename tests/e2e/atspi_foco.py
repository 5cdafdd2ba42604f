#!/usr/bin/python3
# What a screen reader follows while the learner types, through AT-SPI:
#   atspi_foco.py CODIGO...  -> listens to the focus and caret events of the program,
#                               types the X key codes with xdotool, and prints
#   foco: NAME (ROLE)          the source of the last focus event
#   enfocados: NAME; NAME      the objects of the program with the focused state now
#   cursor: N                  the caret offset of the focused object now
#   movimientos: N N ...       the offsets of the caret-moved events of that object
# Exit 1 when the program is not found on the accessibility bus.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAMA = "pulsaro"
focos = []
movimientos = []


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


def de_la_aplicacion(objeto):
    try:
        return objeto.getApplication().name == PROGRAMA
    except Exception:
        return False


def al_evento(evento):
    if not de_la_aplicacion(evento.source):
        return
    if evento.type.startswith("focus") or (
            evento.type.startswith("object:state-changed:focused") and evento.detail1 == 1):
        focos.append(evento.source)
    elif evento.type.startswith("object:text-caret-moved"):
        movimientos.append((evento.source, evento.detail1))


def enfocados(objeto, profundidad=0, hallados=None):
    if hallados is None:
        hallados = []
    if objeto is None or profundidad > 40:
        return hallados
    try:
        if objeto.getState().contains(pyatspi.STATE_FOCUSED) and objeto.getState().contains(
                pyatspi.STATE_SHOWING):
            hallados.append(objeto)
        for i in range(objeto.childCount):
            enfocados(objeto.getChildAtIndex(i), profundidad + 1, hallados)
    except Exception:
        pass
    return hallados


def main():
    app = aplicacion()
    if app is None:
        print("el programa no está en el bus de accesibilidad", file=sys.stderr)
        return 1
    pyatspi.Registry.registerEventListener(al_evento, "focus:", "object:state-changed:focused",
                                           "object:text-caret-moved")
    codigos = sys.argv[1:]

    def teclear():
        if codigos:
            subprocess.run(["xdotool", "key", "--delay", "120"] + codigos, check=False)
        GLib.timeout_add(1500, parar)
        return False

    def parar():
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(800, teclear)
    pyatspi.Registry.start()

    ultimo = focos[-1] if focos else None
    if ultimo is not None:
        print("foco: %s (%s)" % (ultimo.name, ultimo.getRoleName()))
    else:
        print("foco: ninguno")
    ahora = enfocados(app)
    print("enfocados: " + "; ".join("%s (%s)" % (o.name, o.getRoleName()) for o in ahora))
    if ahora:
        try:
            print("cursor: %d" % ahora[-1].queryText().caretOffset)
        except Exception:
            print("cursor: ninguno")
    print("movimientos: " + " ".join(str(d) for (o, d) in movimientos if o.name == "Texto del ejercicio"))
    return 0


sys.exit(main())
