#!/usr/bin/python3
# What a screen reader finds in a window of the running program, through AT-SPI:
#   atspi.py VENTANA NOMBRE  -> prints the accessible description of the object named
#                               NOMBRE, then the names of its children, one a line.
# Waits up to 10 s for the window. Exit 1 when it does not appear.
import sys
import time

import pyatspi


def buscar(objeto, nombre, profundidad=0):
    if objeto is None or profundidad > 40:
        return None
    try:
        if objeto.name == nombre:
            return objeto
        for i in range(objeto.childCount):
            hallado = buscar(objeto.getChildAtIndex(i), nombre, profundidad + 1)
            if hallado is not None:
                return hallado
    except Exception:
        return None
    return None


def main():
    ventana, nombre = sys.argv[1], sys.argv[2]
    limite = time.time() + 10
    while time.time() < limite:
        escritorio = pyatspi.Registry.getDesktop(0)
        for i in range(escritorio.childCount):
            app = escritorio.getChildAtIndex(i)
            v = buscar(app, ventana, 0) if app is not None else None
            objeto = buscar(v, nombre) if v is not None else None
            if objeto is not None:
                print(objeto.description)
                for k in range(objeto.childCount):
                    hijo = objeto.getChildAtIndex(k)
                    if hijo is not None and hijo.name:
                        print(hijo.name)
                return 0
        time.sleep(0.3)
    print("no se encuentra «%s» en la ventana «%s»" % (nombre, ventana), file=sys.stderr)
    return 1


sys.exit(main())
