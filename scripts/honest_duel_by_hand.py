#!/usr/bin/env python3
"""Two honest players duel directly from their duel windows, each on a virtual X server of its
own, and the pictures show what each table tells its player about the other: Bob listens, Ann
connects; they make twenty moves between them (draws, cards put down, dragged and turned, chat
lines) and both tamper meters read 0%; Ann clicks Bob's card on her table and neither duel log
says a word; Ann puts down a token that only her token file holds and Bob's table shows it under
its name; Ann chooses File, Reset Game and Bob's meter keeps its figure.

Usage: scripts/honest_duel_by_hand.py [output-folder] [program-folder]
  output-folder:  where the PNG files go (default build/honest-duel)
  program-folder: a built program folder (default build/release/Tablewright, built first)
The direct duel uses the program's own ports, 7238 to listen and 7237 to connect from. It needs
Xvfb, xdotool and ImageMagick's import (scripts/setup.sh installs them). Look at the
pictures.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from desktop import (ADDRESS, ADDRESS_BOX, CHAT_INPUT, CONNECT, HAND_ROW, LISTEN, Desktop, middle,  # noqa: E402
                     prepare_copy, run_on_desktops, to_duel_window)

TABLE_HEIGHT = 7110
CARD = (855, 1215)
FILE_LABEL = (4170 + 60, 195)
SHEEP = ("[Sheep Token]\r\nCARDNO=\r\nNAME=Sheep Token\r\nGROUP=Beast\r\nTYPE=EARTH\r\nLEVEL=1\r\nICON=\r\n"
         "ATK=0\r\nDEF=0\r\nDESC=A woolly token of Ann's own.\r\nFUSION=0\r\n\r\n")


def player_copy(folder, work, name, extra_token=False):
    os.makedirs(os.path.join(work, name))
    copy = os.path.join(work, name, "Tablewright")
    prepare_copy(folder, copy)
    with open(os.path.join(copy, "settings.ini"), "wb") as f:
        f.write(b"[settings]\r\nUSERNAME=" + name.encode() + b"\r\n")
    if extra_token:
        # Ann's own token, first in her Tokens menu; Bob's files do not have it.
        with open(os.path.join(copy, "token.ptcg"), "ab") as f:
            f.write(SHEEP.encode())
        with open(os.path.join(copy, "token.cnl"), "rb") as f:
            names = f.read()
        with open(os.path.join(copy, "token.cnl"), "wb") as f:
            f.write(b"Sheep Token\r\n" + names)
    return copy


def main():
    run_on_desktops("honest-duel", play_duel)


def play_duel(folder, work, out, desks):
    ann_copy = player_copy(folder, work, "Ann", extra_token=True)
    bob_copy = player_copy(folder, work, "Bob")
    ann = Desktop(os.path.join(work, "Ann"))
    desks.append(ann)
    bob = Desktop(os.path.join(work, "Bob"))
    desks.append(bob)
    ann.start(os.path.join(ann_copy, "Tablewright"))
    bob.start(os.path.join(bob_copy, "Tablewright"))
    windows = {id(ann): to_duel_window(ann), id(bob): to_duel_window(bob)}
    shot = lambda name: os.path.join(out, name + ".png")
    win = lambda desk: windows[id(desk)]

    def at(desk, x, y):
        return desk.at(win(desk), x, y)

    def on_table(desk, x, y):
        return desk.on_table(win(desk), x, y)

    # Bob listens, Ann connects to him.
    bob.click(*at(bob, *middle(LISTEN)))
    time.sleep(1.5)
    ann.click(*at(ann, *middle(CONNECT)))
    ann.click(*at(ann, *middle(ADDRESS_BOX)))
    ann.type(ADDRESS)
    ann.click(*at(ann, *middle(CONNECT)))
    time.sleep(3)
    for desk in (ann, bob):
        desk.answer_boxes({desk.title(win(desk)), "Deck Shop"})

    # Twenty moves, the players taking turns. Each player's first card lies at the first place
    # of its monster row (2070, 3825 on its own table), its second at the next (3330, 3825).
    grab = (427, 607)

    def draw(desk):
        desk.activate(win(desk))
        desk.key("ctrl+d", pause=0)
        time.sleep(0.5)

    def put(desk):
        desk.click(*at(desk, *HAND_ROW), repeat=2)
        time.sleep(1)

    def chat(desk, text):
        desk.click(*at(desk, *CHAT_INPUT))
        desk.type(text, delay=30)
        desk.xdotool("key", "Return")
        time.sleep(0.5)

    def drag(desk):
        desk.drag(on_table(desk, 2070 + grab[0], 3825 + grab[1]), on_table(desk, 4590 + 100 + grab[0], 3825 + 80 + grab[1]))

    def turn(desk):
        desk.click(*on_table(desk, 3330 + grab[0], 3825 + grab[1]), button=3)
        desk.choose(6)
        time.sleep(0.5)

    moves = [draw, draw, put, lambda d: chat(d, "my first card"), drag, put, turn,
             lambda d: chat(d, "your move"), draw, lambda d: chat(d, "good game so far")]
    for move in moves:
        for desk in (ann, bob):
            move(desk)
    time.sleep(1.5)
    ann.snap(win(ann), shot("01-ann-after-twenty-moves"))
    bob.snap(win(bob), shot("02-bob-after-twenty-moves"))

    # Ann presses and lets go of Bob's dragged card on her table: his table lies upside down
    # on hers, so it is at (4690, 7110 - 3905 - 1215).
    bob_card_top = TABLE_HEIGHT - (3825 + 80) - CARD[1]
    ann.click(*on_table(ann, 4590 + 100 + 400, bob_card_top + 300))
    time.sleep(1.5)
    ann.snap(win(ann), shot("03-ann-clicked-bobs-card"))
    bob.snap(win(bob), shot("04-bob-after-anns-click"))

    # Ann's own token from the table's menu: "Tokens", its first row.
    ann.click(*on_table(ann, 7500, 4200), button=3)
    ann.choose(5, 0)
    time.sleep(1.5)
    ann.snap(win(ann), shot("05-ann-put-down-her-token"))
    bob.snap(win(bob), shot("06-bob-sees-anns-token"))

    # Ann: File, Reset Game, and Yes to the question. Bob's meter keeps its figure.
    ann.click(*at(ann, *FILE_LABEL))
    ann.choose(1)
    time.sleep(1)
    boxes = [w for w, t in ann.windows() if w != win(ann) and t != "Deck Shop"]
    if boxes:
        ann.snap(boxes[0], shot("07-ann-reset-question"))
    ann.answer_boxes({ann.title(win(ann)), "Deck Shop"})
    time.sleep(2)
    bob.snap_screen(shot("08-bob-after-anns-reset"))
    bob.answer_boxes({bob.title(win(bob)), "Deck Shop"})
    bob.snap(win(bob), shot("09-bob-after-anns-reset-box-answered"))


if __name__ == "__main__":
    main()
