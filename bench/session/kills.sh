#!/bin/sh
# The long run of the kill test: the program killed (SIGKILL) KILLS times (default 50) at
# random moments while three windows walk from page to page, each next start checked to
# bring every window back no older than what it showed two seconds before the kill
# (the suite's run allows the machine to stall the program a while longer).
#
# usage: bench/session/kills.sh BUILD_BIN_DIR [KILLS]
set -eu
bin="$1"
# QtTest stops a test function after 5 minutes unless told otherwise: 50 kills take longer.
PELLISTO_TEST_KILLS="${2:-50}" PELLISTO_TEST_STALL_MS=0 QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=3600000 \
    exec "$bin/tst_program" windowsComeBackAfterEachKill
