#!/usr/bin/env python3
"""What the desktop scripts share: a virtual X server of their own with a program on it, driven
with xdotool as a person drives it and pictured with ImageMagick's import; the program folder,
built and copied as a new user finds it; the way from a first start to the duel window; and where
the duel window's controls lie. scripts/setup.sh installs the tools.

Run as a program it serves scripts/screenshots.sh:
  desktop.py copy FOLDER COPY [--deck]  a scratch copy of a program folder as a new user finds it,
                                        with a sample deck in its decks folder if asked
  desktop.py close WINDOW               the close request a window manager sends (DISPLAY's)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TWIPS = 15  # twips a pixel
ROW = 22  # pixels a pop-up menu row
ADDRESS = "127.0.0.1"  # where the other table or the relay runs: this machine

# Places in the duel window, in twips: points (x, y) and controls (left, top, width, height).
TABLE = (3480, 390)  # the play surface's top left
GAMEPLAY_LABEL = (5400, 195)  # the menu bar's "Gameplay" label, right of the title
HAND_ROW = (13770 + 450, 480 + 120)  # the hand's first card
CHAT_INPUT = (13770 + 1080, 7170 + 120)
LISTEN = (390, 7980, 915, 375)
CONNECT = (1365, 7980, 915, 375)
MODE_LIST = (390, 8460, 4215, 315)
ADDRESS_BOX = (390, 8820, 4215, 315)


def px(twips):
    return int(round(twips / TWIPS))


def middle(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def set_up():
    """Installs what the build and the desktop runs need (at once when it is all there)."""
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "setup.sh")], check=True)


class Desktop:
    """A virtual X server of our own and the program running on it."""

    def __init__(self, work):
        self.work = work
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        self.program = None

    def close(self):
        for p in (self.program, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()

    def start(self, exe):
        log = open(os.path.join(self.work, "program.log"), "wb")
        self.program = subprocess.Popen([exe], cwd=os.path.dirname(exe), env=self.env, stdout=log, stderr=log)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True).stdout

    def activate(self, wid):
        self.xdotool("windowactivate", "--sync", wid)

    def key(self, *keys, pause=0.3):
        """Each key (an xdotool key name such as "ctrl+d") pressed in turn, modifiers let go."""
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(pause)

    def type(self, text, delay=40):
        self.xdotool("type", "--delay", delay, text)

    def title(self, wid):
        return self.xdotool("getwindowname", wid).strip()

    def windows(self):
        """The shown windows as (id, title)."""
        out = []
        for wid in self.xdotool("search", "--onlyvisible", "--name", "").split():
            title = self.title(wid)
            if title and not title.startswith("Qt Selection Owner"):
                out.append((wid, title))
        return out

    def geometry(self, wid):
        pos = size = (0, 0)
        for line in self.xdotool("getwindowgeometry", wid).splitlines():
            line = line.strip()
            if line.startswith("Position:"):
                x, y = line.split()[1].split(",")
                pos = (int(x), int(y))
            elif line.startswith("Geometry:"):
                w, h = line.split()[1].split("x")
                size = (int(w), int(h))
        return pos, size

    def at(self, wid, x_twips, y_twips):
        """The screen pixel of a point of a window, given in twips from its top left."""
        (x, y), _ = self.geometry(wid)
        return x + px(x_twips), y + px(y_twips)

    def on_table(self, wid, x_twips, y_twips):
        """The screen pixel of a point of the duel window's play surface, in twips."""
        return self.at(wid, TABLE[0] + x_twips, TABLE[1] + y_twips)

    def wait_for(self, predicate, seconds=30, what="a window"):
        end = time.time() + seconds
        while time.time() < end:
            if self.program.poll() is not None:
                raise SystemExit("the program ended while waiting for " + what)
            found = predicate()
            if found:
                return found
            time.sleep(0.2)
        raise SystemExit("timed out waiting for " + what + "; shown: " + repr(self.windows()))

    def window(self, title, seconds=30):
        return self.wait_for(lambda: next((w for w, t in self.windows() if t == title), None), seconds, title)

    def answer_boxes(self, keep):
        """Answers with Enter every shown window whose title is not in keep, until none is left."""
        for _ in range(30):
            time.sleep(0.3)
            boxes = [w for w, t in self.windows() if t not in keep]
            if not boxes:
                return
            self.activate(boxes[0])
            self.xdotool("key", "--clearmodifiers", "Return")

    def snap(self, wid, path):
        time.sleep(0.6)  # let the front end paint
        subprocess.run(["import", "-window", str(wid), path], env=self.env, check=True,
                       capture_output=True, timeout=10)
        print(path)

    def snap_screen(self, path):
        self.snap("root", path)

    def close_window(self, wid):
        """The close request a window manager sends (WM_DELETE_WINDOW)."""
        close_request(self.env["DISPLAY"], wid)

    # The pointer, in screen pixels.
    def move(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        time.sleep(0.15)
        self.xdotool("click", "--repeat", repeat, "--delay", 120, button)
        time.sleep(0.3)

    def click_on(self, wid, twips):
        """A click at a point of a window (in twips) brought to the front first."""
        self.activate(wid)
        self.click(*self.at(wid, *twips))

    def drag(self, start, end, steps=12):
        self.move(*start)
        time.sleep(0.15)
        self.xdotool("mousedown", 1)
        time.sleep(0.15)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)
        time.sleep(0.15)
        self.xdotool("mouseup", 1)
        time.sleep(0.3)

    def menus(self):
        """The open pop-up menus (shown windows without a title) as (x, y, width, height)."""
        out = []
        for wid in self.xdotool("search", "--onlyvisible", "--name", "^$").split():
            (x, y), (w, h) = self.geometry(wid)
            if 20 < w < 800 and 20 < h < 800:
                out.append((x, y, w, h))
        return out

    def choose(self, *rows):
        """Chooses in the pop-up menu just opened: the row of each menu on the way, counted from 0
        among the shown rows; a submenu's row opens it."""
        seen = self.menus()
        for depth, row in enumerate(rows):
            menu = self.wait_for(lambda: [m for m in self.menus() if m not in seen[:depth]] or None, 5,
                                 "a pop-up menu")[-1]
            seen = self.menus()
            x, y = menu[0] + 40, menu[1] + 11 + ROW * row
            if depth + 1 < len(rows):
                self.move(x, y)
                time.sleep(0.6)  # the submenu opens under the pointer's row
            else:
                self.click(x, y)


def close_request(display_name, wid):
    try:
        from Xlib import X, display, protocol
    except ImportError:
        # Debian's python3-xlib belongs to the system's Python, which need not be the first
        # python3 on PATH.
        subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "close", str(wid)],
                       env=dict(os.environ, DISPLAY=display_name), check=True)
        return
    d = display.Display(display_name)
    w = d.create_resource_object("window", int(wid))
    w.send_event(protocol.event.ClientMessage(window=w, client_type=d.intern_atom("WM_PROTOCOLS"),
                                              data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
                 event_mask=X.NoEventMask)
    # A round trip, not a flush: a busy X server that sees the connection close before it has
    # read the request drops it, and the close the script asked for never comes.
    d.sync()
    d.close()


def sample_deck(set_file, deck_file):
    """A deck file of the set's first 45 main-deck cards."""
    picked = []
    with open(set_file, "rb") as f:
        for line in f.read().split(b"\r\n"):
            p = line.split(b"|")
            if len(p) < 6 or any(k in p[4] for k in (b"Fusion", b"Synchro", b"Ritual")):
                continue
            picked.append(b"1|" + p[3].split(b";")[0] + b"|" + p[1])
    with open(deck_file, "wb") as f:
        f.write(b"\r\n".join(picked[:45] + [b"-SIDE DECK-"]) + b"\r\n")


def built_program_folder(folder=None):
    """The given program folder, or build/release's, built first."""
    if folder:
        return os.path.abspath(folder)
    build = os.path.join(ROOT, "build", "release")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DTW_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build], check=True)
    return os.path.join(build, "Tablewright")


def prepare_copy(folder, copy, deck=True):
    """A scratch copy of the program folder as a new user finds it, with a deck in its decks folder
    if asked."""
    shutil.copytree(folder, copy, symlinks=True)
    # What a run in the build itself stored would point the copy at the build's folders, and the
    # decks and logs a user saved there are not this run's.
    for f in ("settings.ini", "errormessage.txt"):
        if os.path.exists(os.path.join(copy, f)):
            os.remove(os.path.join(copy, f))
    for d in os.listdir(copy):
        if d.lower() in ("decks", "logs") and os.path.isdir(os.path.join(copy, d)):
            shutil.rmtree(os.path.join(copy, d))
    if deck:
        os.makedirs(os.path.join(copy, "decks"))
        sample_deck(os.path.join(copy, "zqm.set"), os.path.join(copy, "decks", "sample.dek"))


def player_desktop(folder, work, desks, name):
    """A scratch copy of the program folder for a player of that name, started on a virtual X
    server of its own that is added to desks; the Desktop."""
    os.makedirs(os.path.join(work, name))
    copy = os.path.join(work, name, "Tablewright")
    prepare_copy(folder, copy)
    with open(os.path.join(copy, "settings.ini"), "wb") as f:
        f.write(b"[settings]\r\nUSERNAME=" + name.encode() + b"\r\n")
    desk = Desktop(os.path.join(work, name))
    desks.append(desk)
    desk.start(os.path.join(copy, "Tablewright"))
    return desk


def run_on_desktops(out_name, run):
    """Runs run(folder, work, out, desks) with the program folder of argument 2 (or the built one),
    a scratch folder and the pictures' folder of argument 1 (or build/OUT_NAME); every Desktop that
    run adds to desks and the scratch folder go at the end whatever happens. Returns what run
    returns."""
    set_up()
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", out_name))
    folder = built_program_folder(sys.argv[2] if len(sys.argv) > 2 else None)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    desks = []
    try:
        return run(folder, work, out, desks)
    finally:
        for desk in desks:
            desk.close()
        shutil.rmtree(work, ignore_errors=True)


def run_by_hand(out_name, play):
    """Runs play(desk, out, copy) on a scratch copy of the program folder (argument 2, or the
    built one) started as a new user under a virtual X server, with pictures in argument 1 (or
    build/OUT_NAME); the copy and the server go at the end whatever happens."""

    def run(folder, work, out, desks):
        copy = os.path.join(work, "Tablewright")
        prepare_copy(folder, copy)
        desk = Desktop(work)
        desks.append(desk)
        desk.start(os.path.join(copy, "Tablewright"))
        play(desk, out, copy)

    run_on_desktops(out_name, run)


def to_duel_window(desk):
    """From the first start to the duel window with the deck of the decks folder; its window id."""
    # The first start's welcome box comes before the deck editor shows.
    def deck_shop():
        shown = desk.windows()
        for wid, title in shown:
            if title == "Deck Shop":
                return wid
        for wid, title in shown:
            if title != "Loading Set File":
                desk.activate(wid)
                desk.xdotool("key", "--clearmodifiers", "Return")
        return None

    shop = desk.wait_for(deck_shop, 90, "the deck editor")
    desk.answer_boxes({"Deck Shop"})
    # The deck file in the file list, then "Use This Deck" (twips 10890,480 and 8160,7260).
    shop_at, _ = desk.geometry(shop)
    desk.click(shop_at[0] + 760, shop_at[1] + 40, repeat=2)
    desk.answer_boxes({"Deck Shop"})
    desk.click(shop_at[0] + 660, shop_at[1] + 498)

    def duel_window():
        for wid, title in desk.windows():
            if title != "Deck Shop" and desk.geometry(wid)[1][0] > 900:
                return wid
        desk.answer_boxes({"Deck Shop"})
        return None

    duel = desk.wait_for(duel_window, 30, "the duel window")
    time.sleep(1)
    return duel


def main(args):
    if len(args) in (3, 4) and args[0] == "copy" and args[3:] in ([], ["--deck"]):
        prepare_copy(args[1], args[2], deck=args[3:] == ["--deck"])
    elif len(args) == 2 and args[0] == "close":
        close_request(os.environ["DISPLAY"], args[1])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
