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

PROGRAM = None  # set from the command line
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


# The second page is held back until the test has seen the window busy.
SECOND_PAGE_RELEASED = threading.Event()


class PageHandler(BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/second":
            SECOND_PAGE_RELEASED.wait(60)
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


def address_of(path):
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
        start.write("{\\rtf1\\ansi %s\\par }" % address_of("/first"))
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
    """The events the program sends, as a screen reader receives them: (kind, role, name,
    detail, source), read when they arrive (the source may be gone later)."""
    received = []

    @classmethod
    def start(cls):
        pyatspi.Registry.registerEventListener(
            cls.record, "object:state-changed:focused", "object:property-change:accessible-name")
        # Wakes the loop now and then, so conditions read from the tree are checked.
        GLib.timeout_add(100, lambda: True)

    @classmethod
    def record(cls, event):
        try:
            source_role, source_name = role(event.source), event.source.name
        except Exception:
            source_role, source_name = "", ""
        cls.received.append((event.type, source_role, source_name, event.detail1, event.source))

    @classmethod
    def clear(cls):
        cls.received.clear()

    @classmethod
    def settle(cls):
        """Takes in what has already arrived."""
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    @classmethod
    def focused(cls):
        return [e[4] for e in cls.received if e[0] == "object:state-changed:focused" and e[3] == 1]

    @classmethod
    def names(cls):
        return [(e[1], e[2]) for e in cls.received if e[0] == "object:property-change:accessible-name"]

    @classmethod
    def name_changed_to(cls, name, role_name=None):
        return any(n == name and (role_name is None or r == role_name) for r, n in cls.names())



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
        if PROGRAM_PROCESS is not None and PROGRAM_PROCESS.poll() is not None:
            raise AssertionError("the program ended, status %d" % PROGRAM_PROCESS.returncode)
        if time.monotonic() > deadline:
            return False
        context.iteration(True)


def role(accessible):
    return accessible.getRoleName()


def descendants(accessible, depth=0):
    """The tree under accessible as it is now. A page that changes while it is walked
    takes objects away under the walk: those are left out, as a screen reader does."""
    if accessible is None or depth > 60:
        return
    yield accessible
    try:
        children = [accessible.getChildAtIndex(index) for index in range(accessible.childCount)]
    except GLib.GError:
        return
    for child in children:
        yield from descendants(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(index)
        if candidate is not None and candidate.name.lower() == "pellisto":
            return candidate
    return None


def find(root, role_name, name=None, showing=True):
    for accessible in descendants(root):
        try:
            if role(accessible) != role_name:
                continue
            if name is not None and accessible.name != name:
                continue
            if showing and not accessible.getState().contains(pyatspi.STATE_SHOWING):
                continue
        except GLib.GError:  # gone while it was read
            continue
        return accessible
    return None


def inside(accessible, ancestor):
    while accessible is not None:
        if accessible == ancestor:
            return True
        accessible = accessible.parent
    return False



TAB = 0xFF09
BACKTAB = 0xFE20  # ISO_Left_Tab: Shift+Tab
RETURN = 0xFF0D


def press(keysym):
    """Types one key as the X server delivers it to the focused window."""
    Events.settle()
    count = len(Events.focused())
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if not wait_until(lambda: len(Events.focused()) > count, 20):
        return None
    Events.settle()
    return Events.focused()[-1]


def describe(accessible):
    try:
        return "[%s] '%s'" % (role(accessible), accessible.name)
    except Exception as error:  # gone meanwhile
        return str(error)


class ScreenReaderTest(unittest.TestCase):
    """The tests run in their order: the page is read before it is left."""

    @classmethod
    def setUpClass(cls):
        cls.app = None
        wait_until(lambda: application() is not None, 60)
        cls.app = application()
        if cls.app is None:
            raise AssertionError("the program never appeared on the accessibility bus")

    def frame(self):
        return find(self.app, "frame", "Zarneth Pellisto - [First Test Page]")

    def document(self, title="First Test Page"):
        return find(self.app, "document web", title)

    def test_1_page_is_read(self):
        self.assertTrue(wait_until(lambda: self.document() is not None and
                                   find(self.document(), "link", "Second page link") is not None),
                        "no web document with its content")
        document = self.document()
        self.assertIsNotNone(find(document, "heading", "Welcome heading"))
        self.assertIsNotNone(find(document, "link", "Second page link"))
        self.assertIsNotNone(find(document, "entry", "Your name") or find(document, "text", "Your name"))

    def test_2_controls(self):
        self.assertTrue(wait_until(lambda: self.frame() is not None), "no frame with the page's title")
        frame = self.frame()
        rows = [
            ("tool bar", None),
            ("push button", "Back"),
            ("push button", "Refresh"),
            ("push button", "Print"),
            ("push button", "Help"),
            ("text", "Internet Address"),
            ("status bar", "Done"),
            ("panel", "First Test Page"),  # the browser window, named by its page
            ("label", "Caps Lock off"),
            ("label", "Num Lock off"),
            ("document web", "First Test Page"),
        ]
        for role_name, name in rows:
            with self.subTest(role=role_name, name=name):
                self.assertTrue(wait_until(lambda: find(frame, role_name, name) is not None, 10),
                                "no %s named %r" % (role_name, name))
                state = find(frame, role_name, name).getState()
                self.assertTrue(state.contains(pyatspi.STATE_ENABLED), "greyed out")
        # Frames are windows: inside the frame only the browser window itself is one.
        frames = [describe(a) for a in descendants(frame) if a != frame and role(a) == "frame"
                  and a.getState().contains(pyatspi.STATE_SHOWING)]
        self.assertEqual(frames, ["[frame] 'First Test Page'"])
        # None of the program's controls reads blanks around its name, and each one the user
        # can reach has a name (the page's own texts are the page's).
        document = self.document()
        for accessible in descendants(frame):
            state = accessible.getState()
            if not state.contains(pyatspi.STATE_SHOWING) or inside(accessible, document):
                continue
            with self.subTest(control=describe(accessible)):
                self.assertEqual(accessible.name, accessible.name.strip())
                if state.contains(pyatspi.STATE_FOCUSABLE):
                    self.assertNotEqual(accessible.name.strip(), "")

    def test_3_tab_leaves_the_page(self):
        document = self.document()
        frame = self.frame()
        address = find(frame, "text", "Internet Address")
        for key, name in ((TAB, "Tab"), (BACKTAB, "Shift+Tab")):
            with self.subTest(key=name):
                Events.settle()
                count = len(Events.focused())
                address.queryComponent().grabFocus()
                self.assertTrue(wait_until(lambda: len(Events.focused()) > count, 20),
                                "no focus on the address box")
                Events.settle()
                start = len(Events.focused())
                # Once round the window and the page's three elements, and a few more.
                for _ in range(18):
                    press(key)
                path = Events.focused()[start:]
                described = [describe(a) for a in path]
                in_page = [inside(a, document) for a in path]
                self.assertIn(True, in_page, "%s never reached the page: %s" % (name, described))
                entered = in_page.index(True)
                # The focus left the page again for the window's controls: never trapped in it.
                self.assertIn(False, in_page[entered:], "%s cycled in the page: %s" % (name, described))
                left = in_page.index(False, entered)
                self.assertTrue(inside(path[left], frame), described)
                self.assertTrue(any(a.name in ("Second page link", "Last link") for a in path[entered:left]),
                                "no link of the page took the focus: %s" % described)

    def test_4_loaded_page_is_announced(self):
        # The user types the second page's address into the address box and presses Enter.
        address = find(self.frame(), "text", "Internet Address")
        Events.settle()
        count = len(Events.focused())
        address.queryComponent().grabFocus()
        self.assertTrue(wait_until(lambda: len(Events.focused()) > count, 20), "no focus on the address box")
        address.queryEditableText().setTextContents(address_of("/second"))
        window = find(self.frame(), "panel", "First Test Page")
        self.assertIsNotNone(window)
        Events.settle()
        Events.clear()
        pyatspi.Registry.generateKeyboardEvent(RETURN, None, pyatspi.KEY_SYM)
        # The browser window says it is busy while its page loads, and no longer once it has.
        busy = lambda: window.getState().contains(pyatspi.STATE_BUSY)  # noqa: E731
        self.assertTrue(wait_until(busy, 20), "not busy while the page loads")
        SECOND_PAGE_RELEASED.set()
        expected = "Zarneth Pellisto - [Second Test Page]"
        self.assertTrue(wait_until(lambda: Events.name_changed_to(expected)),
                        "no name change to %r: %s" % (expected, Events.names()))
        self.assertTrue(wait_until(lambda: Events.name_changed_to("Second Test Page", "frame")),
                        "the browser window's name did not change: %s" % Events.names())
        self.assertTrue(wait_until(lambda: not busy()), "still busy after the page loaded")
        # The engine names its document when the page has been laid out, which may come
        # after the window's own load-finished.
        self.assertTrue(wait_until(lambda: find(self.app, "document web", "Second Test Page") is not None, 20),
                        "no web document named after the second page")

    def test_5_tool_windows_are_dialogs(self):
        for item, caption in (("Preferences", "Zarneth Preferences"),
                              ("Add To Olvane and Internet Explorer Favorites",
                               "Add To Olvane And Internet Explorer Favorites")):
            with self.subTest(window=caption):
                self.assertTrue(wait_until(lambda: find(self.app, "menu item", item, showing=False) is not None, 20),
                                "no menu item %r" % item)
                menu_item = find(self.app, "menu item", item, showing=False)
                menu_item.queryAction().doAction(0)
                self.assertTrue(wait_until(lambda: find(self.app, "dialog", caption) is not None, 20),
                                "no dialog named %r" % caption)

    def test_6_find_not_found_is_announced(self):
        # Page > Find in Page opens the find bar; words the page does not hold are "Not found",
        # said by the bar's status line.
        self.assertTrue(wait_until(lambda: find(self.app, "menu item", "Find in Page...", showing=False)
                                   is not None, 20), "no Find in Page item")
        find(self.app, "menu item", "Find in Page...", showing=False).queryAction().doAction(0)
        self.assertTrue(wait_until(lambda: find(self.app, "text", "Find in page") is not None, 20),
                        "no find box")
        box = find(self.app, "text", "Find in page")
        Events.settle()
        Events.clear()
        box.queryEditableText().setTextContents("qqzzxv")
        self.assertTrue(wait_until(lambda: Events.name_changed_to("Not found", "status bar"), 20),
                        "no status bar said Not found: %s" % Events.names())
        self.assertEqual(find(self.app, "text", "Find in page").description, "Not found")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
