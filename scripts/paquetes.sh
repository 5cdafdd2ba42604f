#!/usr/bin/env bash
# The one list of Debian packages Pulsaro needs to build, run and test, and the
# function that installs whichever of them are missing. Sourced by scripts/run,
# scripts/test and .ci/run.

PULSARO_PAQUETES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # the fuzz harnesses: clang with libFuzzer and the sanitizers' runtimes
  clang libclang-rt-14-dev
  # Qt 6 and the libraries the program links
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  qt6-translations-l10n qt6-qpa-plugins libgl-dev
  # the "Progreso" chart (Qt Charts needs Qt OpenGL's CMake files to be found)
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev
  libsqlite3-dev sqlite3 libsodium-dev libxkbcommon-dev libx11-data libxcb1-dev libx11-dev
  # the store on a school lab's server (libpq), and the throwaway servers of its tests
  libpq-dev postgresql postgresql-client
  # the Spanish word list of the practice of weak keys (read at build time)
  wspanish
  # the Spanish sentences of the timed test (the clean set; read at build time)
  fortunes-es
  # help document compiler and viewer
  fp-utils xchm
  # desktop under test: X server, Spanish layout, key sender, screenshots
  xvfb xauth x11-xkb-utils xdotool x11-apps imagemagick
  # the benchmark of key press → first screen update (XDamage, XTest)
  libxdamage-dev libxtst-dev
  # the screen reader's view of the windows (AT-SPI) in the end-to-end tests
  at-spi2-core python3-pyatspi dbus-daemon
  # the screen reader itself, with its speech server, followed through a drill
  orca speech-dispatcher python3-speechd
  # sound assets and their checks
  espeak-ng sox
  # the sound engine's output (libpulse), and a private sound server with a null sink that
  # the sound tests and benchmarks record from (pulseaudio, parec)
  libpulse-dev pulseaudio pulseaudio-utils
  # the same sound test on PipeWire's server, as most desktops have it
  pipewire pipewire-pulse wireplumber
  # desktop integration checks, the Debian package's check, and the desktop opener help needs
  desktop-file-utils appstream lintian xdg-utils
  # a Wayland session with XWayland, and Qt's Wayland platform to show the choice matters
  weston xwayland qt6-wayland
  # a real window manager for the close-box check and the window placement on four
  # screen sizes (xprop and xwininfo read the frames it draws)
  openbox wmctrl x11-utils
  # the printed cards and reports, read back as text in the tests
  poppler-utils
  # locales for the Spanish tests
  locales
)

pulsaro_instalar_paquetes() {
  local faltan=()
  local p
  for p in "${PULSARO_PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
  done
  if [ ${#faltan[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Instalando paquetes de Debian: ${faltan[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${faltan[@]}"
  fi
  # The Spanish locale is used by the tests and the compose tables.
  if ! locale -a 2>/dev/null | grep -qi '^es_ES.utf8$'; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo sed -i 's/^# *es_ES.UTF-8 UTF-8/es_ES.UTF-8 UTF-8/' /etc/locale.gen
    $sudo locale-gen >/dev/null
  fi
}
