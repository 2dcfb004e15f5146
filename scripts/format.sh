#!/usr/bin/env bash
# Formats every C++ source the repository tracks by .clang-format, in place, with the
# clang-format that scripts/setup.sh installs.
#   scripts/format.sh            formats the tree
#   scripts/format.sh --check    changes nothing; lists each file that would change and exits 1
#                                when there is one (.ci/run runs this)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: run scripts/setup.sh" >&2
  exit 2
fi
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h')
if [ "$mode" = format ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format -i --style=file
  exit 0
fi
# clang-format names each file that would change in a warning line "file:line:col: warning".
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --style=file --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "$bad" | sed 's/^/not formatted: /'
  echo "scripts/format.sh formats them." >&2
  exit 1
fi
