# What the AT-SPI scripts of the end-to-end tests share: the program on the
# accessibility bus, a walk of its objects, and the keys typed while the events of the
# program are listened to.
import subprocess
import time

import pyatspi
from gi.repository import GLib

PROGRAMA = "pulsaro"


def aplicacion():
    """The program on the bus, waited for up to 10 s; None when it does not appear."""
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


def recorrer(objeto, elegir, profundidad=0, hallados=None):
    """The objects below `objeto` (itself included) for which elegir(objeto) holds."""
    if hallados is None:
        hallados = []
    if objeto is None or profundidad > 40:
        return hallados
    try:
        if elegir(objeto):
            hallados.append(objeto)
        for i in range(objeto.childCount):
            recorrer(objeto.getChildAtIndex(i), elegir, profundidad + 1, hallados)
    except Exception:
        pass
    return hallados


def escuchar(al_evento, eventos, codigos, retraso, pausa_al_final=False):
    """Listens to `eventos` while the X key codes are typed with xdotool, `retraso` ms
    apart ("-": a pause of 0.6 s, for a menu to open), and 1.5 s after the last."""
    pyatspi.Registry.registerEventListener(al_evento, *eventos)

    def teclear():
        tramo = []
        for n, c in enumerate(codigos + ["-"]):
            if c != "-":
                tramo.append(c)
                continue
            if tramo:
                subprocess.run(["xdotool", "key", "--delay", str(retraso)] + tramo, check=False)
            tramo = []
            if pausa_al_final or n < len(codigos):
                time.sleep(0.6)
        GLib.timeout_add(1500, parar)
        return False

    def parar():
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(800, teclear)
    pyatspi.Registry.start()
