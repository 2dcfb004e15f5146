#!/usr/bin/env bash
# The panel check must find code that reaches into a panel's controls from outside the panel's
# folder: each case adds one line to a copy of the tree and expects the check to fail naming that
# file, while the copy without additions passes.
set -euo pipefail
src=$1
check=$src/scripts/check_panels.py
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$src"/{cards,table,duel,deckeditor,net,program} "$copy"/
python3 "$check" "$copy" >/dev/null || { echo "the unchanged copy fails the check"; exit 1; }

cases=(
  'net/table_commands.cpp|void Planted(Tablewright& tw) { tw.FormA().Hand.hand.clear(); }'             # the network side reaches the hand's list
  'table/looks.cpp|void Planted(Tablewright& tw) { tw.FormA().Chat.chat.set_text(""); }'               # the table reaches the duel log
  'duel/forma_reset.cpp|void Planted(Tablewright& tw) { tw.FormA().Field.cardstencil[1].set_visible(false); }' # the window reaches a slot
  'deckeditor/deck_check.cpp|void Planted(win::FormA& d) { d.Life.Text1.set_caption("0"); }'          # through a reference to the window
  'net/receiver.cpp|void Planted(HandPanel& h) { h.hand.clear(); }'                                    # through a reference to the panel
  'net/handshake.cpp|void Planted(Tablewright& tw) { auto& c = tw.FormA().CardInfo; c.selectedcard.set_text(""); }' # through a bound panel
  'table/piles.cpp|void Planted(Tablewright& tw) { tw.FormA().gameplay.set_enabled(false); }'          # the window's own menu
  'table/hand.cpp|void HandPanel::Planted() { window_.HP.set_enabled(false); }'                       # through the member its header declares
  'net/connection_events.cpp|void ConnectionPanel::Planted() { window_.Settings2.set_enabled(false); }' # the same, from another source of the class
)
failed=0
for c in "${cases[@]}"; do
  file=${c%%|*} line=${c#*|}
  cp "$copy/$file" "$copy/$file.orig"
  printf '%s\n' "$line" >>"$copy/$file"
  if out=$(python3 "$check" "$copy" 2>&1); then
    echo "not found: $file with: $line"; failed=1
  elif ! grep -qF "$file:" <<<"$out"; then
    echo "wrong report for $file: $out"; failed=1
  fi
  mv "$copy/$file.orig" "$copy/$file"
done
exit $failed
