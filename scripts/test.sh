#!/bin/sh
# Installs what is missing, builds, and runs every test headless with CTest, on the Qt the
# build runs on (the current Qt runtime; scripts/test-sanitizers.sh runs them on Debian's).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
echo "Testing on:"
bin/pellisto --version
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 "$@"
