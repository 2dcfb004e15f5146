#!/usr/bin/env python3
"""Plays the table by hand under a virtual X server, with the mouse as a person does, and saves a
picture after each step: cards drawn from the "Gameplay" label's menu, one put on the table from
the hand, dragged to another place, its menu open, turned sideways, flipped face down and put into
the graveyard; the table's own menu and a token put down from it, with its text in the hover
window; a card dragged off the table back into the hand; the graveyard moved to the hand; the deck
turned face up with Ctrl+O.

Usage: scripts/table_by_hand.py [output-folder] [program-folder]
  output-folder:  where the PNG files go (default build/table-by-hand)
  program-folder: a built program folder (default build/release/Tablewright, built first)
The run works on a scratch copy of the program folder, started as a new user. It needs Xvfb,
xdotool and ImageMagick's import (scripts/setup.sh installs them). Look at the pictures.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from desktop import GAMEPLAY_LABEL, HAND_ROW, run_by_hand, to_duel_window  # noqa: E402


def main():
    run_by_hand("table-by-hand", lambda desk, out, copy: play(desk, out))


def play(desk, out):
    shot = lambda name: os.path.join(out, name + ".png")
    duel = to_duel_window(desk)
    desk.snap(duel, shot("01-duel-window"))
    on_window = lambda x_twips, y_twips: desk.at(duel, x_twips, y_twips)
    on_table = lambda x_twips, y_twips: desk.on_table(duel, x_twips, y_twips)

    # Three cards drawn through the "Gameplay" label's menu ("Draw Card", its sixth row).
    for _ in range(3):
        desk.click(*on_window(*GAMEPLAY_LABEL))
        desk.choose(5)
    desk.snap(duel, shot("02-three-cards-drawn"))

    # A double click on the hand's first card puts it on the table, at the first place of the
    # monster row (2070, 3825); a card is 855 x 1215.
    desk.click(*on_window(*HAND_ROW), repeat=2)
    desk.snap(duel, shot("03-card-placed"))

    # Dragged by its middle to a little beside the place (4590, 1990): the release snaps it there.
    grab = (427, 607)
    start = on_table(2070 + grab[0], 3825 + grab[1])
    end = on_table(4590 + 120 + grab[0], 1990 + 90 + grab[1])
    desk.drag(start, end)
    desk.snap(duel, shot("04-card-dragged"))
    card = on_table(4590 + grab[0], 1990 + grab[1])

    # Its menu with the right button; "Turn Card Horiz/Vert" is the seventh row.
    desk.click(*card, button=3)
    desk.snap_screen(shot("05-card-menu"))
    desk.choose(6)
    desk.snap(duel, shot("06-card-sideways"))

    # Sideways the card is 1215 x 855: its middle moved. "Flip Card Over" is the sixth row.
    card = on_table(4590 + 600, 1990 + 420)
    desk.click(*card, button=3)
    desk.choose(5)
    desk.snap(duel, shot("07-card-face-down"))

    # Face down there is no "Add Counter": "Put in Graveyard" is still the first row.
    desk.click(*card, button=3)
    desk.snap_screen(shot("08-face-down-menu"))
    desk.choose(0)
    desk.snap(duel, shot("09-card-in-graveyard"))

    # The table's own menu: "Tokens", its first token. It lies down at the freed place.
    desk.click(*on_table(6000, 4000), button=3)
    desk.snap_screen(shot("10-table-menu"))
    desk.choose(5, 0)
    # The pointer over the token's text area shows its text beside the card.
    desk.move(*on_table(2070 + 100, 3825 + 700))
    desk.move(*on_table(2070 + 400, 3825 + 1000))
    desk.snap_screen(shot("11-token-and-its-text"))

    # A hand card put on the table from the hand's own menu ("Put into Play", its first row),
    # then dragged out over the table's left edge near its bottom: back into the hand.
    desk.click(*on_window(*HAND_ROW), button=3)
    desk.snap_screen(shot("12-hand-menu"))
    desk.choose(0)
    desk.snap(duel, shot("12-second-card-placed"))
    desk.drag(on_table(3330 + grab[0], 3825 + grab[1]), on_table(-700 + grab[0], 5750 + grab[1]), steps=20)
    desk.snap(duel, shot("13-dragged-back-to-hand"))

    # The graveyard back to the hand from the "Gameplay" label: Movement, Graveyard, its first row.
    desk.click(*on_window(*GAMEPLAY_LABEL))
    desk.choose(3, 2, 0)
    desk.snap(duel, shot("14-graveyard-moved-to-hand"))

    # Ctrl+O turns the deck face up and names its top card.
    desk.xdotool("key", "ctrl+o")
    time.sleep(0.3)
    desk.snap(duel, shot("15-deck-turned-face-up"))

if __name__ == "__main__":
    main()
