#!/usr/bin/env bash
# Builds Spinshot with its tests and runs every test. With --sanitize the build and the run
# use AddressSanitizer and UndefinedBehaviorSanitizer (folder build-sanitize), and then the
# fuzz targets run for a fixed number of inputs each (scripts/fuzz.sh, with clang). With --tsan
# only the code that other threads reach (the hand-over queue, the advert layer, the online
# client's workers, the leaderboard server) is built with its tests under ThreadSanitizer
# (folder build-tsan; tests/tsan says why apart).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
if [ "${1:-}" = "--tsan" ]; then
  cmake -S tests/tsan -B build-tsan -G Ninja >/dev/null
  cmake --build build-tsan
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  build-tsan/spinshot_tsan_tests
  build-tsan/server/spinshot_server_tests --gtest_brief=1
  exit 0
fi
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIN_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DSPIN_SANITIZE=ON -DSPIN_BENCH=OFF -DSPIN_WERROR=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
# The tests run headless; SDL must not look for a display or a sound card.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ "${1:-}" = "--sanitize" ]; then
  scripts/fuzz.sh
fi
