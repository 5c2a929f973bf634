#!/bin/sh
# Builds Pellisto with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize
# (or $SANITIZE_BUILD_DIR) and runs every test headless under them. Any report from the
# program's own code fails the test that caused it; the few reports from inside Qt WebEngine
# that are not ours are suppressed by tests/sanitizers/ (each line says why). They run on
# Debian's Qt, the one the program is compiled against, so that both engines are tested
# (scripts/test.sh runs them on the current one).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR="${SANITIZE_BUILD_DIR:-build-sanitize}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPELLISTO_SANITIZE=ON -DPELLISTO_BUILD_BENCHMARKS=OFF -DPELLISTO_QT_RUNTIME=
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
here="$(pwd)"
ASAN_OPTIONS="$(sed -e '/^#/d' -e '/^$/d' tests/sanitizers/asan.options | tr '\n' ':')"
LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 "$@"
