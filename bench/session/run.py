#!/usr/bin/env python3
"""Restoring 20 windows against a fresh start: from the splash closed to the first page
loaded. The fresh start loads its start page in one window; the restoring start brings
back a session of 20 windows (left by a run that was killed) and loads the active one
first. Runs are interleaved after one warm-up round; medians and their ratio are
printed (target: restore <= 1.1 x fresh).

usage: bench/session/run.py BUILD_BIN_DIR [RUNS]
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (command_line, read_marks, own_folders, program_environment, serve_page, stop,  # noqa: E402
                           write_start_page_file)

PAGE = b"""<!DOCTYPE html><html><head><title>A page</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>A page</h1><p>Loaded.</p></body></html>"""
WINDOWS = 20


def start(bindir, drives, env, arguments=()):
    penv = dict(env, **own_folders(drives), PELLISTO_TRACE_STARTUP="1")
    return subprocess.Popen([os.path.join(bindir, "pellisto")] + list(arguments), env=penv,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def make_session(bindir, server, env, folder):
    """A run with 20 windows, killed once its session holds them all."""
    write_start_page_file(folder, server.url("/w0"))
    server.drain()
    proc = start(bindir, folder, env, [server.url("/w%d" % i) for i in range(1, WINDOWS)])
    try:
        for _ in range(WINDOWS):
            server.wait_loaded(120)
        session = os.path.join(own_folders(folder)["XDG_STATE_HOME"], "pellisto", "session.dat")
        # Saved within two seconds of the last change.
        time.sleep(3)
        if not os.path.exists(session):
            raise RuntimeError("no session was written")
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()


def first_page_after_splash(bindir, server, env, template):
    server.drain()
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, server.url("/start"))
        if template:
            shutil.copytree(own_folders(template)["XDG_STATE_HOME"], own_folders(drives)["XDG_STATE_HOME"])
        proc = start(bindir, drives, env)
        try:
            marks = read_marks(proc, ["splash-closed"], time.time() + 30)
            loaded = server.wait_loaded(60)
            return (loaded - marks["splash-closed"]) / 1e6
        finally:
            stop(proc)


def main():
    bindir, runs = command_line(__doc__, 7)
    env = program_environment()
    server = serve_page(PAGE)
    template = tempfile.mkdtemp(prefix="pellisto-bench-session-")
    try:
        make_session(bindir, server, env, template)
        fresh, restored = [], []
        for i in range(runs + 1):  # round 0 is the warm-up
            f = first_page_after_splash(bindir, server, env, None)
            r = first_page_after_splash(bindir, server, env, template)
            print("round %d%s: fresh start %.0f ms | restoring %d windows %.0f ms"
                  % (i, " (warm-up)" if i == 0 else "", f, WINDOWS, r), flush=True)
            if i:
                fresh.append(f)
                restored.append(r)
    finally:
        server.shutdown()
        shutil.rmtree(template, True)
    mf, mr = statistics.median(fresh), statistics.median(restored)
    print("\nmedians over %d runs: splash closed -> first page loaded: fresh %.0f ms, restoring %d windows "
          "(active page) %.0f ms, ratio %.2f (target <= 1.1)" % (runs, mf, WINDOWS, mr, mr / mf))


if __name__ == "__main__":
    main()
