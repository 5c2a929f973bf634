"""What the whole-program benchmarks share: stopping a program, writing a start page file,
finding the processes below a program."""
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
