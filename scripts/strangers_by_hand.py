#!/usr/bin/env python3
"""A listening table while strangers greet it, then its opponent seated, each table on a virtual X
server of its own: Bob ticks "Log Duel" and listens; twice a second a stranger connects from one of
four loopback addresses, greets as a table with a challenge of its own and never answers ours
(every third answers it wrongly and leaves), while eight more from one other address greet and
connect again the moment they are let go; the picture shows what Bob's table says meanwhile: the
one line for the strangers that went. Then Ann connects while they go on, and the pictures show
both tables once she is seated, the strangers still at it until both are taken.

Usage: scripts/strangers_by_hand.py [output-folder] [program-folder]
  output-folder:  where the PNG files go (default build/strangers)
  program-folder: a built program folder (default build/release/Tablewright, built first)
The direct duel uses the program's own ports, 7238 to listen and 7237 to connect from. It needs
Xvfb, xdotool and ImageMagick's import (scripts/setup.sh installs them). Look at the
pictures.
"""
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from desktop import (ADDRESS, ADDRESS_BOX, CONNECT, LISTEN, middle, player_desktop, run_on_desktops,  # noqa: E402
                     to_duel_window)

PORT = 7238
LOG_DUEL = (7200, 8040, 1215, 255)  # the "Log Duel" box, in twips


def frame(body):
    return b"^~\n" + body + b"~^"


GREETING = frame(b"hs~1111111111111119|$|1~0") + frame(b"mi~Stranger:20:2:0:|$|2~1")
IP_BIND_ADDRESS_NO_PORT = 24


def connect_from(address):
    """A connection to the listening table from another loopback address."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, 1)
    s.bind((address, 0))
    s.settimeout(1)
    try:
        s.connect(("127.0.0.1", PORT))
    except OSError:
        s.close()
        raise
    return s


class Strangers(threading.Thread):
    """Connects a stranger twice a second until stopped; keeps those that stay open."""

    def __init__(self):
        super().__init__(daemon=True)
        self.stop = threading.Event()
        self.made = 0
        self.kept = []

    def run(self):
        while not self.stop.is_set():
            try:
                s = connect_from("127.0.0.%d" % (2 + self.made % 4))
                s.sendall(GREETING)
                self.made += 1
                if self.made % 3 == 0:
                    s.settimeout(1)
                    try:
                        s.recv(256)
                        s.sendall(frame(b"dh~1|$|3~2"))
                    except OSError:
                        pass
                    s.close()
                else:
                    self.kept.append(s)
            except OSError:
                pass
            self.stop.wait(0.5)
        for s in self.kept:
            s.close()


class Reconnectors(threading.Thread):
    """Eight strangers on one address that greet, never answer, and connect again the moment the
    table lets them go."""

    def __init__(self, address="127.0.0.20", count=8):
        super().__init__(daemon=True)
        self.stop = threading.Event()
        self.address = address
        self.count = count
        self.made = 0

    def arrive(self):
        try:
            s = connect_from(self.address)
            s.sendall(GREETING)
            s.setblocking(False)
            self.made += 1
            return s
        except OSError:
            return None

    def run(self):
        held = [self.arrive() for _ in range(self.count)]
        while not self.stop.is_set():
            for i, s in enumerate(held):
                gone = s is None
                if not gone:
                    try:
                        gone = s.recv(4096) == b""
                    except BlockingIOError:
                        pass
                    except OSError:
                        gone = True
                if gone:
                    if s is not None:
                        s.close()
                    held[i] = self.arrive()
            time.sleep(0.005)
        for s in held:
            if s is not None:
                s.close()


def main():
    run_on_desktops("strangers", play)


def play(folder, work, out, desks):
    ann = player_desktop(folder, work, desks, "Ann")
    bob = player_desktop(folder, work, desks, "Bob")
    ann_win, bob_win = to_duel_window(ann), to_duel_window(bob)
    shot = lambda name: os.path.join(out, name + ".png")

    # Ticked before Listen, so that the game log holds the strangers' line as the duel log does.
    bob.click(*bob.at(bob_win, *middle(LOG_DUEL)))
    bob.click(*bob.at(bob_win, *middle(LISTEN)))
    time.sleep(1.5)
    strangers, loops = Strangers(), Reconnectors()
    strangers.start()
    loops.start()
    time.sleep(12)
    print("strangers so far:", strangers.made, "and connections of the loops:", loops.made)
    bob.snap(bob_win, shot("01-bob-listening-while-strangers-greet"))

    ann.click(*ann.at(ann_win, *middle(CONNECT)))
    ann.click(*ann.at(ann_win, *middle(ADDRESS_BOX)))
    ann.type(ADDRESS)
    ann.click(*ann.at(ann_win, *middle(CONNECT)))
    time.sleep(3)
    for desk in (ann, bob):
        desk.answer_boxes({desk.title(ann_win if desk is ann else bob_win), "Deck Shop"})
    bob.snap(bob_win, shot("02-bob-with-ann-seated"))
    ann.snap(ann_win, shot("03-ann-seated-at-bobs-table"))
    print("strangers while both were pictured:", strangers.is_alive() and loops.is_alive())
    for t in (strangers, loops):
        t.stop.set()
        t.join()
    print("strangers in all:", strangers.made, "and connections of the loops:", loops.made)


if __name__ == "__main__":
    main()
