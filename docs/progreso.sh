#!/bin/bash
# Takes the README's picture of the "Progreso" window from the program itself: a
# demonstration learner with some weeks of history is imported into a throw-away store
# with pulsaro-datos (the same file a teacher would move between machines), the program
# starts under a private X server, the learner logs in and opens "Progreso" from the
# "&Estadísticas" menu.
#
#   docs/progreso.sh [carpeta de compilación]      (default: build)
#
# Needs Xvfb, setxkbmap, xdotool, ImageMagick (import, convert) and Debian's python3.
set -u

raiz=$(cd "$(dirname "$0")/.." && pwd)
# A screen where the window shows its two halves side by side.
ANCHO=1280 ALTO=1024
source "$raiz/resources/help/capturas-comun.sh"
preparar_programa progreso.sh "$raiz" "${1:-}" || exit 1

# Sixty attempts over lessons 1 to 9, faster and surer as they go, and the key figures
# and confusions such weeks leave: t and r mixed up, the accent missed on á.
/usr/bin/python3 - "$TRABAJO/demo.reg" <<'PY'
import random, sys, time
random.seed(7)
raiz = "HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro"
l = ["REGEDIT4", "", "[%s\\demo]" % raiz, '"clave"="-"', '"leccion"=dword:0000000a',
     '"puntuacion"=hex:00,00,00,00,00,00,20,40', '"pulsaciones"=hex:00,00,00,00,00,00,08,40',
     '"aciertos"=dword:00006590', '"errores"=dword:00000820', '"color panel"=hex:ff,ff,ff,00',
     '"color fuente"=hex:00,00,00,00', '"color bien"=hex:00,00,ff,00', '"color mal"=hex:ff,00,00,00',
     '"tama\xf1o"=dword:0000000c', '"dificultad"=dword:00000002', '"sonido"=dword:00000000', "",
     "[%s\\demo\\historial de progreso]" % raiz]
# Ending a few days ago: a learner back after a week would be offered a review first.
fecha = int(time.time()) - 58 * 86400
for n in range(1, 61):
    leccion = min(9, 1 + n // 7)
    teclas = 400 + random.randint(0, 80)
    segundos = int(teclas / (1.6 + n * 0.045 + random.uniform(-0.25, 0.25)))
    errores = max(0, int(teclas * (0.09 - n * 0.0011 + random.uniform(-0.015, 0.015))))
    aciertos = teclas - errores
    puntuacion = aciertos / (errores * 2 + aciertos) * 10
    origen = 2 if n in (25, 41, 52, 58) else 0
    l.append('"intento %d"="%d;%d;%d;2;%d;%d;%d;%d;%.4f;%d;"' % (
        n, fecha, origen, leccion, aciertos, errores, segundos, teclas // segundos, puntuacion,
        1 if puntuacion >= 5 else 0))
    fecha += 86400 // 2 + random.randint(0, 86400)
tasas = {"a": .02, "s": .03, "d": .02, "f": .04, "g": .06, "h": .05, "j": .03, "k": .04, "l": .05,
         "\xf1": .14, "q": .08, "w": .09, "e": .04, "r": .13, "t": .19, "y": .10, "u": .05, "i": .04,
         "o": .03, "p": .07, "z": .11, "x": .09, "c": .06, "v": .08, "b": .12, "n": .05, "m": .06,
         ",": .07, ".": .05, " ": .01, "\xe1": .24, "\xe9": .17, "\xf3": .15}
for ch, tasa in tasas.items():
    veces = 900 if ch == " " else (40 if ch in "\xe1\xe9\xf3" else random.randint(180, 700))
    errores = int(veces * tasa)
    ms = int(180 + tasa * 1400 + random.randint(0, 60))
    l.append('"tecla %d"="%d;%d;%d;%d"' % (ord(ch), veces - errores, errores, ms * (veces - errores), veces - errores))
for (e, t, v) in [("t", "r", 41), ("r", "t", 27), ("\xf1", "l", 16), ("\xe1", "a", 9), ("b", "v", 14),
                  ("y", "t", 11), ("z", "x", 8), ("w", "q", 7), ("\xe9", "e", 6)]:
    l.append('"confusion %d %d"="%d"' % (ord(e), ord(t), v))
l.append("")
open(sys.argv[1], "wb").write("\r\n".join(l).encode("cp1252"))
PY
entrar_demo "$TRABAJO/demo.reg" "$datos" "$programa" || exit 1
tecla alt+"${CODIGO[e]}"
tecla 111 111 "$INTRO" # "&Estadísticas": "Progreso", before "Objetivos y tareas…" (last; "Aula…" hidden)
sleep 2
capturar "$raiz/docs/progreso.png" '^Progreso de demo$'
