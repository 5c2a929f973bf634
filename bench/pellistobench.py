"""What the whole-program benchmarks share: their command line, the programs' environment,
stopping a program, writing a start page file, a loopback server whose page reports its
onload, a window manager, finding the processes below a program."""
import atexit
import http.server
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def command_line(usage, *defaults):
    """The build's bin folder and the numbers after it on the command line, each of the type
    of its default, which stands in for it when it is not given. Without a folder, ends
    with usage."""
    if len(sys.argv) < 2:
        sys.exit(usage)
    given = sys.argv[2:]
    numbers = [type(default)(given[i]) if i < len(given) else default for i, default in enumerate(defaults)]
    return (os.path.abspath(sys.argv[1]), *numbers)


def start_window_manager():
    """openbox, for the benchmarks that drive windows with xdotool (which they need too);
    stop() it at the end."""
    if not shutil.which("xdotool"):
        sys.exit("needs xdotool (apt-get install xdotool)")
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)  # managing the screen before the first window maps
    return manager


def program_environment():
    """The environment to start the programs in."""
    env = dict(os.environ)
    # A runtime folder of their own: a Pellisto the user has running would otherwise take
    # the measured program's address over its socket, and the measured program would exit.
    runtime = tempfile.mkdtemp(prefix="pellisto-bench-runtime-")
    atexit.register(shutil.rmtree, runtime, True)
    env["XDG_RUNTIME_DIR"] = runtime
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # Pellisto does the same for root
    return env


def own_folders(drives):
    """Environment entries that give one program run its own drives folder, session and
    settings: a run the benchmark stopped must not bring its windows back in the next."""
    return {"PELLISTO_DRIVES": drives,
            "XDG_STATE_HOME": os.path.join(drives, "xdg-state"),
            "XDG_CONFIG_HOME": os.path.join(drives, "xdg-config")}


def read_marks(proc, wanted, deadline):
    """Reads Pellisto's '<label> <ns>' start-up lines until every wanted label was seen."""
    marks = {}
    while set(wanted) - set(marks):
        if time.time() > deadline:
            raise RuntimeError("timed out waiting for %s" % (set(wanted) - set(marks)))
        line = proc.stdout.readline()
        if not line:
            raise RuntimeError("program ended before %s" % (set(wanted) - set(marks)))
        parts = line.split()
        if len(parts) == 2 and parts[0] in wanted:
            marks[parts[0]] = int(parts[1])
    return marks


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def write_start_page_file(drives, address):
    folder = os.path.join(drives, "c", "Program Files", "Zarneth", "Pellisto")
    os.makedirs(folder, exist_ok=True)
    escaped = address.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
    with open(os.path.join(folder, "default.rtf"), "w", encoding="ascii") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 %s\\par\n}\n" % escaped)


def pss_kib(pids):
    """The proportional set size of the processes, summed, in KiB (from smaps_rollup)."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def process_tree(root):
    """The pid of root and of every process below it."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                text = f.read()
        except OSError:
            continue
        parents[int(entry)] = int(text[text.rindex(")") + 2:].split()[1])
    members, grown = {root}, True
    while grown:
        grown = False
        for pid, parent in parents.items():
            if parent in members and pid not in members:
                members.add(pid)
                grown = True
    return members


class LoadedPageServer(http.server.ThreadingHTTPServer):
    """Serves one page at every path; the page's onload requests /loaded, and the moments
    those requests arrive queue up in loads (time.time_ns(): the clock of Pellisto's own
    start-up marks)."""
    daemon_threads = True

    def __init__(self, page, host="127.0.0.1"):
        super().__init__((host, 0), _LoadedPageHandler)
        self.page = page
        self.loads = queue.Queue()

    def url(self, path):
        return "http://%s:%d%s" % (self.server_address[0], self.server_address[1], path)

    def wait_loaded(self, timeout=60):
        """The moment of the next onload; queue.Empty when none comes in time."""
        return self.loads.get(timeout=timeout)

    def drain(self):
        while not self.loads.empty():
            self.loads.get_nowait()


def answer_page(handler, body):
    """Answers a benchmark's request with body as an HTML page nothing may keep."""
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html; charset=utf-8")
    handler.send_header("Content-Length", str(len(body)))
    handler.send_header("Cache-Control", "no-store")
    handler.end_headers()
    handler.wfile.write(body)


class _LoadedPageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/loaded"):
            self.server.loads.put(time.time_ns())
            answer_page(self, b"ok")
        else:
            answer_page(self, self.server.page)

    def log_message(self, *args):
        pass


def serve_page(page, host="127.0.0.1"):
    """A LoadedPageServer for page on host (a loopback address), answering on a thread of its
    own; shutdown() it at the end."""
    server = LoadedPageServer(page, host)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# The engines a run can compare: the Qt the build runs on (its RUNPATH: the current Qt
# runtime), and Debian's Qt 6.4, which the dynamic loader takes first when LD_LIBRARY_PATH
# names its folder (searched before a program's RUNPATH).
DEBIAN_QT_LIBS = "/usr/lib/x86_64-linux-gnu"


def engine_environment(env, engine):
    """env for a run on engine "current" or "debian"."""
    env = dict(env)
    env.pop("LD_LIBRARY_PATH", None)
    if engine == "debian":
        env["LD_LIBRARY_PATH"] = DEBIAN_QT_LIBS
    return env


def engine_version(bindir, env):
    """The engine line of `pellisto --version` in env."""
    out = subprocess.run([os.path.join(bindir, "pellisto"), "--version"], env=env, capture_output=True,
                         text=True, check=True).stdout
    return [line for line in out.splitlines() if "WebEngine" in line][0]


def cpu_ticks(pids):
    """User and system clock ticks used so far by the processes pids."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total


def idle_cpu_percent(root, seconds):
    """CPU time of root's process tree over seconds, as % of one core."""
    pids = process_tree(root)
    before = cpu_ticks(pids)
    time.sleep(seconds)
    return 100.0 * (cpu_ticks(pids) - before) / os.sysconf("SC_CLK_TCK") / seconds
