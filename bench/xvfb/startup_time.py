#!/usr/bin/env python3
"""Times the real program under a virtual X server: from exec to the moment the deck editor's
window ("Deck Shop") is mapped on the screen, on the generated 100,000-entry set file, with the
processor time its threads had by then and its peak memory (VmHWM). Each run starts from a scratch
copy of the program folder holding a returning user's settings: those that one untimed first start
of that program left behind, so that no first-run box waits for a person and the first start's
writes of default settings are not timed.

With --plain, the plain Qt program of bench/xvfb/plain_table.cpp (it reads the same set file and
shows it in a QTableView) is timed the same way, to its window; with --also, a second program
folder (another build of the program). The programs take turns run by run, each the same number of
runs, and the summary gives each one's medians, their ratios to the plain program and the load
average before and after.

Usage: bench/xvfb/startup_time.py PROGRAM-FOLDER [RUNS] [--plain EXECUTABLE] [--also PROGRAM-FOLDER]
(prints one line per run, then medians)
Needs Xvfb and libX11; the set file is written as the card benchmarks write it."""
import argparse
import atexit
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_set_text():
    # The same 80,000 records (100,000 entries) as bench/bench_sets.hpp.
    sets = ["ALP1", "BRV", "CSK7", "DWN"]
    out = []
    records = entries = 0
    while entries < 100000:
        twice = records % 4 == 0
        line = "%d|Bench Card %d|%d" % (records, records, records % 900 + 1)
        line += ";7|" if twice else "|"
        line += sets[records % 4]
        if twice:
            line += ";" + sets[(records + 1) % 4]
        line += "|Drake/Effect|EMBER|4||1800|1200|" if records % 3 else "|Magic Card|Magic||Field|||"
        line += "When this card is put on the table, you may draw 1 card.|\r\n"
        out.append(line)
        entries += 2 if twice else 1
        records += 1
    return "".join(out).encode("ascii")


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        display += chunk
    os.close(r)
    return xvfb, ":" + display.decode().strip()


FIRST_SETTINGS = b"[settings]\r\nfirsttime=no\r\nusername=Timer\r\n"


def copy_program(folder, copy, set_text, settings=FIRST_SETTINGS):
    """A scratch copy of the program folder with the generated set and stored settings."""
    shutil.rmtree(copy, ignore_errors=True)
    os.mkdir(copy)
    for name in os.listdir(folder):
        src = os.path.join(folder, name)
        if name in ("Tablewright", "Utilities"):
            subprocess.run(["cp", "-al", src, copy], check=True)
        elif os.path.isdir(src):
            shutil.copytree(src, os.path.join(copy, name))
        else:
            shutil.copy2(src, copy)
    with open(os.path.join(copy, "zqm.set"), "wb") as f:
        f.write(set_text)
    with open(os.path.join(copy, "settings.ini"), "wb") as f:
        f.write(settings)
    return [os.path.join(copy, "Tablewright")]


class Display:
    """The virtual screen, watched for the deck editor's window."""

    def __init__(self, display):
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(display.encode())
        x11.XSelectInput(self.dpy, x11.XDefaultRootWindow(self.dpy), 1 << 19)  # SubstructureNotify

    def drain(self):
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, ctypes.byref(XEvent()))

    def wait_for_window(self, program, start):
        """Seconds from start until the deck editor's window is mapped with its name; None if the
        program ended or a minute passed first."""
        x11, dpy = self.x11, self.dpy
        PROPERTY_CHANGE = 1 << 22
        MAP_NOTIFY, PROPERTY_NOTIFY = 19, 28
        mapped = set()
        ev = XEvent()
        while program.poll() is None and time.monotonic() - start < 60:
            if not x11.XPending(dpy):
                time.sleep(0.0005)
                continue
            x11.XNextEvent(dpy, ctypes.byref(ev))
            if ev.type == MAP_NOTIFY:
                # XMapEvent: type, serial, send_event, display, event, window, ...
                window = ctypes.cast(ctypes.byref(ev), ctypes.POINTER(ctypes.c_ulong))[5]
                mapped.add(window)
                x11.XSelectInput(dpy, window, PROPERTY_CHANGE)
            elif ev.type == PROPERTY_NOTIFY:
                window = ctypes.cast(ctypes.byref(ev), ctypes.POINTER(ctypes.c_ulong))[4]
            else:
                continue
            name = ctypes.c_char_p()
            if window in mapped and x11.XFetchName(dpy, window, ctypes.byref(name)) and name.value == b"Deck Shop":
                return time.monotonic() - start
        return None


def returning_user_settings(screen, folder, copy, set_text):
    """The settings a first start leaves behind (the duel window stores its defaults then), so
    that the timed runs start as a returning user's do and do not pay for those writes."""
    command = copy_program(folder, copy, set_text)
    settings = os.path.join(copy, "settings.ini")
    screen.drain()
    start = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if screen.wait_for_window(program, start) is None:
            raise SystemExit("%s: the deck editor did not show on its first start" % folder)
        # Written by then or soon after: wait until the file has stayed the same for a second.
        last, same_since = None, time.monotonic()
        while time.monotonic() - same_since < 1.0 and time.monotonic() - start < 30:
            with open(settings, "rb") as f:
                now = f.read()
            if now != last:
                last, same_since = now, time.monotonic()
            time.sleep(0.05)
    finally:
        program.kill()
        program.wait()
    return last


def cpu_seconds(pid):
    """The processor time all threads of the process have had so far (less noisy than the wall
    clock on a busy machine)."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        pass
    return total / 1e9


def load():
    return "load average %s" % " ".join(open("/proc/loadavg").read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("runs", nargs="?", type=int, default=5)
    parser.add_argument("--plain", help="the plain Qt program (tw_plain_table) to time alongside")
    parser.add_argument("--also", help="a second program folder to time alongside")
    args = parser.parse_args()
    work = tempfile.mkdtemp()
    set_text = make_set_text()
    set_file = os.path.join(work, "plain.set")
    with open(set_file, "wb") as f:
        f.write(set_text)
    xvfb, display = start_xvfb()
    atexit.register(xvfb.terminate)
    atexit.register(shutil.rmtree, work, True)
    os.environ["DISPLAY"] = display
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    screen = Display(display)
    programs = []
    for folder in [args.folder] + ([args.also] if args.also else []):
        folder = os.path.abspath(folder)
        settings = returning_user_settings(screen, folder, os.path.join(work, "run"), set_text)
        print("%s: stored settings as a first start left them, %d lines" % (folder, len(settings.splitlines())))
        # (label, how to prepare one run: returns its command line)
        programs.append((folder, lambda folder=folder, settings=settings:
                         copy_program(folder, os.path.join(work, "run"), set_text, settings)))
    if args.plain:
        programs.append(("plain", lambda exe=os.path.abspath(args.plain): [exe, set_file]))
    times = {label: [] for label, _ in programs}
    peaks = {label: [] for label, _ in programs}
    cpus = {label: [] for label, _ in programs}
    load_before = load()
    try:
        for run in range(args.runs):
            for label, prepare in programs:
                command = prepare()
                screen.drain()
                start = time.monotonic()
                program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                shown = screen.wait_for_window(program, start)
                cpu = cpu_seconds(program.pid)
                peak = 0
                try:
                    with open("/proc/%d/status" % program.pid) as f:
                        for line in f:
                            if line.startswith("VmHWM:"):
                                peak = int(line.split()[1]) / 1024
                except OSError:
                    pass
                program.kill()
                program.wait()
                if shown is None:
                    print("run %d, %s: the deck editor did not show" % (run + 1, label))
                    continue
                times[label].append(shown)
                peaks[label].append(peak)
                cpus[label].append(cpu)
                print("run %d, %s: %.3f s to the deck editor (%.3f s of processor time), peak %.0f MiB"
                      % (run + 1, label, shown, cpu, peak), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    print("%s before, %s after" % (load_before, load()))
    medians = {}
    for label, _ in programs:
        if times[label]:
            medians[label] = (statistics.median(times[label]), statistics.median(peaks[label]))
            print("%s: median of %d: %.3f s (%.3f s of processor time), peak %.0f MiB"
                  % (label, len(times[label]), medians[label][0], statistics.median(cpus[label]), medians[label][1]))
    if "plain" in medians:
        plain_time, plain_peak = medians["plain"]
        for label, (t, peak) in medians.items():
            if label != "plain" and plain_time > 0 and plain_peak > 0:
                print("%s / plain: %.2fx the time, %.2fx the memory" % (label, t / plain_time, peak / plain_peak))


main()
