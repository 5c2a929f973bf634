#!/bin/sh
# Installs what is missing, builds, and starts Pellisto (under Xvfb without a display).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
program="${BUILD_DIR:-build}/bin/pellisto"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Pellisto under xvfb-run (a virtual X server), with openbox"
    echo "as its window manager so that windows can be maximised."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'openbox & exec "$0"' "$program"
fi
exec "$program"
