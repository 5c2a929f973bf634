#!/usr/bin/env python3
"""Loading a heavy local page, on both engines and in Chromium.

The page (made here, about 1 MB: a 4 000-row table, 1 500 styled cards in a grid, 300 inline
SVG drawings, a style sheet of 3 000 rules and a script that builds 2 000 more elements before
onload) is served by a loopback server with caching off. Pellisto shows it as its start page,
on the current Qt (its build's RUNPATH) and on Debian's Qt 6.4 (LD_LIBRARY_PATH); Debian's
Chromium (when installed) shows it in a profile folder of its own. The page reloads itself
LOADS times; after each load it reports the engine's own navigation timing
(PerformanceNavigationTiming: from the start of the navigation to DOMContentLoaded and to the
end of onload), so the figures hold the engine's work, not the program's start.

Needs a display: run it under xvfb-run.

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/pageload/run.py BUILD_BIN_DIR [ROUNDS] [LOADS]
"""
import http.server
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pellistobench import (answer_page, command_line, engine_environment, engine_version, own_folders,  # noqa: E402
                           program_environment, stop, write_start_page_file)


def heavy_page(loads):
    rules = "\n".join(".c%d{color:#%06x;padding:%dpx;border:1px solid #%06x}.c%d:hover{color:red}"
                      % (i, (i * 2654435761) & 0xffffff, i % 7, (i * 40503) & 0xffffff, i) for i in range(3000))
    rows = "\n".join("<tr class=c%d><td>%d</td><td>Row %d of the table</td><td>%.3f</td><td><a href='#r%d'>link</a></td></tr>"
                     % (i % 3000, i, i, i / 7.0, i) for i in range(4000))
    cards = "\n".join("<div class='card c%d'><h3>Card %d</h3><p>Text of card %d, long enough to wrap over a "
                      "line or two in a narrow column of the grid.</p></div>" % (i % 3000, i, i) for i in range(1500))
    svgs = "\n".join("<svg width=60 height=60><circle cx=30 cy=30 r=%d fill='#%06x'/><path d='M0 0 L60 %d L%d 60 Z' "
                     "fill='none' stroke='black'/></svg>" % (5 + i % 25, (i * 97531) & 0xffffff, i % 60, i % 60)
                     for i in range(300))
    script = """
const box = document.getElementById('built');
for (let i = 0; i < 2000; i++) {
  const e = document.createElement('span');
  e.className = 'c' + (i %% 3000);
  e.textContent = 'item ' + i + ' ';
  box.appendChild(e);
}
window.addEventListener('load', () => setTimeout(() => {
  const n = performance.getEntriesByType('navigation')[0];
  const done = (location.hash ? parseInt(location.hash.slice(1)) : 0) + 1;
  fetch('/loaded?load=' + Math.round(n.loadEventEnd - n.startTime) + '&dcl=' +
        Math.round(n.domContentLoadedEventEnd - n.startTime)).then(() => {
    if (done < %d) { location.hash = String(done); location.reload(); }
  });
}, 0));
""" % loads
    return ("<!DOCTYPE html><html><head><meta charset=utf-8><title>Heavy page</title><style>"
            "body{font-family:sans-serif}.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));"
            "gap:8px}.card{box-shadow:0 1px 3px rgba(0,0,0,.3);border-radius:4px}table{border-collapse:collapse}"
            "td{border:1px solid #ccc}\n" + rules + "</style></head><body><h1>Heavy page</h1><div id=built></div>"
            "<div class=grid>" + cards + "</div>" + svgs + "<table>" + rows + "</table><script>" + script +
            "</script></body></html>").encode()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, page):
        super().__init__(("127.0.0.1", 0), Handler)
        self.page = page
        self.timings = queue.Queue()

    def url(self):
        return "http://127.0.0.1:%d/heavy.html" % self.server_address[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/loaded"):
            query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
            self.server.timings.put((int(query["load"][0]), int(query["dcl"][0])))
            answer_page(self, b"ok")
        else:
            answer_page(self, self.server.page)

    def log_message(self, *args):
        pass


def collect(server, proc, loads):
    try:
        return [server.timings.get(timeout=120) for _ in range(loads)]
    finally:
        stop(proc)


def run_pellisto(bindir, server, env, loads):
    with tempfile.TemporaryDirectory() as drives:
        write_start_page_file(drives, server.url())
        proc = subprocess.Popen([os.path.join(bindir, "pellisto")], env=dict(env, **own_folders(drives)),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return collect(server, proc, loads)


def run_chromium(server, env, loads):
    with tempfile.TemporaryDirectory() as profile:
        command = ["chromium", "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        proc = subprocess.Popen(command + [server.url()], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        return collect(server, proc, loads)


def main():
    bindir, rounds, loads = command_line(__doc__, 3, 10)
    env = program_environment()
    server = Server(heavy_page(loads))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    programs = []
    for engine in ("current", "debian"):
        eenv = engine_environment(env, engine)
        programs.append(("pellisto, " + engine_version(bindir, eenv),
                         lambda e=eenv: run_pellisto(bindir, server, e, loads)))
    if shutil.which("chromium"):
        name = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
        programs.append((name, lambda: run_chromium(server, engine_environment(env, "current"), loads)))
    results = {name: [] for name, _ in programs}
    print("page: %d KB, %d loads per run" % (len(server.page) // 1024, loads))
    try:
        for r in range(rounds):
            print("round %d" % r, flush=True)
            for name, run in programs:
                while not server.timings.empty():
                    server.timings.get_nowait()
                timings = run()
                results[name].extend(timings)
                print("  %-62s load %5.0f ms  DOMContentLoaded %5.0f ms (medians of %d)"
                      % (name, statistics.median(t[0] for t in timings),
                         statistics.median(t[1] for t in timings), len(timings)), flush=True)
    finally:
        server.shutdown()
    print("\nover %d rounds: navigation start to end of onload, and to DOMContentLoaded (median, min .. max)" % rounds)
    for name, timings in results.items():
        load = [t[0] for t in timings]
        dcl = [t[1] for t in timings]
        print("  %-62s load %5.0f ms (%d .. %d)  DOMContentLoaded %5.0f ms (%d .. %d)"
              % (name, statistics.median(load), min(load), max(load), statistics.median(dcl), min(dcl), max(dcl)))


if __name__ == "__main__":
    main()
