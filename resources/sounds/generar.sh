#!/bin/sh
# Makes the 28 keystroke sounds of Pulsaro in the folder of this script:
#   A.wav ... Z.wav  the Spanish name of each letter, spoken by espeak-ng (voice "es"),
#                    cut free of silence, PCM mono 22,050 Hz 8-bit unsigned, 0.14 s to 0.90 s;
#   NX.wav           "eñe" the same way, stretched or padded to 0.43 s;
#   CLIC.wav         a short synthesized key click, PCM mono 22,050 Hz 16-bit, 0.27 s;
# and the 61 further names the talking drill says ("Dictar la siguiente tecla": digits,
# "espacio", "mayúscula", the accented vowels, the punctuation), spoken the same way but
# kept small: PCM mono 11,025 Hz 8-bit unsigned, at most 1.10 s.
# Needs espeak-ng and sox. The output depends only on those two programs: sox runs in its
# repeatable mode (-R) and without dither (-D), so running the script again rewrites the
# same bytes, and a file is replaced only once its new version is complete.
# Usage: sh resources/sounds/generar.sh
set -eu

carpeta=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

for programa in espeak-ng sox soxi; do
  command -v "$programa" >/dev/null 2>&1 || { echo "generar.sh: falta $programa" >&2; exit 1; }
done

LC_ALL=C.UTF-8
export LC_ALL

MINIMO=0.14
MAXIMO=0.90

# letra(nombre, texto, duracion exacta o vacio)
letra() {
  nombre=$1 texto=$2 exacta=${3:-}
  espeak-ng -v es -s 150 -w "$tmp/voz.wav" "$texto"
  # Cut the silence at both ends (the front once, then the reversed tail), level to -1 dB.
  sox -R -D -V1 "$tmp/voz.wav" "$tmp/recortada.wav" \
      silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse norm -1
  dur=$(soxi -D "$tmp/recortada.wav")
  efectos=""
  if [ -n "$exacta" ]; then
    # Stretch to the exact length (tempo keeps the pitch).
    factor=$(awk -v d="$dur" -v o="$exacta" 'BEGIN { printf "%.6f", d / o }')
    efectos="tempo -s $factor pad 0 0.05 trim 0 $exacta"
  elif awk -v d="$dur" -v m="$MAXIMO" 'BEGIN { exit !(d > m) }'; then
    factor=$(awk -v d="$dur" -v m="$MAXIMO" 'BEGIN { printf "%.6f", d / (m - 0.04) }')
    efectos="tempo -s $factor"
  elif awk -v d="$dur" -v m="$MINIMO" 'BEGIN { exit !(d < m) }'; then
    efectos="pad 0 $(awk -v d="$dur" -v m="$MINIMO" 'BEGIN { printf "%.3f", m - d + 0.01 }')"
  fi
  # shellcheck disable=SC2086
  sox -R -D -V1 "$tmp/recortada.wav" -r 22050 -c 1 -b 8 -e unsigned-integer \
      "$tmp/$nombre.wav" $efectos fade t 0.005 0 0.01
  mv -f "$tmp/$nombre.wav" "$carpeta/$nombre.wav"
}

letra A "a"
letra B "be"
letra C "ce"
letra D "de"
letra E "e"
letra F "efe"
letra G "ge"
letra H "hache"
letra I "i"
letra J "jota"
letra K "ka"
letra L "ele"
letra M "eme"
letra N "ene"
letra O "o"
letra P "pe"
letra Q "cu"
letra R "erre"
letra S "ese"
letra T "te"
letra U "u"
letra V "uve"
letra W "uve doble"
letra X "equis"
letra Y "ye"
letra Z "zeta"
letra NX "eñe" 0.43

# nombre(archivo, texto): a name of the talking drill, small.
NOMBRE_MAXIMO=1.10
nombre() {
  archivo=$1 texto=$2
  espeak-ng -v es -s 165 -w "$tmp/voz.wav" "$texto"
  sox -R -D -V1 "$tmp/voz.wav" "$tmp/recortada.wav" \
      silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse norm -1
  dur=$(soxi -D "$tmp/recortada.wav")
  efectos=""
  if awk -v d="$dur" -v m="$NOMBRE_MAXIMO" 'BEGIN { exit !(d > m) }'; then
    factor=$(awk -v d="$dur" -v m="$NOMBRE_MAXIMO" 'BEGIN { printf "%.6f", d / (m - 0.04) }')
    efectos="tempo -s $factor"
  fi
  # shellcheck disable=SC2086
  sox -R -D -V1 "$tmp/recortada.wav" -r 11025 -c 1 -b 8 -e unsigned-integer \
      "$tmp/$archivo.wav" $efectos fade t 0.005 0 0.01
  mv -f "$tmp/$archivo.wav" "$carpeta/$archivo.wav"
}

nombre ESPACIO "espacio"
nombre MAYUSCULA "mayúscula"
nombre CERO "cero"
nombre UNO "uno"
nombre DOS "dos"
nombre TRES "tres"
nombre CUATRO "cuatro"
nombre CINCO "cinco"
nombre SEIS "seis"
nombre SIETE "siete"
nombre OCHO "ocho"
nombre NUEVE "nueve"
nombre A_TILDE "a con tilde"
nombre E_TILDE "e con tilde"
nombre I_TILDE "i con tilde"
nombre O_TILDE "o con tilde"
nombre U_TILDE "u con tilde"
nombre U_DIERESIS "u con diéresis"
nombre CE_CEDILLA "ce cedilla"
nombre ACENTO_AGUDO "acento agudo"
nombre ACENTO_GRAVE "acento grave"
nombre CIRCUNFLEJO "circunflejo"
nombre DIERESIS "diéresis"
nombre COMA "coma"
nombre PUNTO "punto"
nombre PUNTO_Y_COMA "punto y coma"
nombre DOS_PUNTOS "dos puntos"
nombre GUION "guion"
nombre GUION_BAJO "guion bajo"
nombre ABRE_PARENTESIS "abre paréntesis"
nombre CIERRA_PARENTESIS "cierra paréntesis"
nombre BARRA "barra"
nombre IGUAL "igual"
nombre MAS "más"
nombre ASTERISCO "asterisco"
nombre Y_COMERCIAL "i comercial"
nombre POR_CIENTO "por ciento"
nombre DOLAR "dólar"
nombre ABRE_EXCLAMACION "abre exclamación"
nombre CIERRA_EXCLAMACION "cierra exclamación"
nombre ABRE_INTERROGACION "abre interrogación"
nombre CIERRA_INTERROGACION "cierra interrogación"
nombre COMILLAS "comillas"
nombre APOSTROFO "apóstrofo"
nombre PUNTO_MEDIO "punto medio"
nombre ORDINAL_FEMENINO "ordinal femenino"
nombre ORDINAL_MASCULINO "ordinal masculino"
nombre MENOR_QUE "menor que"
nombre MAYOR_QUE "mayor que"
nombre ALMOHADILLA "almohadilla"
nombre ARROBA "arroba"
nombre ABRE_CORCHETE "abre corchete"
nombre CIERRA_CORCHETE "cierra corchete"
nombre ABRE_LLAVE "abre llave"
nombre CIERRA_LLAVE "cierra llave"
nombre BARRA_INVERTIDA "barra invertida"
nombre BARRA_VERTICAL "barra vertical"
nombre VIRGULILLA "virgulilla"
nombre EURO "euro"
nombre TABULADOR "tabulador"
nombre NEGACION "signo de negación"

# The click: a 12 ms burst of band-passed noise that dies away, then silence to 0.27 s.
sox -R -D -V1 -n -r 22050 -c 1 -b 16 -e signed-integer "$tmp/CLIC.wav" \
    synth 0.012 whitenoise band 3200 1500 fade p 0 0.012 0.011 norm -3 pad 0 0.258
mv -f "$tmp/CLIC.wav" "$carpeta/CLIC.wav"

echo "generar.sh: 28 sonidos y 61 nombres en $carpeta"
