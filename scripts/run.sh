#!/bin/sh
# Installs what is missing, builds, and starts Pellisto (under Xvfb without a display).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Pellisto under xvfb-run (a virtual X server)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "${BUILD_DIR:-build}/bin/pellisto"
fi
exec "${BUILD_DIR:-build}/bin/pellisto"
