#!/usr/bin/env bash
# Installs into a temporary prefix and checks the desktop files; builds the Debian
# package and checks its control data and file list.
# Usage: instalacion.sh <build folder>
set -euo pipefail
BUILD="$(realpath "$1")"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
fallo() { echo "FALLO: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$TMP/usr" >/dev/null
for f in bin/pulsaro bin/pulsaro-datos share/applications/pulsaro.desktop share/metainfo/pulsaro.metainfo.xml \
         share/icons/hicolor/scalable/apps/pulsaro.svg; do
  [ -e "$TMP/usr/$f" ] || fallo "no se instala $f"
done
[ -x "$TMP/usr/bin/pulsaro" ] || fallo "pulsaro no es ejecutable"
desktop-file-validate "$TMP/usr/share/applications/pulsaro.desktop" || fallo "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$TMP/usr/share/metainfo/pulsaro.metainfo.xml" >"$TMP/as.log" 2>&1 \
  || { cat "$TMP/as.log"; fallo "appstreamcli validate"; }
grep -q '^Categories=Education;' "$TMP/usr/share/applications/pulsaro.desktop" || fallo "categoría"

(cd "$TMP" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$TMP/paquete" >/dev/null) || fallo "cpack"
deb=$(ls "$TMP"/paquete/pulsaro_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fallo "no se creó el paquete .deb"
control=$(dpkg-deb -f "$deb")
echo "$control" | grep -q '^Package: pulsaro$' || fallo "nombre del paquete"
for dep in libqt6widgets6 libqt6multimedia6 libsqlite3-0 libsodium23 qt6-qpa-plugins; do
  echo "$control" | grep '^Depends:' | grep -q "$dep" || fallo "falta la dependencia $dep"
done
echo "$control" | grep '^Recommends:' | grep -q xchm || fallo "falta recomendar xchm"
lista=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pulsaro ./usr/bin/pulsaro-datos ./usr/share/applications/pulsaro.desktop \
         ./usr/share/metainfo/pulsaro.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/pulsaro.svg; do
  echo "$lista" | grep -q " $f\$" || fallo "el paquete no lleva $f"
done
echo "instalacion: 1 passed, 0 failed"
