#!/usr/bin/env bash
# The real program killed (kill -9) at random moments while it saves: a learner is
# created, lesson 1's drill typed and finished, the progress saved, and the sound
# mode changed over and over, each a group of writes; the kill lands anywhere in that
# (at random, from a fixed seed: PULSARO_SEMILLA).
# After every kill the store must hold each group whole or not at all, every learner
# whose creation the program had shown done must log in, and the program must start.
#   matar.sh <pulsaro> <comprobar_almacen> <ejercicio_e2e> [kills]
source "$(dirname "$0")/comun.sh"
COMPROBAR="$(realpath "${2:?comprobar_almacen}")"
EJERCICIO="$(realpath "${3:?ejercicio_e2e}")"
MATAR="${4:-12}"
SEMILLA="${PULSARO_SEMILLA:-20261216}"
RANDOM=$SEMILLA

iniciar_x
drill="$("$EJERCICIO" 1)"

# The drill's key codes, typed fast (the program queues them): lesson 1 ends within a second or two.
codigos=()
for ((j = 0; j < ${#drill}; j++)); do
  # shellcheck disable=SC2207
  codigos+=($(codigos_de "${drill:j:1}"))
done

# A window's map state (IsViewable, IsUnMapped), or nothing when it cannot be asked.
estado() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }

# Each typist in a process group of its own, so that the kill stops its xdotool too:
# a key left over would go to the next round's login window.
set -m
hechos=0 antes=0 creados=0 entradas=0
for ((i = 1; i <= MATAR; i++)); do
  iniciar_pulsaro
  # Keys go to each window itself (XSendEvent): typed on the desktop's keyboard they
  # would follow the X focus, which the windows pass around while the program starts.
  login=$(ventana "Inicio de Sesión")
  principal=$(ventana "Tavelko Pulsaro")
  nombre="k$i"
  (
    # shellcheck disable=SC2046
    xdotool key --window "$login" --delay 8 $(for ((j = 0; j < ${#nombre}; j++)); do codigos_de "${nombre:j:1}"; done) \
      23 54 46 38 55 26 alt+57 # Tab, "clave", Alt+N ("&Nuevo usuario")
    # The learner made, the welcome text is in front: "c" opens the drill.
    while [ "$(estado "$login")" = IsViewable ]; do sleep 0.05; done
    xdotool key --window "$principal" 54
    for ((desde = 0; desde < ${#codigos[@]}; desde += 100)); do
      xdotool key --window "$principal" --delay 2 "${codigos[@]:desde:100}"
    done
    xdotool key --window "$principal" 65 # the key after the last one ends the drill: its record
    for _ in $(seq 1 40); do
      final=$(xdotool search --onlyvisible --name '^Lección finalizada$' 2>/dev/null | head -n 1) && [ -n "$final" ] && break
      sleep 0.05
    done
    # Past the window's first 600 ms, in which keys press no button.
    [ -n "$final" ] && sleep 0.7 && xdotool key --window "$final" alt+39 # "&Siguiente lección >>": the progress
    for _ in $(seq 1 60); do xdotool key --window "$principal" alt+39 Return; done # "Sonido Letra": the preferences
  ) >/dev/null 2>&1 &
  teclista=$!
  # The kill comes after a random time, 0 to 5 s from the first key.
  segundos=$((RANDOM % 5)) milesimas=$((RANDOM % 1000))
  espera=$(printf '%d.%03d' $segundos $milesimas)
  sleep "$espera"
  # Whether the program had shown the learner created: the login window gone. A
  # failed query counts as not shown.
  visto=no
  [ "$(estado "$login")" = IsUnMapped ] && visto=si
  kill -9 "$PID_P" 2>/dev/null || true
  wait "$PID_P" 2>/dev/null || true
  PID_P=""
  kill -- -"$teclista" 2>/dev/null || true
  wait "$teclista" 2>/dev/null || true
  if [ "$visto" = si ]; then
    antes=$((antes + 1))
    creados=$((creados + 1))
    salida=$("$COMPROBAR" "$creados" "$nombre" clave 2>&1) || fallo "tras la muerte $i ($espera s): $salida"
    case "$salida" in *" entra;"*) entradas=$((entradas + 1)) ;; esac
  else
    salida=$("$COMPROBAR" "$creados" 2>&1) || fallo "tras la muerte $i ($espera s): $salida"
  fi
  # A creation the program had not shown done yet may have landed all the same.
  creados=$(sed -n 's/.*\b\([0-9][0-9]*\) alumnos,.*/\1/p' <<<"$salida")
  [ "$(sqlite3 -readonly "$BD" 'PRAGMA integrity_check')" = ok ] || fallo "almacén dañado tras la muerte $i"
  hechos=$((hechos + 1))
  echo "muerte $i a los $espera s: $salida"
done
echo "RESUMEN: $hechos muertes; $antes con el alumno ya dado por creado, de ellos $entradas entran con lo tecleado; ningún grupo a medias ni perdido"
