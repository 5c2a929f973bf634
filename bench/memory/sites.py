#!/usr/bin/env python3
"""Memory per window of a different site, and idle CPU, on both engines and against Chromium.

Page N is served on its own loopback host, 127.0.0.N, so each window shows another site:
every window needs a page process of its own in every program. Side by side in one run,
rounds interleaved:
  - Pellisto on the current Qt (its build's RUNPATH) and on Debian's Qt 6.4 (LD_LIBRARY_PATH):
    started with page 1 as its start page; pages 2..N open in new windows of the running
    program, as a link from another program does (`pellisto ADDRESS` hands it over);
  - the minimal Qt WebEngine program (bench_minimal_mdi_webengine: one MDI area, one view
    per page) on the same two engines: File > New View opens the next page (xdotool);
  - Debian's Chromium (package chromium), a profile folder of its own, one tab per page
    (`chromium ADDRESS` opens a tab in the running one).
Memory: PSS of the whole process tree (program and every helper process below it) with page
1 alone and with all N, each read once the tree has been quiet for a while; the cost of one
more site is (with N - with 1) / (N - 1). Idle CPU: the tree's CPU time over IDLE seconds with
all N pages shown, as % of one core.

Needs a display with a window manager: run it under xvfb-run (this script starts openbox).
Needs xdotool and chromium (apt-get install xdotool chromium).

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/memory/sites.py BUILD_BIN_DIR [ROUNDS] [SITES] [IDLE]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (command_line, engine_environment, engine_version, idle_cpu_percent,  # noqa: E402
                           own_folders, process_tree, program_environment, pss_kib, serve_page, start_window_manager,
                           stop, write_start_page_file)

QUIET = 6          # seconds left alone before memory is read
MENU_OPEN = 0.7    # seconds for the File menu to open after Alt+F


def page(n):
    return ("""<!DOCTYPE html><html><head><title>Site %d</title></head>
<body onload="fetch('/loaded?'+Date.now())"><h1>Site %d</h1>
<p>Some text, a <a href="#end">link</a>, a list:</p><ul><li>one</li><li>two</li><li>three</li></ul>
<p id="end">The end.</p></body></html>""" % (n, n)).encode()


def pss_mib(root):
    return pss_kib(process_tree(root)) / 1024.0


def measure(root, servers, open_next, idle):
    servers[0].wait_loaded(120)
    time.sleep(QUIET)
    one = pss_mib(root)
    for server in servers[1:]:
        open_next(server)
        server.wait_loaded(120)
        time.sleep(1)
    time.sleep(QUIET)
    return one, pss_mib(root), len(process_tree(root)), idle_cpu_percent(root, idle)


def run_pellisto(bindir, servers, env, idle):
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, servers[0].url("/page.html"))
        penv = dict(env, **own_folders(drives))
        program = os.path.join(bindir, "pellisto")
        proc = subprocess.Popen([program], env=penv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def open_next(server):
            subprocess.run([program, server.url("/page.html")], env=penv, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(proc.pid, servers, open_next, idle)
        finally:
            stop(proc)


def run_minimal(bindir, servers, env, idle):
    env = dict(env, QT_QUICK_BACKEND="software")
    proc = subprocess.Popen([os.path.join(bindir, "bench_minimal_mdi_webengine")]
                            + [s.url("/page.html") for s in servers],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def open_next(_server):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], check=True)
        time.sleep(MENU_OPEN)
        subprocess.run(["xdotool", "key", "Return"], check=True)
    try:
        return measure(proc.pid, servers, open_next, idle)
    finally:
        stop(proc)


def run_chromium(servers, env, idle):
    with tempfile.TemporaryDirectory() as profile:
        command = ["chromium", "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # as Pellisto and the minimal program run as root
        proc = subprocess.Popen(command + [servers[0].url("/page.html")], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def open_next(server):
            subprocess.run(command + [server.url("/page.html")], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(proc.pid, servers, open_next, idle)
        finally:
            stop(proc)


def main():
    bindir, rounds, sites, idle = command_line(__doc__, 3, 5, 30)
    if not shutil.which("chromium"):
        sys.exit("needs Debian's chromium: apt-get install chromium")
    env = program_environment()
    servers = [serve_page(page(n), "127.0.0.%d" % n) for n in range(1, sites + 1)]
    window_manager = start_window_manager()
    programs = []
    for engine in ("current", "debian"):
        eenv = engine_environment(env, engine)
        label = engine_version(bindir, eenv)
        programs.append(("pellisto, " + label, lambda e=eenv: run_pellisto(bindir, servers, e, idle)))
        programs.append(("minimal, " + label, lambda e=eenv: run_minimal(bindir, servers, e, idle)))
    chromium = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    programs.append((chromium, lambda: run_chromium(servers, engine_environment(env, "current"), idle)))
    results = {name: [] for name, _ in programs}
    try:
        for r in range(rounds):
            print("round %d" % r, flush=True)
            for name, run in programs:
                for server in servers:
                    server.drain()
                one, all_, count, cpu = run()
                extra = (all_ - one) / (sites - 1)
                results[name].append((one, all_, extra, cpu))
                print("  %-62s 1 site %6.1f MiB  %d sites %6.1f MiB (%2d processes)  per extra site %5.1f MiB"
                      "  idle %4.2f %%" % (name, one, sites, all_, count, extra, cpu), flush=True)
    finally:
        stop(window_manager)
        for server in servers:
            server.shutdown()
    print("\nmedians over %d rounds, %d pages on %d sites (PSS of the process tree; idle CPU over %d s)"
          % (rounds, sites, sites, idle))
    for name, rows in results.items():
        column = list(zip(*rows))
        print("  %-62s 1 site %6.1f MiB  %d sites %6.1f MiB  per extra site %5.1f MiB (%.1f .. %.1f)  idle %4.2f %%"
              % (name, statistics.median(column[0]), sites, statistics.median(column[1]),
                 statistics.median(column[2]), min(column[2]), max(column[2]), statistics.median(column[3])))


if __name__ == "__main__":
    main()
