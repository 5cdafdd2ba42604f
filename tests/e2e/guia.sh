#!/usr/bin/env bash
# The key guide on the real screen: while a key is held down the key mark covers exactly
# that key's cell of the "Teclado virtual" window (caption included) and the finger mark
# stands on its finger in the "Posición de los dedos" window; at the release both go.
# The marks are found from the pixels: a capture with the key down against one with
# every mark hidden.
source "$(dirname "$0")/comun.sh"


# The box "x y w h" of the pixels where the second picture differs from the first,
# empty when they are the same.
diferencia() {
  local g
  g=$(convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null) || true
  [[ "$g" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[2]}" -gt 0 ] || return 0
  echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# Waits until the window differs from its picture without marks ("cambio") or matches it
# again ("igual"); prints the box of the difference.
esperar() {
  local id="$1" base="$2" quiero="$3" d=""
  for _ in $(seq 1 50); do
    captura "$id" "$TRABAJO/ahora.png"
    d=$(diferencia "$base" "$TRABAJO/ahora.png")
    if [ "$quiero" = cambio ] && [ -n "$d" ]; then echo "$d"; return 0; fi
    if [ "$quiero" = igual ] && [ -z "$d" ]; then return 0; fi
    sleep 0.1
  done
  fallo "la ventana $id no llega a «$quiero» (diferencia: ${d:-ninguna})"
}

# The distinct colours (#RRGGBB) of a rectangle of a picture.
colores() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -unique-colors txt:- |
    grep -o '#[0-9A-F]\{6\}' | sort -u
}
# A colour as the store keeps it (0x00BBGGRR) in the form above.
rgb() { printf '#%02X%02X%02X' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)); }

# The box "x y w h" lies inside the cell and covers it but for a pixel at each side.
sobre_celda() {
  local x=$1 y=$2 w=$3 h=$4 cx=$5 cy=$6 cw=$7 ch=$8
  [ "$x" -ge "$cx" ] && [ "$y" -ge "$cy" ] && [ $((x + w)) -le $((cx + cw)) ] && [ $((y + h)) -le $((cy + ch)) ] &&
    [ "$w" -ge $((cw - 2)) ] && [ "$h" -ge $((ch - 2)) ]
}

iniciar_x
iniciar_pulsaro
crear_alumno "alumno" "clave"
# Lesson 1's drill: the keys below are judged (right or wrong) and the marks take the
# verdict's colour.
teclear "c"
alumno='software\tavelko\pulsaro\alumno'
BIEN=$(rgb "$(valor_entero "$alumno" 'color bien')")
MAL=$(rgb "$(valor_entero "$alumno" 'color mal')")

TECLADO=$(ventana "Teclado virtual")
DEDOS=$(ventana "Posición de los dedos")
EJERCICIO=$(ventana "Cuadro de Ejercicios")
captura "$TECLADO" "$TRABAJO/teclado.png"
captura "$DEDOS" "$TRABAJO/dedos.png"
# The drill as painted: two pictures alike in a row.
captura "$EJERCICIO" "$TRABAJO/ejercicio.png"
for _ in $(seq 1 50); do
  captura "$EJERCICIO" "$TRABAJO/ej-ahora.png"
  [ -z "$(diferencia "$TRABAJO/ejercicio.png" "$TRABAJO/ej-ahora.png")" ] && break
  cp "$TRABAJO/ej-ahora.png" "$TRABAJO/ejercicio.png"
  sleep 0.1
done
[ "$(identify -format '%wx%h' "$TRABAJO/teclado.png")" = 411x143 ] || fallo "el teclado virtual no mide 411 × 143"

# name, key code, the key's cell (left top width height), the finger box's place
# (left top; 25 × 17, the circle 17 wide in its middle).
casos=(
  "j       44 220  75  24 22 237  5"
  "ñ       47 301  75  24 22 345 36"
  "1       10  30  30  25 21  -3 45"
  "espacio 65 115 121 157 21   - -"
)
primero=1
for caso in "${casos[@]}"; do
  read -r nombre codigo cx cy cw ch dx dy <<<"$caso"
  xdotool keydown "$codigo"
  read -r x y w h _ <<<"$(esperar "$TECLADO" "$TRABAJO/teclado.png" cambio)"
  sobre_celda "$x" "$y" "$w" "$h" "$cx" "$cy" "$cw" "$ch" ||
    fallo "$nombre: la marca está en $x,$y ${w}×$h y no en la celda $cx,$cy ${cw}×$ch"
  # Filled in one colour over the whole cell: the caption is covered.
  cp "$TRABAJO/ahora.png" "$TRABAJO/marca.png"
  dentro=$(colores "$TRABAJO/marca.png" $((cx + 2)) $((cy + 2)) $((cw - 4)) $((ch - 4)))
  [ "$dentro" = "$BIEN" ] || [ "$dentro" = "$MAL" ] ||
    fallo "$nombre: la marca no cubre la tecla con el color del veredicto ($(echo $dentro))"
  if [ "$dx" != - ]; then
    read -r x y w h _ <<<"$(esperar "$DEDOS" "$TRABAJO/dedos.png" cambio)"
    izq=$((dx < 0 ? 0 : dx))
    [ "$x" -ge "$izq" ] && [ "$y" -ge "$dy" ] && [ $((x + w)) -le $((dx + 25)) ] && [ $((y + h)) -le $((dy + 17)) ] &&
      [ "$w" -ge 15 ] && [ "$h" -ge 15 ] ||
      fallo "$nombre: la marca del dedo está en $x,$y ${w}×$h y no en $dx,$dy"
  fi
  if [ $primero = 1 ]; then
    # Held past the auto-repeat delay: the repeated presses bring no release, so the mark
    # stays on the key. The repeats have begun once the exercise has judged a second key
    # (the coloured part of its text grows past the first character); from then on the
    # mark must be on the key in every picture.
    read -r _ _ ancho1 _ <<<"$(esperar "$EJERCICIO" "$TRABAJO/ejercicio.png" cambio)"
    crece=0
    for _ in $(seq 1 50); do
      captura "$EJERCICIO" "$TRABAJO/ej-ahora.png"
      read -r _ _ ancho _ <<<"$(diferencia "$TRABAJO/ejercicio.png" "$TRABAJO/ej-ahora.png") - - - -"
      if [ "$ancho" != - ] && [ "$ancho" -gt "$ancho1" ]; then crece=1; break; fi
      sleep 0.1
    done
    [ $crece = 1 ] || fallo "$nombre: la tecla mantenida no se repite"
    for _ in 1 2 3 4 5; do
      captura "$TECLADO" "$TRABAJO/ahora.png"
      read -r x y w h _ <<<"$(diferencia "$TRABAJO/teclado.png" "$TRABAJO/ahora.png") - - - -"
      [ "$x" != - ] && sobre_celda "$x" "$y" "$w" "$h" "$cx" "$cy" "$cw" "$ch" ||
        fallo "$nombre: la marca no sigue en la tecla mientras se mantiene pulsada"
      sleep 0.1
    done
    primero=0
  fi
  xdotool keyup "$codigo"
  esperar "$TECLADO" "$TRABAJO/teclado.png" igual
  esperar "$DEDOS" "$TRABAJO/dedos.png" igual
done

# Shift held alone: the shifted captions, no key mark (the captions stay visible on the
# cells); released: everything as before.
xdotool keydown 50
esperar "$TECLADO" "$TRABAJO/teclado.png" cambio >/dev/null
[ "$(colores "$TRABAJO/ahora.png" 47 55 21 18 | wc -l)" -gt 1 ] || fallo "Mayús: la tecla q no muestra su rótulo"
cp "$TRABAJO/ahora.png" "$TRABAJO/mayus.png"
convert "$TRABAJO/teclado.png" -crop 21x18+47+55 +repage "$TRABAJO/q.png"
convert "$TRABAJO/mayus.png" -crop 21x18+47+55 +repage "$TRABAJO/Q.png"
[ -n "$(diferencia "$TRABAJO/q.png" "$TRABAJO/Q.png")" ] || fallo "Mayús: el rótulo de la q no cambia a Q"
xdotool keyup 50
esperar "$TECLADO" "$TRABAJO/teclado.png" igual
esperar "$DEDOS" "$TRABAJO/dedos.png" igual

# The acute dead key: the finger mark shows up at its last place, the key mark is empty.
xdotool keydown 48
esperar "$DEDOS" "$TRABAJO/dedos.png" cambio >/dev/null
captura "$TECLADO" "$TRABAJO/ahora.png"
[ -z "$(diferencia "$TRABAJO/teclado.png" "$TRABAJO/ahora.png")" ] || fallo "la tecla muerta deja una marca en el teclado"
xdotool keyup 48
esperar "$DEDOS" "$TRABAJO/dedos.png" igual
echo "e2e guia: 1 passed, 0 failed"
