#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz, and runs each one from its checked-in corpus.
#
#   scripts/fuzz.sh                  every target for a fixed number of inputs (as CI does)
#   scripts/fuzz.sh NAME [ARGS...]   one target, for as long as libFuzzer's ARGS say
#                                    (say -max_total_time=600); a developer's longer hunt
#
# What a hunt adds goes to build-fuzz/found/NAME, never into fuzz/corpus; a crash is written to
# build-fuzz/crashes/ and fails the run (rerun it with build-fuzz/fuzz/NAME_fuzzer FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build-fuzz

# Inputs per target in CI: the parsers of text take a few microseconds an input, the stage
# file target builds an engine's objects for each one.
declare -A runs=(
  [stage_file]=60000 [script]=300000 [language_table]=300000 [country_table]=300000 [server_json]=200000
  [editor_stage]=200000
)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DSPIN_FUZZ=ON -DSPIN_BENCH=OFF >/dev/null
cmake --build "$build" --target spin_fuzzers

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/crashes"

fuzz() {
  local name=$1 found=$2
  shift 2
  mkdir -p "$found"
  local dict=()
  case $name in stage_file | server_json | editor_stage) dict=(-dict="$root/fuzz/json.dict") ;; esac
  "$build/fuzz/${name}_fuzzer" "$found" "$root/fuzz/corpus/$name" "${dict[@]}" -timeout=20 \
    -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 "$@"
}

if [ $# -gt 0 ]; then
  name=$1
  shift
  fuzz "$name" "$build/found/$name" "$@"
  exit
fi
# The same run everywhere: the checked-in corpus alone, and a fixed seed, so that a failing CI
# run fails again for whoever reruns it.
rm -rf "$build/found-ci"
for name in stage_file script language_table country_table server_json editor_stage; do
  echo "${name}_fuzzer: ${runs[$name]} inputs"
  fuzz "$name" "$build/found-ci/$name" -runs="${runs[$name]}" -seed=1 2>"$build/${name}_fuzzer.log" ||
    { tail -n 60 "$build/${name}_fuzzer.log" >&2; exit 1; }
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: ' "$build/${name}_fuzzer.log" | tail -n 3
done
