#!/usr/bin/python3
"""What a screen reader finds in Pellisto, on the stack a blind user has: the program under
an X server and a session bus of the test's own with the accessibility bus on, the real web
engine, pages from a loopback server, read through AT-SPI (pyatspi) as Orca reads them.

usage: screenreader.py PELLISTO_PROGRAM"""

import os
import sys
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktopstack import DesktopStack  # noqa: E402

PROGRAM = None
STACK = None
PROGRAM_PROCESS = None
SERVER = None

PAGES = {
    "/first": "<!DOCTYPE html><html lang='en'><head><title>First Test Page</title></head><body>"
              "<h1>Welcome heading</h1><p>Some text to read.</p>"
              "<p><a href='/second'>Second page link</a></p>"
              "<p><label>Your name <input id='name'></label></p>"
              "<p><a href='/first#end'>Last link</a></p></body></html>",
    "/second": "<!DOCTYPE html><html lang='en'><head><title>Second Test Page</title></head><body>"
               "<h1>Arrived</h1><p><a href='/first'>Back to the first</a></p></body></html>",
}


class PageHandler(BaseHTTPRequestHandler):
    def do_GET(self):
        body = PAGES.get(self.path.split("#")[0])
        if body is None:
            self.send_error(404)
            return
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def address(path):
    return "http://127.0.0.1:%d%s" % (SERVER.server_address[1], path)


def setUpModule():
    global STACK, SERVER, PROGRAM_PROCESS, pyatspi, GLib
    STACK = DesktopStack()
    # pyatspi finds the accessibility bus through the session bus: imported only now.
    import pyatspi as _pyatspi
    from gi.repository import GLib as _GLib
    pyatspi, GLib = _pyatspi, _GLib
    Events.start()

    SERVER = ThreadingHTTPServer(("127.0.0.1", 0), PageHandler)
    threading.Thread(target=SERVER.serve_forever, daemon=True).start()

    # The start page file names the first page, so the first browser window shows it.
    drives = os.path.join(STACK.folder, "drives")
    install = os.path.join(drives, "c", "Program Files", "Zarneth", "Pellisto")
    os.makedirs(install)
    with open(os.path.join(install, "default.rtf"), "w") as start:
        start.write("{\\rtf1\\ansi %s\\par }" % address("/first"))
    environment = dict(os.environ)
    environment.update({"QT_QPA_PLATFORM": "xcb", "PELLISTO_DRIVES": drives,
                        "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu"})
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    environment.pop("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", None)
    PROGRAM_PROCESS = STACK.start_program([PROGRAM], environment)


def tearDownModule():
    if PROGRAM_PROCESS and PROGRAM_PROCESS.poll() is None:
        PROGRAM_PROCESS.terminate()
        try:
            PROGRAM_PROCESS.wait(timeout=20)
        except Exception:
            PROGRAM_PROCESS.kill()
            PROGRAM_PROCESS.wait()
    if SERVER:
        SERVER.shutdown()
    if STACK:
        STACK.stop()


class Events:
    """The events the program sends, as a screen reader receives them."""
    received = []

    @classmethod
    def start(cls):
        pyatspi.Registry.registerEventListener(
            cls.received.append, "object:state-changed:focused",
            "object:property-change:accessible-name", "object:state-changed:busy",
            "document:load-complete")
        # Wakes the loop now and then, so conditions read from the tree are checked.
        GLib.timeout_add(100, lambda: True)

    @classmethod
    def clear(cls):
        cls.received.clear()


def wait_until(condition, timeout=60.0):
    """Runs the event loop until condition() holds; False once timeout seconds passed."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        try:
            if condition():
                return True
        except Exception:  # the object went away while it was read
            pass
        if time.monotonic() > deadline:
            return False
        context.iteration(True)


def role(accessible):
    return accessible.getRoleName()


def descendants(accessible, depth=0):
    if accessible is None or depth > 60:
        return
    yield accessible
    for index in range(accessible.childCount):
        yield from descendants(accessible.getChildAtIndex(index), depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(index)
        if candidate is not None and candidate.name.lower() == "pellisto":
            return candidate
    return None


def find(root, role_name, name=None, showing=True):
    for accessible in descendants(root):
        if role(accessible) != role_name:
            continue
        if name is not None and accessible.name != name:
            continue
        if showing and not accessible.getState().contains(pyatspi.STATE_SHOWING):
            continue
        return accessible
    return None


def inside(accessible, ancestor):
    while accessible is not None:
        if accessible == ancestor:
            return True
        accessible = accessible.parent
    return False


def press(keysym_name, shift=False):
    from gi.repository import Gdk  # noqa: F401 (only for the names of keys)
    keysyms = {"Tab": 0xFF09, "Shift_L": 0xFFE1, "Return": 0xFF0D}
    if shift:
        pyatspi.Registry.generateKeyboardEvent(keysyms["Shift_L"], None, pyatspi.KEY_SYM | 0)
    pyatspi.Registry.generateKeyboardEvent(keysyms[keysym_name], None, pyatspi.KEY_SYM)
