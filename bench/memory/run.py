#!/usr/bin/env python3
"""Memory per browser window, and the time to open one, against a minimal engine program.

Side by side in one run, rounds interleaved: Pellisto with its start page served by a
loopback server, and a minimal Qt WebEngine program (bench_minimal_mdi_webengine: one MDI
area, one view per page) on the same page. Each starts with one window; File > New
Browser (Pellisto) or File > New View (the minimal program) then opens more (WINDOWS in
all, 5 by default), through the keyboard (xdotool), one at a time. All pages are of one
site: Pellisto's windows share one page process, the minimal program's views have one each.

Memory: the PSS and the RSS of the whole process tree (the program and every
QtWebEngineProcess below it, from /proc/PID/smaps_rollup; the RSS sum counts pages shared
between processes once per process) with 1 and with WINDOWS windows, each read once the
tree has been quiet for a while; the extra cost of a window is (with N - with 1) / (N - 1).
With 1 window the renderer processes are listed too: one page needs one, and Pellisto's
engine keeps one more started ahead for the next new site.

Time: from the menu item's activation (the Return key sent to the open File menu) to
the new window's page loaded (its onload requests /loaded from the server).

Needs a display with a window manager: run it under xvfb-run, which this script starts
openbox in. Needs xdotool.

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/memory/run.py BUILD_BIN_DIR [ROUNDS] [WINDOWS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (command_line, own_folders, process_tree, program_environment, serve_page,
                           start_window_manager, stop,  # noqa: E402
                           write_start_page_file)

PAGE = b"""<!DOCTYPE html><html><head><title>A local page</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>A local page</h1>
<p>Some text, a <a href="#end">link</a>, a list:</p><ul><li>one</li><li>two</li><li>three</li></ul>
<p id="end">The end.</p></body></html>"""
EXTRA_WINDOWS = 4
QUIET = 6          # seconds left alone before memory is read
MENU_OPEN = 0.7    # seconds for the File menu to open after Alt+F


def rollup_kib(pid, field):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def pss_kib(pid):
    return rollup_kib(pid, "Pss")


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
        return int(text[text.rindex(")") + 2:].split()[1])
    except OSError:
        return 0


def tree_memory(root):
    """(PSS of the whole tree in MiB, process count, [PSS of each renderer in MiB], RSS in MiB).

    The engine forks its page renderers from its zygote processes, the program's children:
    the renderers are the program's grandchildren."""
    pids = process_tree(root)
    total = sum(pss_kib(pid) for pid in pids) / 1024.0
    renderers = sorted(pss_kib(pid) / 1024.0 for pid in pids
                       if pid != root and parent_of(pid) not in (root, 0))
    rss = sum(rollup_kib(pid, "Rss") for pid in pids) / 1024.0
    return total, len(pids), renderers, rss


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
    for _ in range(EXTRA_WINDOWS):  # set from the command line in main()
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
    (p1, n1, r1, s1), (p5, n5, _, s5), times = result
    return ("%-8s 1 window PSS %6.1f MiB RSS %6.1f MiB (%d processes; renderers %s)  %d windows PSS %6.1f MiB "
            "RSS %6.1f MiB (%d processes)  per extra window PSS %5.1f MiB RSS %5.1f MiB  "
            "new window to page loaded: median %4.0f ms (%s)"
            % (name, p1, s1, n1, " + ".join("%.1f" % r for r in r1), EXTRA_WINDOWS + 1, p5, s5, n5,
               (p5 - p1) / EXTRA_WINDOWS, (s5 - s1) / EXTRA_WINDOWS,
               statistics.median(times) * 1000, " ".join("%.0f" % (t * 1000) for t in times)))


def main():
    global EXTRA_WINDOWS
    bindir, rounds, windows = command_line(__doc__, 3, EXTRA_WINDOWS + 1)
    EXTRA_WINDOWS = windows - 1
    env = program_environment()
    # Both draw the same way: Qt Quick's software scene graph (Pellisto chooses it itself
    # under Xvfb; the minimal program would otherwise try OpenGL).
    env["QT_QUICK_BACKEND"] = "software"
    server = serve_page(PAGE)
    window_manager = start_window_manager()
    extra_ratios, rss_ratios, time_ratios = [], [], []
    try:
        for r in range(rounds):
            minimal = run_minimal(bindir, server, env)
            pellisto = run_pellisto(bindir, server, env)
            print("round %d" % r)
            print("  " + describe("minimal", minimal))
            print("  " + describe("pellisto", pellisto), flush=True)
            extra = [(res[1][0] - res[0][0]) / EXTRA_WINDOWS for res in (minimal, pellisto)]
            opened = [statistics.median(res[2]) for res in (minimal, pellisto)]
            extra_ratios.append(extra[1] / extra[0])
            extra_rss = [(res[1][3] - res[0][3]) / EXTRA_WINDOWS for res in (minimal, pellisto)]
            rss_ratios.append(extra_rss[1] / extra_rss[0])
            time_ratios.append(opened[1] / opened[0])
    finally:
        stop(window_manager)
        server.shutdown()
    print("\nover %d rounds (median, spread)" % rounds)
    print("extra window's PSS, pellisto / minimal: %.2f (%.2f .. %.2f), target <= 0.3"
          % (statistics.median(extra_ratios), min(extra_ratios), max(extra_ratios)))
    print("extra window's RSS, pellisto / minimal: %.2f (%.2f .. %.2f), target <= 0.3"
          % (statistics.median(rss_ratios), min(rss_ratios), max(rss_ratios)))
    print("new window to page loaded, pellisto / minimal: %.2f (%.2f .. %.2f), target <= 1.1"
          % (statistics.median(time_ratios), min(time_ratios), max(time_ratios)))


if __name__ == "__main__":
    main()
