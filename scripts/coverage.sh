#!/usr/bin/env bash
# The line coverage of the test run. Builds everything with gcc's coverage counters in
# build-coverage (Debug, so that every line stands where the source has it), runs every test
# there as ./test.sh does, and has gcovr count the lines of the code that ships (app, back
# ends, engine, game, platform, server) that the tests ran: tests, benchmarks, tools and
# fuzzers are not counted. Prints the figure for the whole and for each layer;
# build-coverage/coverage/index.html shows it line by line. Fails when a test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-coverage
scripts/deps.sh gcovr
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPIN_COVERAGE=ON -DSPIN_BENCH=OFF >/dev/null
cmake --build "$build"
find "$build" -name '*.gcda' -delete
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" >"$build/ctest.log" || status=$?
tail -n 3 "$build/ctest.log"

mkdir -p "$build/coverage"
gcovr --root . "$build" -j "$(nproc)" \
  --filter 'app/' --filter 'backends/' --filter 'engine/' --filter 'game/' --filter 'platform/' \
  --filter 'server/' --exclude 'server/tests/' \
  --html-details "$build/coverage/index.html" --json-summary "$build/coverage/summary.json" >/dev/null
python3 - "$build/coverage/summary.json" <<'PY'
import json, sys
summary = json.load(open(sys.argv[1]))
layers = {}
for f in summary["files"]:
    layer = f["filename"].split("/")[0]
    total, covered = layers.get(layer, (0, 0))
    layers[layer] = (total + f["line_total"], covered + f["line_covered"])
print(f"line coverage: {summary['line_percent']:.1f}% ({summary['line_covered']} of {summary['line_total']} lines)")
for layer, (total, covered) in sorted(layers.items()):
    print(f"  {layer:10} {100 * covered / max(total, 1):5.1f}% ({covered} of {total})")
PY
exit $status
