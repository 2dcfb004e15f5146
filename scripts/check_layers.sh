#!/usr/bin/env bash
# Checks that every source file includes only the folders its layer may include, as the README's
# "Architecture" section draws them:
#   platform/                          platform
#   shared formats (no windows)        platform, shared formats
#   a subsystem's state (*_state.*)    platform, shared formats, the states of its own folder;
#                                      for cards/ also the card data
#   the card data (cards/)             platform, shared formats, the card data, the states, and
#                                      program/tablewright.hpp (the object they all work on)
#   the windows (table/ duel/          platform, shared formats, the card data, the windows, the
#     deckeditor/ net/)                states and program/tablewright.hpp
#   program/tablewright.hpp            platform, shared formats, the subsystems' states
#   program/                           all of Tablewright
#   relay/, scrollkeep/                platform, shared formats, their own folder
#   frontend/                          platform, frontend
#   apps/<program>/                    that program's libraries, frontend
# So the card data includes nothing of the window folders but their formats, and a state header
# includes nothing that includes a window: what it may include is the card data, a state or a
# format, and none of them includes one.
# tests/, fuzz/ and bench/ may include anything. Only '#include "folder/..."' lines count.
#   scripts/check_layers.sh [root]     prints each wrong include; exit status 1 when there is one
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The window-free formats, as cmake/format_files.txt lists them (CMake builds their libraries from
# the same list): each path without its extension, joined into one pattern.
formats=$(awk '!/^#/ && NF { for (i = 2; i <= NF; ++i) print $i }' cmake/format_files.txt | paste -sd'|')
if [ -z "$formats" ]; then
  echo "cmake/format_files.txt lists no format file" >&2
  exit 2
fi
formats="^($formats)[.][ch]pp\$"

files=$(find platform cards table duel deckeditor net relay scrollkeep program frontend apps \
  -type f \( -name '*.cpp' -o -name '*.hpp' \) 2>/dev/null | sort)

# One line per include: "file<TAB>included path".
# shellcheck disable=SC2086
grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' $files |
  sed 's/^\([^:]*\):[^"]*"\([^"]*\)".*/\1\t\2/' | awk -F'\t' -v formats="$formats" '
function layer(path,    top) {
  if (path ~ formats) return "format"
  top = path; sub(/\/.*/, "", top)
  if (path ~ /_state[.][ch]pp$/ && top ~ /^(cards|table|duel|deckeditor|net)$/) return "state:" top
  if (top == "cards") return "cards"
  if (top ~ /^(table|duel|deckeditor|net)$/) return "window"
  if (path == "program/tablewright.hpp") return "program-object"
  if (top == "apps") { split(path, p, "/"); return "app:" p[2] }
  return top
}
function allowed(from, to) {
  if (to == "platform") return 1
  if (from == "platform") return 0
  if (to == "format") return from != "frontend"
  if (from == "format") return 0
  if (from ~ /^state:/) return to == from || from == "state:cards" && to == "cards"
  if (from == "program-object") return to ~ /^state:/
  if (from == "cards") return to == "cards" || to ~ /^state:/ || to == "program-object"
  if (from == "window") return to == "window" || to == "cards" || to ~ /^state:/ || to == "program-object"
  if (from == "program") return to == "window" || to == "cards" || to ~ /^state:/ || to ~ /^program/
  if (from == "relay" || from == "scrollkeep") return to == from
  if (from == "frontend") return to == "frontend"
  if (from == "app:tablewright")
    return to == "window" || to == "cards" || to ~ /^state:/ || to ~ /^program/ || to == "frontend"
  if (from == "app:bridgehall") return to == "relay" || to == "frontend"
  if (from == "app:scrollkeep") return to == "scrollkeep" || to == "frontend"
  return 0
}
{
  from = layer($1); to = layer($2)
  if (!allowed(from, to)) { printf "%s includes \"%s\": a %s file may not include a %s file\n", $1, $2, from, to; bad = 1 }
  n++
}
END {
  if (n == 0) { print "no includes found: is this the project root?"; exit 1 }
  exit bad
}'
