#!/usr/bin/env python3
"""What resting browser windows save, side by side in one run.

(a) CPU: Pellisto with 1 browser window, and with 10, on a page that animates (a CSS
    animation) and runs a script timer every 100 ms; with 10 windows the last one is
    maximised in front, so the 9 others are hidden wholly and rest once the freeze time
    (FREEZE seconds, set in the run's own settings file) has passed. CPU time of the whole
    process tree (user + system, /proc/<pid>/stat) over a measuring window, as a percentage
    of one core; target: 10 windows at most 1.2x one.
(b) Time: a window whose page was discarded (hidden for longer than DISCARD seconds) shown
    again (Ctrl+Tab to it), from the key to its page loaded (onload), against a fresh
    load of the same page in a new window (File > New Browser, from the menu item to
    onload); target: at most 1.1x.

Both draw with Qt Quick's software scene graph. Needs a display with a window manager:
run it under xvfb-run, which this script starts openbox in. Needs xdotool.

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/resting/run.py BUILD_BIN_DIR [SECONDS] [ROUNDS]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "idle"))
from pellistobench import (command_line, own_folders, program_environment, serve_page, start_window_manager,  # noqa: E402
                           stop, write_start_page_file)
import pellistobench  # noqa: E402,F401  # noqa: E402
from run import measure  # noqa: E402  (bench/idle/run.py: CPU of a process tree)

PAGE = b"""<!DOCTYPE html><html><head><title>Busy page</title>
<style>@keyframes spin { from { transform: rotate(0deg) } to { transform: rotate(360deg) } }
#box { width: 80px; height: 80px; background: #36c; animation: spin 1s linear infinite }</style></head>
<body onload="fetch('/loaded?'+Date.now())"><div id="box"></div><p id="count">0</p>
<script>let n = 0; setInterval(() => { document.getElementById('count').textContent = ++n; }, 100);</script>
</body></html>"""
FREEZE = 5
DISCARD = 12
WINDOWS = 10


def start(bindir, drives, server, env):
    write_start_page_file(drives, server.url("/page.html"))
    config = os.path.join(drives, "xdg-config", "pellisto")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "settings.json"), "w") as f:
        json.dump({"version": 1, "settings": {"freezeAfterSeconds": FREEZE, "discardAfterSeconds": DISCARD}}, f)
    server.drain()
    proc = subprocess.Popen([os.path.join(bindir, "pellisto")], env=dict(env, **own_folders(drives)),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server.wait_loaded()
    return proc


def new_window(server):
    """File > New Browser; seconds from the item's activation to its page loaded."""
    server.drain()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], check=True)
    time.sleep(0.7)
    started = time.time_ns()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return (server.wait_loaded() - started) / 1e9


def cpu(bindir, server, env, windows, seconds):
    with tempfile.TemporaryDirectory() as drives:
        proc = start(bindir, drives, server, env)
        try:
            for _ in range(windows - 1):
                new_window(server)
            # The hidden ones freeze after FREEZE seconds; the last is in front.
            time.sleep(FREEZE + 3)
            return measure(proc.pid, seconds)[0]
        finally:
            stop(proc)


def reload_after_discard(bindir, server, env):
    with tempfile.TemporaryDirectory() as drives:
        proc = start(bindir, drives, server, env)
        try:
            time.sleep(2)
            fresh = new_window(server)
            # The first window, hidden behind the second, is discarded by now.
            time.sleep(DISCARD + 3)
            server.drain()
            started = time.time_ns()
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+Tab"], check=True)
            shown = (server.wait_loaded(30) - started) / 1e9
            return fresh, shown
        finally:
            stop(proc)


def main():
    bindir, seconds, rounds = command_line(__doc__, 20, 3)
    env = program_environment()
    env["QT_QUICK_BACKEND"] = "software"
    server = serve_page(PAGE)
    window_manager = start_window_manager()
    cpu_ratios, load_ratios = [], []
    try:
        for r in range(rounds):
            one = cpu(bindir, server, env, 1, seconds)
            ten = cpu(bindir, server, env, WINDOWS, seconds)
            fresh, shown = reload_after_discard(bindir, server, env)
            cpu_ratios.append(ten / one)
            load_ratios.append(shown / fresh)
            print("round %d: CPU 1 window %.1f %%, %d windows (%d resting) %.1f %%, ratio %.2f | "
                  "fresh load %.0f ms, discarded window shown to loaded %.0f ms, ratio %.2f"
                  % (r, one, WINDOWS, WINDOWS - 1, ten, ten / one, fresh * 1000, shown * 1000, shown / fresh),
                  flush=True)
    finally:
        stop(window_manager)
        server.shutdown()
    print("\nover %d rounds (median, spread)" % rounds)
    print("(a) CPU of %d windows, %d resting / 1 window: %.2f (%.2f .. %.2f), target <= 1.2"
          % (WINDOWS, WINDOWS - 1, statistics.median(cpu_ratios), min(cpu_ratios), max(cpu_ratios)))
    print("(b) discarded window shown / fresh load: %.2f (%.2f .. %.2f), target <= 1.1"
          % (statistics.median(load_ratios), min(load_ratios), max(load_ratios)))


if __name__ == "__main__":
    main()
