#!/bin/sh
# Installs the Debian 12 packages Pellisto needs to build, run and test, where missing.
set -eu

PACKAGES="
cmake ninja-build g++ pkg-config git
qt6-base-dev qt6-svg-dev qt6-declarative-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-pdf-dev libqt6webenginecore6-bin
libgl-dev libxcb-xkb-dev libxkbcommon-dev libbenchmark-dev
xvfb xauth x11-utils openbox desktop-file-utils fonts-dejavu-core python3
poppler-utils openssl libnss3-tools hunspell-en-us
dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
qt6-speech-dev qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng pulseaudio
appstream qt6-wayland
libqt6sql6-sqlite
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
