#!/bin/bash
# Takes the README's pictures of a teacher and their class from the program itself, on
# a private, throw-away PostgreSQL server (tests/servidor/servidor.sh): the lab is set
# up with pulsaro-datos (a teacher, a class, five learners with some weeks of history
# brought in from a machine's store), the program starts under a private X server on
# the lab's store, the teacher logs in, opens "Aula…", brings in a class list with
# "&Importar lista..." and writes the class report with "In&forme PDF...". The pictures:
#   docs/aula-entrada.png   the login, as a teacher
#   docs/aula-importar.png  "Aula…" asking which of the teacher's classes the list is for
#   docs/aula-ventana.png   "Aula…" with the class
#   docs/aula-tarjetas.png  the first page of the login cards (a PDF beside the list)
#   docs/aula-informe.png   the first page of the class report (PDF)
#
#   docs/aula.sh [carpeta de compilación]      (default: build)
#
# Needs Xvfb, setxkbmap, xdotool, ImageMagick (import, convert), pdftoppm
# (poppler-utils), PostgreSQL (initdb, pg_ctl, psql) and Debian's python3.
set -u

raiz=$(cd "$(dirname "$0")/.." && pwd)
ANCHO=1280 ALTO=800
source "$raiz/resources/help/capturas-comun.sh"
preparar_programa aula.sh "$raiz" "${1:-}" || exit 1
command -v pdftoppm >/dev/null || { echo "aula.sh: falta pdftoppm (paquete poppler-utils)" >&2; exit 1; }
SERVIDOR="$raiz/tests/servidor/servidor.sh"
export LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8
# The server lives in a folder the unprivileged user that runs it can reach.
chmod 755 "$TRABAJO"
trap 'bash "$SERVIDOR" borrar "$TRABAJO/servidor" >/dev/null 2>&1; terminar' EXIT

# A picture small enough for the repository: a palette of at most 256 colours.
paleta() { # source, destination
  convert "$1" -strip -colors 256 -define png:compression-level=9 "PNG8:$2"
}
# The first page of a PDF, at a size that reads on a screen.
pagina() { # pdf, destination
  pdftoppm -f 1 -l 1 -r 60 -png "$1" "$TRABAJO/pagina" && paleta "$TRABAJO"/pagina*.png "$2" &&
    rm -f "$TRABAJO"/pagina*.png && echo "capturada $(basename "$2")"
}
# The screen's rectangle of a window, cut from the screen and kept with a palette.
foto() { # destination, caption regex
  capturar "$TRABAJO/foto.png" "$2" && paleta "$TRABAJO/foto.png" "$1"
}

echo "servidor PostgreSQL privado..."
ADMIN=$(bash "$SERVIDOR" crear "$TRABAJO/servidor") || { echo "no arranca el servidor" >&2; exit 1; }
preparado=$("$datos" aula preparar --profesor luisa "$ADMIN" </dev/null) ||
  { echo "aula preparar: $preparado" >&2; exit 1; }
CLAVE_LUISA=$(sed -n 's/^.*«luisa».*contraseña: //p' <<<"$preparado" | head -n 1)
[ -n "$CLAVE_LUISA" ] || { echo "sin contraseña de la profesora: $preparado" >&2; exit 1; }
printf '%s\n' "$preparado" | tail -n 1 >"$TRABAJO/almacen.conf"
export PULSARO_ALMACEN_CONF="$TRABAJO/almacen.conf"
unset PULSARO_ALMACEN
"$datos" aula clase --profesor luisa "$ADMIN" "3ºB" >/dev/null || exit 1

# Five learners of an earlier term, with some weeks of history, in a machine's own store
# and then on the server (pulsaro-datos aula importar), in the class.
/usr/bin/python3 - "$TRABAJO/clase.reg" <<'PY'
import random, struct, sys, time
raiz = "HKEY_CURRENT_USER\\SOFTWARE\\Tavelko\\Pulsaro"
l = ["REGEDIT4", ""]
alumnos = [("ana", 9, 1.0), ("bruno", 6, 0.8), ("carmen", 12, 1.2), ("\xf1igo", 4, 0.7), ("elena", 8, 0.95)]
def real(x):  # a REG_BINARY double, as the store keeps the running figures
    return "hex:" + ",".join("%02x" % b for b in struct.pack("<d", x))
for k, (nombre, leccion, ritmo) in enumerate(alumnos):
    random.seed(11 + k)
    l += ["[%s\\%s]" % (raiz, nombre), '"clave"="-"', '"leccion"=dword:%08x' % leccion,
          '"puntuacion"=' + real(6.2 + ritmo * 2.1), '"pulsaciones"=' + real(1.4 + ritmo * 1.9),
          '"aciertos"=dword:00006590', '"errores"=dword:00000820', '"color panel"=hex:ff,ff,ff,00',
          '"color fuente"=hex:00,00,00,00', '"color bien"=hex:00,00,ff,00', '"color mal"=hex:ff,00,00,00',
          '"tama\xf1o"=dword:0000000c', '"dificultad"=dword:00000002', '"sonido"=dword:00000000', ""]
    l.append("[%s\\%s\\historial de progreso]" % (raiz, nombre))
    fecha = int(time.time()) - 40 * 86400
    intentos = 6 + leccion * 3
    for n in range(1, intentos + 1):
        lec = min(leccion, 1 + n // 3)
        teclas = 400 + random.randint(0, 80)
        segundos = int(teclas / (ritmo * (1.5 + n * 0.05) + random.uniform(-0.2, 0.2)))
        errores = max(0, int(teclas * (0.09 - n * 0.0012 + random.uniform(-0.015, 0.015))))
        aciertos = teclas - errores
        puntuacion = aciertos / (errores * 2 + aciertos) * 10
        l.append('"intento %d"="%d;0;%d;2;%d;%d;%d;%d;%.4f;%d;"' % (
            n, fecha, lec, aciertos, errores, segundos, teclas // segundos, puntuacion,
            1 if puntuacion >= 5 else 0))
        fecha += int(86400 * 30 / intentos) + random.randint(0, 3600)
    l.append("")
    for lec in range(1, leccion + 1):
        l += ["[%s\\%s\\leccion%d]" % (raiz, nombre, lec),
              '"puntuacion"=' + real(round(5.5 + ritmo * 2 + random.uniform(-0.8, 0.8), 2)),
              '"pulsaciones"=' + real(round(1 + ritmo * 1.5 + lec * 0.1, 1)), '"aciertos"=dword:000001c8',
              '"errores"=dword:00000005', ""]
open(sys.argv[1], "wb").write("\r\n".join(l).encode("cp1252"))
PY
LOCAL="$TRABAJO/equipo.sqlite3"
# A password for each (the file's "-" is none): one line of the standard input each.
printf 'clave\nclave\nclave\nclave\nclave\n' | "$datos" --almacen "$LOCAL" importar "$TRABAJO/clase.reg" >/dev/null 2>&1 ||
  { echo "no se pudo importar la clase de muestra" >&2; exit 1; }
"$datos" --almacen "$LOCAL" aula importar "$ADMIN" >/dev/null </dev/null ||
  { echo "no se pudo llevar la clase al servidor" >&2; exit 1; }
"$datos" aula alumnos poner --clase "3ºB" "$ADMIN" ana bruno carmen "ñigo" elena >/dev/null ||
  { echo "no se pudo poner a los alumnos en 3ºB" >&2; exit 1; }

# The class list a school's spreadsheet exports, for the teacher to bring in.
mkdir -p "$TRABAJO/listas"
{ printf 'Nombre;Apellidos\r\n'; printf '%s\r\n' "Daniel;Ortega Ruiz" "Fátima;El Idrissi" "Gonzalo;Peña Martín" \
  "Irene;Sáez López" "Jorge;Castro Gil" "Lucía;Méndez Rey" "Mateo;Romero Sanz" "Nerea;Vidal Moreno"; } \
  >"$TRABAJO/listas/3B.csv"

echo "el programa..."
iniciar_x || exit 1
iniciar_programa "$programa"
enfocar '^Inicio de Sesión$' || { echo "no aparece el inicio de sesión" >&2; exit 1; }
teclear luisa
tecla $TAB
# The password: by key name, as it may hold capitals and figures.
for ((i = 0; i < ${#CLAVE_LUISA}; i++)); do xdotool type --delay 40 "${CLAVE_LUISA:i:1}"; done
sleep 0.3
foto "$raiz/docs/aula-entrada.png" '^Inicio de Sesión$'
tecla $INTRO
esperar_cierre '^Inicio de Sesión$' || { echo "la profesora no entra" >&2; exit 1; }
enfocar '^Tavelko Pulsaro$'

# "&Estadísticas": "Aula…", before the last item.
tecla alt+"${CODIGO[e]}"
tecla 111 111 "$INTRO"
enfocar '^Aula$' || { echo "no se abre «Aula»" >&2; exit 1; }

# "&Importar lista...": the list, its class, the cards' file beside it.
tecla alt+"${CODIGO[i]}"
enfocar '^Importar una lista de clase$' || { echo "no se abre el diálogo de la lista" >&2; exit 1; }
xdotool type --delay 20 "$TRABAJO/listas/3B.csv"
sleep 1
# (The first Enter may only take the name the dialog offers to complete.)
tecla $INTRO
enfocar '^Clase$' || { tecla $INTRO; enfocar '^Clase$'; } ||
  { echo "no se pregunta la clase de la lista" >&2; exit 1; }
# (The pictures leave out the file dialogs, which show this machine's folders.)
foto "$raiz/docs/aula-importar.png" '^Aula$'
tecla $INTRO
enfocar '^Tarjetas de entrada$' && tecla $INTRO
# The message that says where the cards are (a box of its own, also called "Aula").
sleep 1.5
tecla $INTRO
sleep 1
[ -s "$TRABAJO/listas/3B-tarjetas.pdf" ] || { echo "no se escribieron las tarjetas" >&2; exit 1; }
pagina "$TRABAJO/listas/3B-tarjetas.pdf" "$raiz/docs/aula-tarjetas.png"
enfocar '^Aula$'
foto "$raiz/docs/aula-ventana.png" '^Aula$'

# "In&forme PDF...", written beside the list.
tecla alt+"${CODIGO[f]}"
enfocar '^Informe de la clase$' || { echo "no se abre el diálogo del informe" >&2; exit 1; }
xdotool key ctrl+a
xdotool type --delay 20 "$TRABAJO/listas/informe-clase.pdf"
tecla $INTRO
sleep 1.5
tecla $INTRO # the message that says where the report is
sleep 1
[ -s "$TRABAJO/listas/informe-clase.pdf" ] || { echo "no se escribió el informe" >&2; exit 1; }
pagina "$TRABAJO/listas/informe-clase.pdf" "$raiz/docs/aula-informe.png"
