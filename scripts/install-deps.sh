#!/bin/sh
# Installs the Debian 12 packages Pellisto needs to build, run and test, where missing, and
# the current Qt runtime the built program runs on (scripts/install-qt-runtime.sh).
set -eu
cd "$(dirname "$0")/.."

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
python3-pip unzip xz-utils
"""
# What the Qt runtime of scripts/install-qt-runtime.sh links (its libraries, the plugins the
# program loads and QtWebEngineProcess, as ldd lists them), apart from what Qt brings itself;
# and PipeWire's library, which Qt Multimedia (under Qt's text-to-speech) looks for as it loads
# and, missing, says so on every start.
RUNTIME_PACKAGES="
libasound2 libatk1.0-0 libbrotli1 libcairo-gobject2 libcairo2 libcups2 libdbus-1-3 libdrm2
libegl1 libexpat1 libfontconfig1 libfreetype6 libgbm1 libgdk-pixbuf-2.0-0 libgl1 libglib2.0-0
libgssapi-krb5-2 libgtk-3-0 libharfbuzz0b libnspr4 libnss3 libpango-1.0-0 libpangocairo-1.0-0
libspeechd2 libudev1 libwayland-client0 libwayland-cursor0 libwayland-egl1 libwayland-server0
libx11-6 libx11-xcb1 libxcb-cursor0 libxcb-dri3-0 libxcb-glx0 libxcb-icccm4 libxcb-image0
libxcb-keysyms1 libxcb-randr0 libxcb-render-util0 libxcb-render0 libxcb-shape0 libxcb-shm0
libxcb-sync1 libxcb-util1 libxcb-xfixes0 libxcb-xkb1 libxcb1 libxcomposite1 libxdamage1
libxext6 libxfixes3 libxkbcommon-x11-0 libxkbcommon0 libxkbfile1 libxrandr2 libxtst6 libzstd1
zlib1g
libpipewire-0.3-0
"

missing=""
for p in $PACKAGES $RUNTIME_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi

scripts/install-qt-runtime.sh
