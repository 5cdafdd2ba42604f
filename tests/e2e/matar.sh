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

# No auto-repeat: on a loaded machine xdotool may be held up between a press and its
# release, and a repeated letter would change the name or the password typed.
iniciar_x -r
drill="$("$EJERCICIO" 1)"

# The drill's key codes, typed fast (the program queues them): lesson 1 ends within a second or two.
codigos=()
for ((j = 0; j < ${#drill}; j++)); do
  # shellcheck disable=SC2207
  codigos+=($(codigos_de "${drill:j:1}"))
done

# Each typist in a process group of its own, so that the kill stops its xdotool too:
# a key left over would go to the next round's login window.
set -m
hechos=0 antes=0
for ((i = 1; i <= MATAR; i++)); do
  iniciar_pulsaro
  nombre="k$i"
  (
    teclear "$nombre" && tecla 23 && teclear "clave" && tecla alt+57
    sleep 0.4 # the password hash, then the main window has the keyboard
    tecla 54  # "c": the drill
    for ((desde = 0; desde < ${#codigos[@]}; desde += 100)); do
      xdotool key --delay 2 "${codigos[@]:desde:100}"
    done
    tecla 65 # the key after the last one ends the drill: its record
    sleep 0.3
    tecla alt+39 # "&Siguiente lección >>": the progress
    for _ in $(seq 1 60); do tecla alt+s Return; done # "Sonido Letra": the preferences
  ) >/dev/null 2>&1 &
  teclista=$!
  # The kill comes after a random time, 0 to 5 s from the first key.
  espera=$(printf '%d.%03d' $((RANDOM % 5)) $((RANDOM % 1000)))
  sleep "$espera"
  # Whether the program had shown the learner created (the login window gone).
  visto=si
  xdotool search --onlyvisible --name '^Inicio de Sesión$' >/dev/null 2>&1 && visto=no
  kill -9 "$PID_P" 2>/dev/null || true
  wait "$PID_P" 2>/dev/null || true
  PID_P=""
  kill -- -"$teclista" 2>/dev/null || true
  wait "$teclista" 2>/dev/null || true
  if [ "$visto" = si ]; then
    antes=$((antes + 1))
    salida=$("$COMPROBAR" "$nombre" clave 2>&1) || fallo "tras la muerte $i ($espera s): $salida"
  else
    salida=$("$COMPROBAR" 2>&1) || fallo "tras la muerte $i ($espera s): $salida"
  fi
  [ "$(sqlite3 -readonly "$BD" 'PRAGMA integrity_check')" = ok ] || fallo "almacén dañado tras la muerte $i"
  hechos=$((hechos + 1))
  echo "muerte $i a los $espera s: $salida"
done
echo "RESUMEN: $hechos muertes, $antes con el alumno ya creado a la vista; ningún grupo a medias ni perdido"
