#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
#   TW_TEST_BUILD=<folder>  the build folder (build/test)
#   TW_TEST_HOG=<n>         runs the tests with n busy loops beside them, as on a loaded machine:
#                           a test that waits for a fixed time rather than for its event fails
#                           there. The loops start after the build and end with this script,
#                           however it ends.
# Warnings are errors here, as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TW_TEST_BUILD:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BUILD_TESTS=ON \
  -DTW_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

hogs=()
end_hogs() {
  if ((${#hogs[@]})); then
    kill "${hogs[@]}" 2>/dev/null || true
    wait "${hogs[@]}" 2>/dev/null || true
    hogs=()
  fi
}
trap end_hogs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
hog=${TW_TEST_HOG:-0}
if ! [[ $hog =~ ^[0-9]+$ ]]; then
  echo "TW_TEST_HOG must be a number of busy loops, not '$hog'" >&2
  exit 2
fi
for ((i = 0; i < hog; i++)); do
  # Each loop also ends by itself once this script is gone, should it be killed outright.
  bash -c 'while kill -0 "$1" 2>/dev/null; do for ((j = 0; j < 200000; j++)); do :; done; done' hog $$ &
  hogs+=($!)
done
((hog == 0)) || echo "Running the tests beside $hog busy loops"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
