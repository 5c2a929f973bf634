#!/usr/bin/python3
"""What exposing web pages to assistive technology costs Pellisto, side by side in one run.

Each round starts the program four times on a desktop of its own (X server, window manager,
session bus; tests/program/desktopstack.py): page reading off (the user's
QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY=0) and on (the program's default), each without a
screen reader and with one listening (the accessibility bus's IsEnabled, as Orca sets it).
It measures (a) process start -> splash shown, (b) splash closed -> start page loaded, and
(c) the proportional memory (PSS) of the whole process tree once the page has loaded.
Medians over the rounds after a warm-up round.

usage: bench/accessibility/run.py BUILD_BIN_DIR [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "program"))
from desktopstack import DesktopStack  # noqa: E402
from pellistobench import pss_kib, read_marks, process_tree, serve_page, stop, write_start_page_file  # noqa: E402

PAGE = b"""<!DOCTYPE html><html lang="en"><head><title>Start page</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>Start page</h1><p>Loaded.</p>
<ul><li><a href="/a">One</a></li><li><a href="/b">Two</a></li></ul></body></html>"""


def run_once(program, server, screen_reader, reading):
    stack = DesktopStack(screen_reader=screen_reader)
    try:
        server.drain()
        drives = os.path.join(stack.folder, "drives")
        write_start_page_file(drives, server.url("/start.html"))
        env = dict(os.environ, PELLISTO_DRIVES=drives, PELLISTO_TRACE_STARTUP="1", QT_QPA_PLATFORM="xcb")
        env.pop("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", None)
        if not reading:
            env["QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"] = "0"
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        started = time.time_ns()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        try:
            marks = read_marks(proc, ["splash-shown", "splash-closed"], time.time() + 60)
            loaded = server.wait_loaded(60)
            memory = pss_kib(process_tree(proc.pid)) / 1024
            return ((marks["splash-shown"] - started) / 1e6, (loaded - marks["splash-closed"]) / 1e6, memory)
        finally:
            stop(proc)
    finally:
        stack.stop()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.join(os.path.abspath(sys.argv[1]), "pellisto")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = serve_page(PAGE)
    cases = [(False, False), (False, True), (True, False), (True, True)]
    results = {case: [] for case in cases}
    for index in range(rounds + 1):  # round 0 is the warm-up
        for case in cases:
            figures = run_once(program, server, *case)
            print("round %d%s, screen reader %s, page reading %s: splash %.0f ms, page %.0f ms, PSS %.1f MiB"
                  % (index, " (warm-up)" if index == 0 else "", "on " if case[0] else "off",
                     "on " if case[1] else "off", *figures), flush=True)
            if index:
                results[case].append(figures)
    server.shutdown()
    print("\nmedians over %d rounds" % rounds)
    for case in cases:
        columns = list(zip(*results[case]))
        print("screen reader %s, page reading %s: (a) splash %.0f ms, (b) page %.0f ms, (c) PSS %.1f MiB"
              % ("on " if case[0] else "off", "on " if case[1] else "off",
                 *(statistics.median(c) for c in columns)))


if __name__ == "__main__":
    main()
