#!/usr/bin/env python3
"""Two players put a card down at the same moment, each on a virtual X server of its own, and the
pictures show that both tables then show both cards where each player put them down: Ann listens,
Bob connects; both draw, then both double-click their hand's first card within the same
millisecond, so that both cards name the same slot. Each then turns and drags the card, the other
table following; then both put a second card down at once, and it settles the same way. Both
tamper meters read 0%, and no duel log speaks of a malformed command or of being out of step.

Usage: scripts/cards_at_once_by_hand.py [output-folder] [program-folder]
  output-folder:  where the PNG files go (default build/cards-at-once)
  program-folder: a built program folder (default build/release/Tablewright, built first)
The direct duel uses the program's own ports, 7238 to listen and 7237 to connect from. It needs
Xvfb, xdotool and ImageMagick's import (scripts/setup.sh installs them). Look at the
pictures.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from desktop import (ADDRESS, ADDRESS_BOX, CONNECT, HAND_ROW, LISTEN, middle, player_desktop,  # noqa: E402
                     run_on_desktops, to_duel_window)

GRAB = (427, 607)
FIRST_PLACE = (2070, 3825)  # the first place of a player's monster row, on the player's own table


def main():
    run_on_desktops("cards-at-once", play)


def play(folder, work, out, desks):
    ann = player_desktop(folder, work, desks, "Ann")
    bob = player_desktop(folder, work, desks, "Bob")
    duel = {ann: to_duel_window(ann), bob: to_duel_window(bob)}

    def snap_both(name):
        for desk, who in ((ann, "ann"), (bob, "bob")):
            desk.snap(duel[desk], os.path.join(out, name + "-" + who + ".png"))

    # Ann listens, Bob connects to her: Ann sits in seat 1, Bob in seat 2.
    ann.click(*ann.at(duel[ann], *middle(LISTEN)))
    time.sleep(1.5)
    bob.click(*bob.at(duel[bob], *middle(CONNECT)))
    bob.click(*bob.at(duel[bob], *middle(ADDRESS_BOX)))
    bob.type(ADDRESS)
    bob.click(*bob.at(duel[bob], *middle(CONNECT)))
    time.sleep(3)
    for desk in (ann, bob):
        desk.answer_boxes({desk.title(duel[desk]), "Deck Shop"})
        desk.activate(duel[desk])
        desk.key("ctrl+d", "ctrl+d", pause=0.5)

    def at_once():
        """Both double-click their hand's first card, the two clicks sent in the same moment."""
        for desk in (ann, bob):
            desk.move(*desk.at(duel[desk], *HAND_ROW))
        time.sleep(0.3)
        clicks = [subprocess.Popen(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], env=desk.env)
                  for desk in (ann, bob)]
        for c in clicks:
            c.wait()
        time.sleep(2)

    at_once()
    snap_both("01-put-down-at-once")

    # Each turns the card it put down, where it lay on its own table, then drags it aside.
    for desk, to in ((ann, (4590, 3825)), (bob, (5850, 3825))):
        card = desk.on_table(duel[desk], FIRST_PLACE[0] + GRAB[0], FIRST_PLACE[1] + GRAB[1])
        desk.click(*card, button=3)
        desk.choose(6)
        time.sleep(0.8)
        desk.drag(card, desk.on_table(duel[desk], to[0] + GRAB[0], to[1] + GRAB[1]))
        time.sleep(0.8)
    # Longer than a table that cannot give way waits before it says so.
    time.sleep(6)
    snap_both("02-turned-and-dragged")

    at_once()
    time.sleep(6)
    snap_both("03-second-cards-at-once")


if __name__ == "__main__":
    main()
