"""What the whole-program benchmarks share: stopping a program, writing a start page file."""
import os
import subprocess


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
