#!/usr/bin/env bash
# Sets up, builds and starts Tablewright on the bundled sample card set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TW_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/Tablewright/Tablewright" "$@"
