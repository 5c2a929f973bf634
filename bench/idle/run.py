#!/usr/bin/env python3
"""CPU time of Pellisto when nothing happens, and while a page loads.

Every figure is CPU time (user + system, from /proc/<pid>/stat) of a process tree: the
program and its QtWebEngineProcess children, read at the start and at the end of a
measuring window and given as a percentage of one core. Wall time would not do: other
programs share the cores.

(a) Idle, side by side in one run: a minimal Qt WebEngine program (one window, one view)
    showing the shipped local help page, and Pellisto showing the same page in 1 and in
    10 browser windows, each left alone until its start-up is over.
(b) The busy timer: Pellisto's main process while its start page is held back by a
    loopback server (the window is busy, the timer ticks every 5 ms), against the same
    window idle once the page has arrived; beside it, a Qt Widgets program whose 5 ms
    timer does nothing at all (bench_timer_floor), the least any such timer costs here.

The program's text cursor stops blinking 10 s after the last input, so each measuring
window starts later than that. Needs a display with a window manager: run it under
xvfb-run, which this script starts openbox in. Needs xdotool (File > New Browser).

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/idle/run.py BUILD_BIN_DIR [SECONDS] [ROUNDS]
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (command_line, own_folders, program_environment, start_window_manager, stop,  # noqa: E402
                           write_start_page_file)
import pellistobench  # noqa: E402,F401  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE = 25          # start-up, page load and the cursor's rest are over by then
HELP_PAGE = ("c", "Program Files", "Zarneth", "Pellisto", "help.htm")


def read_stat(pid):
    """(parent pid, CPU ticks, name) of a process, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[1]), int(fields[11]) + int(fields[12]), name


def tree_ticks(root):
    """CPU ticks of root and of each of its descendants, by pid."""
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read_stat(int(entry))
            if stat:
                stats[int(entry)] = stat
    members, changed = {root}, True
    while changed:
        changed = False
        for pid, (ppid, _, _) in stats.items():
            if ppid in members and pid not in members:
                members.add(pid)
                changed = True
    return {pid: stats[pid][1] for pid in members if pid in stats}


def measure(root, seconds):
    """Percent of one core used over the window: (whole tree, root process alone)."""
    before = tree_ticks(root)
    time.sleep(seconds)
    after = tree_ticks(root)
    used = sum(ticks - before.get(pid, 0) for pid, ticks in after.items())
    own = after.get(root, 0) - before.get(root, 0)
    scale = 100.0 / (CLOCK_TICKS * seconds)
    return used * scale, own * scale


def engine_process_count(root):
    return len(tree_ticks(root)) - 1


def start_pellisto(bindir, drives, env):
    return subprocess.Popen([os.path.join(bindir, "pellisto")],
                            env=dict(env, **own_folders(drives)),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def new_browser_windows(count):
    """File > New Browser, count times, through the keyboard."""
    for _ in range(count):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+f"], check=True)
        time.sleep(0.7)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        time.sleep(1.5)


def idle_minimal(bindir, help_page, env, seconds):
    proc = subprocess.Popen([os.path.join(bindir, "bench_minimal_webengine"), "file://" + help_page],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE)
        return measure(proc.pid, seconds)
    finally:
        stop(proc)


def idle_pellisto(bindir, env, seconds, windows):
    with tempfile.TemporaryDirectory() as drives:
        proc = start_pellisto(bindir, drives, env)   # first start: the help page is the start page
        try:
            time.sleep(SETTLE)
            if windows > 1:
                new_browser_windows(windows - 1)
                time.sleep(SETTLE)
            result = measure(proc.pid, seconds)
            return result + (engine_process_count(proc.pid),)
        finally:
            stop(proc)


class HeldPage(http.server.ThreadingHTTPServer):
    """Serves one page, held back until release() is called."""
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), HeldPageHandler)
        self.released = threading.Event()
        self.requested = threading.Event()

    def url(self):
        return "http://127.0.0.1:%d/held.html" % self.server_address[1]


class HeldPageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.requested.set()
        self.server.released.wait(600)
        body = b"<html><head><title>Held page</title></head><body><h1>Held page</h1></body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def timer_floor(bindir, env, seconds):
    proc = subprocess.Popen([os.path.join(bindir, "bench_timer_floor")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        return measure(proc.pid, seconds)[1]
    finally:
        stop(proc)


def busy_timer(bindir, env, seconds):
    """Main process CPU while the page is held back (busy), and once it has arrived (idle)."""
    server = HeldPage()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, server.url())
        proc = start_pellisto(bindir, drives, env)
        try:
            if not server.requested.wait(60):
                raise RuntimeError("pellisto never asked for its start page")
            time.sleep(SETTLE)
            busy = measure(proc.pid, seconds)[1]
            server.released.set()
            time.sleep(SETTLE)
            idle = measure(proc.pid, seconds)[1]
            return busy, idle
        finally:
            stop(proc)
            server.released.set()
            server.shutdown()


def main():
    bindir, seconds, rounds = command_line(__doc__, 60.0, 1)
    env = program_environment()
    window_manager = start_window_manager()
    try:
        with tempfile.TemporaryDirectory() as drives:
            # The shipped help page, laid out by a first start of the program.
            proc = start_pellisto(bindir, drives, env)
            help_page = os.path.join(drives, *HELP_PAGE)
            deadline = time.time() + 30
            while not os.path.exists(help_page) and time.time() < deadline:
                time.sleep(0.2)
            stop(proc)
            print("measuring windows of %.0f s, CPU %% of one core (process tree | main process)" % seconds)
            for r in range(rounds):
                minimal = idle_minimal(bindir, help_page, env, seconds)
                one = idle_pellisto(bindir, env, seconds, 1)
                ten = idle_pellisto(bindir, env, seconds, 10)
                print("round %d idle: minimal Qt WebEngine %.2f | %.2f   pellisto 1 window %.2f | %.2f"
                      "   pellisto 10 windows %.2f | %.2f (%d engine processes)"
                      % ((r,) + minimal + one[:2] + ten), flush=True)
        for r in range(rounds):
            busy, idle = busy_timer(bindir, env, seconds)
            floor = timer_floor(bindir, env, seconds)
            print("round %d busy timer: pellisto's main process while a page loads %.2f, idle afterwards %.2f: "
                  "the timer costs %.2f (target < 1); a 5 ms Qt timer doing nothing costs %.2f"
                  % (r, busy, idle, busy - idle, floor), flush=True)
    finally:
        stop(window_manager)


if __name__ == "__main__":
    main()
