#!/usr/bin/env python3
"""Whole-program start-up timing of Pellisto against minimal Qt programs.

(a) process start -> splash window shown (first exposed), against a minimal Qt Widgets
    program (a main window with a menu bar) from its start to its window shown; beside it,
    for both, start -> the event loop back after that first expose (the first frame drawn:
    both programs measure their text then);
(b) splash closed -> start page loaded, against a minimal Qt WebEngine program (one
    window, one view, the same page) from its start to that page loaded.

Pellisto runs twice a round: on its lasting profile (cookies, storage and cache on disk, in
folders of the run's own, as at a first start), and on a profile kept in memory, as it
falls back to when the profile's folder cannot be used (a file stands in its place), which
is how every start went before the profile was kept.

The start page is served by a loopback server; its onload requests /loaded, and the
moment that request arrives is "page loaded". Runs are interleaved, after one warm-up
round; medians and ratios are printed. Needs a display: run it under xvfb-run.

usage: bench/startup/run.py BUILD_BIN_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (command_line, read_marks, own_folders, program_environment, serve_page, stop,  # noqa: E402
                           write_start_page_file)

PAGE = b"""<!DOCTYPE html><html><head><title>Start page</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>Start page</h1><p>Loaded.</p></body></html>"""


def run_pellisto(bindir, server, env, lasting=True):
    server.drain()
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, server.url("/start.html"))
        data, cache = os.path.join(drives, "xdg-data"), os.path.join(drives, "xdg-cache")
        if not lasting:
            os.makedirs(os.path.join(data, "pellisto"))
            with open(os.path.join(data, "pellisto", "engine"), "w") as blocker:
                blocker.write("not a folder")
        penv = dict(env, **own_folders(drives), PELLISTO_TRACE_STARTUP="1",
                    XDG_DATA_HOME=data, XDG_CACHE_HOME=cache)
        started = time.time_ns()
        proc = subprocess.Popen([os.path.join(bindir, "pellisto")], env=penv,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            marks = read_marks(proc, ["splash-shown", "splash-painted", "splash-closed"], time.time() + 30)
            loaded = server.wait_loaded(30)
            return ((marks["splash-shown"] - started) / 1e6,
                    (marks["splash-painted"] - started) / 1e6,
                    (loaded - marks["splash-closed"]) / 1e6)
        finally:
            stop(proc)


def run_minimal_widgets(bindir, env):
    started = time.time_ns()
    proc = subprocess.Popen([os.path.join(bindir, "bench_minimal_widgets")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        marks = read_marks(proc, ["shown", "painted"], time.time() + 30)
        return (marks["shown"] - started) / 1e6, (marks["painted"] - started) / 1e6
    finally:
        stop(proc)


def run_minimal_webengine(bindir, server, env):
    server.drain()
    started = time.time_ns()
    proc = subprocess.Popen([os.path.join(bindir, "bench_minimal_webengine"),
                             server.url("/start.html")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return (server.wait_loaded(30) - started) / 1e6
    finally:
        stop(proc)


def main():
    bindir, runs = command_line(__doc__, 7)
    env = program_environment()
    server = serve_page(PAGE)

    splash, widgets, splash_drawn, widgets_drawn, first_page, engine = [], [], [], [], [], []
    in_memory = []
    for i in range(runs + 1):  # round 0 is the warm-up
        a, ad, b = run_pellisto(bindir, server, env)
        _, _, bm = run_pellisto(bindir, server, env, lasting=False)
        w, wd = run_minimal_widgets(bindir, env)
        e = run_minimal_webengine(bindir, server, env)
        print("round %d%s: splash shown %.0f ms (drawn %.0f) | minimal widgets %.0f ms (drawn %.0f) | "
              "first page after splash %.0f ms (profile in memory %.0f) | minimal engine %.0f ms"
              % (i, " (warm-up)" if i == 0 else "", a, ad, w, wd, b, bm, e), flush=True)
        if i:
            splash.append(a); widgets.append(w); first_page.append(b); engine.append(e)
            in_memory.append(bm)
            splash_drawn.append(ad); widgets_drawn.append(wd)
    server.shutdown()

    ma, mw = statistics.median(splash), statistics.median(widgets)
    mb, me = statistics.median(first_page), statistics.median(engine)
    print("\nmedians over %d runs" % runs)
    print("(a) start -> splash shown: pellisto %.0f ms, minimal Qt Widgets %.0f ms, ratio %.2f (target <= 1.05)"
          % (ma, mw, ma / mw))
    mad, mwd = statistics.median(splash_drawn), statistics.median(widgets_drawn)
    print("    start -> first frame drawn: pellisto %.0f ms, minimal Qt Widgets %.0f ms, ratio %.2f"
          % (mad, mwd, mad / mwd))
    print("(b) splash closed -> start page loaded: pellisto %.0f ms, minimal Qt WebEngine start -> page %.0f ms, "
          "ratio %.2f (target <= 0.25)" % (mb, me, mb / me))
    mm = statistics.median(in_memory)
    print("    the same on a profile kept in memory: %.0f ms; the lasting profile costs %+.0f ms"
          % (mm, mb - mm))


if __name__ == "__main__":
    main()
