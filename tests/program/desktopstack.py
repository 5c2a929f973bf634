"""A desktop of its own for a test: an X server, a window manager, a D-Bus session bus with
the accessibility bus switched on as a screen reader switches it on (or off: no screen reader). Everything it starts
runs in process groups of its own and is ended by stop()."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile


class DesktopStack:
    def __init__(self, screen_reader=True):
        self.folder = tempfile.mkdtemp(prefix="pellisto-desktop-")
        self._groups = []
        # Ended from outside (a test run's timeout), it still stops what it started.
        atexit.register(self.stop)
        signal.signal(signal.SIGTERM, lambda *_: (self.stop(), os._exit(1)))
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        for name in ("home", "config", "data", "state", "cache"):
            os.mkdir(os.path.join(self.folder, name))
        os.environ["HOME"] = os.path.join(self.folder, "home")
        os.environ["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        os.environ["XDG_DATA_HOME"] = os.path.join(self.folder, "data")
        os.environ["XDG_STATE_HOME"] = os.path.join(self.folder, "state")
        os.environ["XDG_CACHE_HOME"] = os.path.join(self.folder, "cache")

        # The X server says which display it took once it is ready for clients.
        read_end, write_end = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp"], pass_fds=[write_end])
        os.close(write_end)
        with os.fdopen(read_end) as displays:
            display = displays.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + display

        # The session bus prints its address once it listens.
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

        # What a screen reader does when it starts: the accessibility bus (started by the
        # session bus on this call) tells programs that assistive technology listens.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:%s" % ("true" if screen_reader else "false")],
                       check=True, stdout=subprocess.DEVNULL)
        self._start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL)

    def _start(self, command, stderr=subprocess.DEVNULL, **options):
        process = subprocess.Popen(command, start_new_session=True, stderr=stderr, **options)
        self._groups.append(process)
        return process

    def start_program(self, command, environment):
        # The program's own messages (and any sanitizer's report) go with the test's.
        return self._start(command, stderr=None, env=environment)

    def stop(self):
        # The bus started the accessibility bus and its registry in its own group.
        for process in reversed(self._groups):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in reversed(self._groups):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            if process.stdout:
                process.stdout.close()
        self._groups = []
        shutil.rmtree(self.folder, ignore_errors=True)
