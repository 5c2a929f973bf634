#!/usr/bin/env python3
"""Memory per browser window, and the time to open one, against a minimal engine program.

Side by side in one run, rounds interleaved: Pellisto with its start page served by a
loopback server, and a minimal Qt WebEngine program (bench_minimal_mdi_webengine: one MDI
area, one view per page) on the same page. Each starts with one window; File > New
Browser (Pellisto) or File > New View (the minimal program) then opens 4 more, through
the keyboard (xdotool), one at a time.

Memory: the PSS of the whole process tree (the program and every QtWebEngineProcess
below it, from /proc/PID/smaps_rollup) with 1 and with 5 windows, each read once the
tree has been quiet for a while; the extra cost of a window is (PSS 5 - PSS 1) / 4.
With 1 window the renderer processes are listed too: one page needs one.

Time: from the menu item's activation (the Return key sent to the open File menu) to
the new window's page loaded (its onload requests /loaded from the server).

Needs a display with a window manager: run it under xvfb-run, which this script starts
openbox in. Needs xdotool.

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/memory/run.py BUILD_BIN_DIR [ROUNDS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (own_folders, LoadedPageServer, process_tree, program_environment, stop,  # noqa: E402
                           write_start_page_file)

PAGE = b"""<!DOCTYPE html><html><head><title>A local page</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>A local page</h1>
<p>Some text, a <a href="#end">link</a>, a list:</p><ul><li>one</li><li>two</li><li>three</li></ul>
<p id="end">The end.</p></body></html>"""
EXTRA_WINDOWS = 4
QUIET = 6          # seconds left alone before memory is read
MENU_OPEN = 0.7    # seconds for the File menu to open after Alt+F


def pss_kib(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
        return int(text[text.rindex(")") + 2:].split()[1])
    except OSError:
        return 0


def tree_memory(root):
    """(PSS of the whole tree in MiB, process count, [PSS of each renderer in MiB]).

    The engine forks its page renderers from its zygote processes, the program's children:
    the renderers are the program's grandchildren."""
    pids = process_tree(root)
    total = sum(pss_kib(pid) for pid in pids) / 1024.0
    renderers = sorted(pss_kib(pid) / 1024.0 for pid in pids
                       if pid != root and parent_of(pid) not in (root, 0))
    return total, len(pids), renderers


def new_window(server):
    """File menu, first item; seconds from the item's activation to its page loaded."""
    server.drain()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], check=True)
    time.sleep(MENU_OPEN)
    started = time.time_ns()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return (server.wait_loaded() - started) / 1e9


def measure(proc, server):
    server.wait_loaded()
    time.sleep(QUIET)
    one = tree_memory(proc.pid)
    times = []
    for _ in range(EXTRA_WINDOWS):
        times.append(new_window(server))
        time.sleep(1)
    time.sleep(QUIET)
    five = tree_memory(proc.pid)
    return one, five, times


def run_minimal(bindir, server, env):
    server.drain()
    proc = subprocess.Popen([os.path.join(bindir, "bench_minimal_mdi_webengine"), server.url("/page.html")],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return measure(proc, server)
    finally:
        stop(proc)


def run_pellisto(bindir, server, env):
    server.drain()
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, server.url("/page.html"))
        proc = subprocess.Popen([os.path.join(bindir, "pellisto")], env=dict(env, **own_folders(drives)),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(proc, server)
        finally:
            stop(proc)


def describe(name, result):
    (p1, n1, r1), (p5, n5, _), times = result
    return ("%-8s 1 window %6.1f MiB (%d processes; renderers %s)  5 windows %6.1f MiB (%d processes)  "
            "per extra window %5.1f MiB  new window to page loaded: median %4.0f ms (%s)"
            % (name, p1, n1, " + ".join("%.1f" % r for r in r1), p5, n5, (p5 - p1) / EXTRA_WINDOWS,
               statistics.median(times) * 1000, " ".join("%.0f" % (t * 1000) for t in times)))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bindir = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    if not shutil.which("xdotool"):
        sys.exit("needs xdotool (apt-get install xdotool)")
    env = program_environment()
    server = LoadedPageServer(PAGE)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    extra_ratios, time_ratios = [], []
    try:
        time.sleep(1)
        for r in range(rounds):
            minimal = run_minimal(bindir, server, env)
            pellisto = run_pellisto(bindir, server, env)
            print("round %d" % r)
            print("  " + describe("minimal", minimal))
            print("  " + describe("pellisto", pellisto), flush=True)
            extra = [(res[1][0] - res[0][0]) / EXTRA_WINDOWS for res in (minimal, pellisto)]
            opened = [statistics.median(res[2]) for res in (minimal, pellisto)]
            extra_ratios.append(extra[1] / extra[0])
            time_ratios.append(opened[1] / opened[0])
    finally:
        stop(window_manager)
        server.shutdown()
    print("\nover %d rounds (median, spread)" % rounds)
    print("extra window's PSS, pellisto / minimal: %.2f (%.2f .. %.2f), target <= 1.05"
          % (statistics.median(extra_ratios), min(extra_ratios), max(extra_ratios)))
    print("new window to page loaded, pellisto / minimal: %.2f (%.2f .. %.2f), target <= 1.1"
          % (statistics.median(time_ratios), min(time_ratios), max(time_ratios)))


if __name__ == "__main__":
    main()
