#!/usr/bin/env bash
# Installs into a temporary prefix and checks the desktop files, the manual pages and
# the command line; builds the Debian package and checks its control data, its file
# list and lintian's verdict (no error, no warning).
# Usage: instalacion.sh <build folder>
set -euo pipefail
BUILD="$(realpath "$1")"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
fallo() { echo "FALLO: $*" >&2; exit 1; }
# A build without libpulse has no sound module (PULSARO_SIN_SONIDO=1, from CTest).
SONIDO=lib/pulsaro/modulos/pulsaro-sonido.so
[ -n "${PULSARO_SIN_SONIDO:-}" ] && SONIDO=""

cmake --install "$BUILD" --prefix "$TMP/usr" >/dev/null
for f in bin/pulsaro bin/pulsaro-datos $SONIDO lib/pulsaro/modulos/pulsaro-grafico.so share/applications/pulsaro.desktop share/metainfo/pulsaro.metainfo.xml \
         share/icons/hicolor/scalable/apps/pulsaro.svg share/pulsaro/pulsaro.rcc; do
  [ -e "$TMP/usr/$f" ] || fallo "no se instala $f"
done
[ -x "$TMP/usr/bin/pulsaro" ] || fallo "pulsaro no es ejecutable"
desktop-file-validate "$TMP/usr/share/applications/pulsaro.desktop" || fallo "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$TMP/usr/share/metainfo/pulsaro.metainfo.xml" >"$TMP/as.log" 2>&1 \
  || { cat "$TMP/as.log"; fallo "appstreamcli validate"; }
grep -q '^Categories=Education;' "$TMP/usr/share/applications/pulsaro.desktop" || fallo "categoría"
n=$(grep -c '<screenshot' "$TMP/usr/share/metainfo/pulsaro.metainfo.xml" || true)
[ "$n" -ge 2 ] || fallo "los datos AppStream no traen capturas"
grep -o '<image[^>]*>[^<]*' "$TMP/usr/share/metainfo/pulsaro.metainfo.xml" | grep -qv '>https://' \
  && fallo "una captura sin dirección https"

# Manual pages, in Spanish, compressed; each one reads without warnings.
for pagina in pulsaro pulsaro-datos; do
  f="$TMP/usr/share/man/man1/$pagina.1.gz"
  [ -f "$f" ] || fallo "no se instala la página de manual de $pagina"
  gzip -t "$f" || fallo "$pagina.1.gz no es gzip"
  zcat "$f" | grep -q '^\.SH DESCRIPCIÓN' || fallo "la página de $pagina no está en castellano"
  avisos=$(LC_ALL=es_ES.UTF-8 MANWIDTH=80 man --warnings -l "$f" 2>&1 >/dev/null) || fallo "man $pagina"
  [ -z "$avisos" ] || fallo "avisos de man en $pagina: $avisos"
done

# The command line: --version, --help, and anything else refused with status 2; none
# of them needs a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TMP/usr/bin/pulsaro" --version) || fallo "pulsaro --version"
[[ "$version" == "Tavelko Pulsaro "[0-9]* ]] || fallo "pulsaro --version dice «$version»"
env -u DISPLAY -u WAYLAND_DISPLAY "$TMP/usr/bin/pulsaro" --help | grep -q '^Uso: pulsaro' || fallo "pulsaro --help"
set +e
error=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TMP/usr/bin/pulsaro" --no-existe 2>&1 >/dev/null)
estado=$?
set -e
[ "$estado" = 2 ] || fallo "una opción desconocida termina con $estado, no con 2"
[[ "$error" == *"opción no reconocida"* ]] || fallo "mensaje de la opción desconocida: $error"

(cd "$TMP" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$TMP/paquete" >/dev/null) || fallo "cpack"
deb=$(ls "$TMP"/paquete/pulsaro_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fallo "no se creó el paquete .deb"
control=$(dpkg-deb -f "$deb")
echo "$control" | grep -q '^Package: pulsaro$' || fallo "nombre del paquete"
for dep in libqt6widgets6 ${SONIDO:+libpulse0} libsqlite3-0 libsodium23 qt6-qpa-plugins; do
  echo "$control" | grep '^Depends:' | grep -q "$dep" || fallo "falta la dependencia $dep"
done
echo "$control" | grep '^Depends:' | grep -q 'xdg-utils' || fallo "falta la dependencia xdg-utils"
echo "$control" | grep '^Recommends:' | grep -q xchm || fallo "falta recomendar xchm"
lista=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pulsaro ./usr/bin/pulsaro-datos ${SONIDO:+./usr/$SONIDO} ./usr/lib/pulsaro/modulos/pulsaro-grafico.so \
         ./usr/share/applications/pulsaro.desktop ./usr/share/pulsaro/pulsaro.rcc \
         ./usr/share/metainfo/pulsaro.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/pulsaro.svg \
         ./usr/share/man/man1/pulsaro.1.gz ./usr/share/man/man1/pulsaro-datos.1.gz \
         ./usr/share/doc/pulsaro/copyright ./usr/share/doc/pulsaro/changelog.gz; do
  echo "$lista" | grep -q " $f\$" || fallo "el paquete no lleva $f"
done
# Debian's own check of the package: nothing at the error or warning level.
lintian --tag-display-limit 0 --fail-on error,warning "$deb" >"$TMP/lintian.log" 2>&1 \
  || { cat "$TMP/lintian.log"; fallo "lintian"; }
grep -E '^[EW]: ' "$TMP/lintian.log" && fallo "lintian"
# Built with Debian's hardening flags: not even lintian's notes about them.
lintian -I --tag-display-limit 0 "$deb" 2>&1 | grep -E 'hardening-no-(bindnow|fortify-functions|relro)' &&
  fallo "lintian: sin las opciones de endurecimiento de Debian"
# Each dependency once.
[ -z "$(echo "$control" | sed -n 's/^Depends: //p' | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)" ] ||
  fallo "una dependencia aparece dos veces: $(echo "$control" | grep '^Depends:')"
echo "instalacion: 1 passed, 0 failed"
