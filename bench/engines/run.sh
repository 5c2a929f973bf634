#!/bin/sh
# The two engines side by side in one run: Pellisto's build on the current Qt (its RUNPATH)
# and the same build on Debian's Qt 6.4 (LD_LIBRARY_PATH, searched before the RUNPATH):
# start-up (bench/startup, once per engine), memory per window of a different site and idle
# CPU beside the minimal engine program and Debian's Chromium (bench/memory/sites.py), and
# the load of a heavy local page (bench/pageload). Needs xdotool, openbox and chromium.
#
#   bench/engines/run.sh BUILD_BIN_DIR [ROUNDS]
set -eu
here="$(dirname "$0")/.."
bin="$1"
rounds="${2:-3}"
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
for engine in current debian; do
    if [ "$engine" = debian ]; then export LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu; else unset LD_LIBRARY_PATH; fi
    echo "== start-up on: $("$bin/pellisto" --version | grep WebEngine)"
    xvfb "$here/startup/run.py" "$bin" "$((rounds * 3))"
done
unset LD_LIBRARY_PATH
echo "== memory per window of a different site, idle CPU"
xvfb "$here/memory/sites.py" "$bin" "$rounds"
echo "== a heavy local page"
xvfb "$here/pageload/run.py" "$bin" "$rounds"
