#!/usr/bin/env python3
"""Starts an unpacked bundle under Xvfb with a clean environment and checks that it shows a page
of a loopback server on its own Qt: the page's onload reaches the server, and every Qt library
in the program and in its QtWebEngineProcess comes from the bundle's folder.

    check-bundle-start.py BUNDLE_FOLDER HOME_FOLDER
"""
import http.server
import os
import signal
import subprocess
import sys
import threading
import time

TIMEOUT = 120


def main():
    bundle, home = (os.path.realpath(p) for p in sys.argv[1:3])
    loaded = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path == "/loaded":
                loaded.set()
            body = (b"<html><head><title>Bundle check</title></head>"
                    b"<body onload=\"fetch('/loaded')\"><p>Loaded.</p></body></html>")
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = "http://127.0.0.1:%d/page.html" % server.server_address[1]

    environment = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    program = os.path.join(bundle, "pellisto")
    started = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, address],
                               env=environment, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    failures = []
    try:
        if not loaded.wait(TIMEOUT):
            failures.append("the page did not load within %d s" % TIMEOUT)
        processes = bundle_processes(bundle)
        if not any(exe.endswith("/bin/pellisto") for exe, _ in processes):
            failures.append("no pellisto process of the bundle runs")
        if not any(exe.endswith("/QtWebEngineProcess") for exe, _ in processes):
            failures.append("no QtWebEngineProcess of the bundle runs")
        for exe, libraries in processes:
            foreign = [path for path in libraries if not path.startswith(bundle + "/")]
            if foreign:
                failures.append("%s loaded Qt from outside the bundle: %s" % (exe, ", ".join(sorted(foreign))))
            else:
                print("  %s: %d Qt libraries, all from the bundle" % (os.path.relpath(exe, bundle), len(libraries)))
    finally:
        os.killpg(started.pid, signal.SIGTERM)
        try:
            _, errors = started.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(started.pid, signal.SIGKILL)
            _, errors = started.communicate()
        server.shutdown()
    if failures:
        sys.stderr.write(errors.decode(errors="replace")[-4000:])
        for failure in failures:
            print("bundle check: " + failure, file=sys.stderr)
        sys.exit(1)
    print("  the page loaded in the bundled program")


def bundle_processes(bundle):
    """(executable, Qt libraries mapped) for every running process whose program lies in the bundle."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            exe = os.readlink("/proc/%s/exe" % pid)
            if not exe.startswith(bundle + "/"):
                continue
            with open("/proc/%s/maps" % pid) as maps:
                libraries = {line.split(None, 5)[5].strip() for line in maps
                             if len(line.split(None, 5)) == 6 and "/libQt6" in line}
        except OSError:
            continue
        found.append((exe, libraries))
    return found


if __name__ == "__main__":
    main()
