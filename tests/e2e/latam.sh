#!/usr/bin/env bash
# The Latin American keyboard on the real X server (setxkbmap latam): a learner created
# on that desktop starts with it (stored as "teclado"), and types lesson 13's drill
# with the accent dead key right of P (key code 34) then the vowel, every keystroke
# judged right; the next-key guide outlines the c, then for ó that accent key and,
# once it is down, the o; the attempt in the history records the layout.
DISTRIBUCION=latam
MUERTA_AGUDA=34
source "$(dirname "$0")/comun.sh"
EJERCICIO="$(realpath "${2:?ruta del programa ejercicio_e2e}")"

valor_texto() {
  sql "WITH RECURSIVE c(id, ruta) AS (
         SELECT id, nombre_min FROM clave WHERE padre = 0
         UNION ALL SELECT k.id, c.ruta || '\\' || k.nombre_min FROM clave k JOIN c ON k.padre = c.id)
       SELECT rtrim(CAST(datos AS TEXT), char(0)) FROM valor v JOIN c ON v.clave = c.id
       WHERE c.ruta = '$1' AND v.nombre_min = '$2';"
}

drill="$("$EJERCICIO" 13)"
[[ "${drill:0:7}" == "Camión " ]] || fallo "la lección 13 ya no empieza por «Camión»"
largo=${#drill}

iniciar_x
setxkbmap -query | grep -q '^layout: *latam$' || fallo "el servidor X no tiene la distribución latam"
iniciar_pulsaro
crear_alumno "alumno" "clave"
parar_pulsaro
clave='software\tavelko\pulsaro\alumno'
[ "$(valor_texto "$clave" teclado)" = latam ] || fallo "el alumno nuevo no empieza con el teclado latinoamericano: «$(valor_texto "$clave" teclado)»"
poner_entero "$clave" leccion 13
poner_entero "$clave" 'guia siguiente' 1
iniciar_pulsaro
entrar_alumno "alumno" "clave"
TECLADO=$(ventana "Teclado virtual")

teclear "c"
esperar_contorno 124 98 24 21 "la c"
teclear "Cami"
esperar_contorno 317 53 23 22 "la tecla del acento, a la derecha de la P"
tecla 34
esperar_contorno 261 53 25 22 "la o tras la tecla muerta"
teclear "o"
teclear "${drill:5}"
# The keystroke after the last character ends the drill.
teclear " "
esperar_final

ruta="$clave\\leccion13"
[ "$(valor_entero "$ruta" errores)" = 0 ] || fallo "errores de la lección 13: $(valor_entero "$ruta" errores)"
[ "$(valor_entero "$ruta" aciertos)" = "$largo" ] || fallo "aciertos de la lección 13: $(valor_entero "$ruta" aciertos), no $largo"
[ "$(sql "SELECT teclado FROM intento ORDER BY id DESC LIMIT 1")" = latam ] || fallo "el intento no guarda el teclado"
echo "e2e latam: 1 passed, 0 failed"
