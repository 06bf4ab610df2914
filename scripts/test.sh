#!/usr/bin/env bash
# Installs what is needed, builds the plain and the sanitizer builds and runs every test in both, then
# the ThreadSanitizer build of the parts that start threads and runs their tests, then runs every fuzz
# program for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
summary=()
failed=()
status=0
# run_build DIR [cmake options...] [-- ctest options...]
run_build() {
  local dir=$1; shift
  local options=() selection=()
  while (($#)); do
    if [[ $1 == -- ]]; then shift; selection=("$@"); break; fi
    options+=("$1"); shift
  done
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  local log="$dir/ctest.log"
  if ctest --test-dir "$dir" -j"$jobs" --timeout 300 "${selection[@]}" 2>&1 | tee "$log"; then :; else status=1; fi
  summary+=("$(basename "$dir"): $(grep -E 'tests passed|tests failed' "$log" | tail -1)")
  # The names of failed tests, repeated at the end where they are seen.
  # (Only those under ctest's "FAILED" heading: skipped tests are listed the same way under theirs.)
  while IFS= read -r line; do failed+=("$(basename "$dir"): $line"); done < <(
    awk '/^The following tests FAILED:/ {on = 1; next} on && /^[[:space:]]+[0-9]+ - / {print; next} {on = 0}' "$log")
}
# Includes against the folder order first: a wrong one is listed at the top and fails the run.
./scripts/check-layers.py || { status=1; failed+=("layers: the includes listed at the top"); }
# The options are given in full: the play script shares build/ and turns the tests off there.
run_build build -DMW_BUILD_TESTS=ON -DMW_BUILD_BENCH=ON -DMW_SANITIZE=OFF -DMW_TSAN=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-sanitize -DMW_BUILD_TESTS=ON -DMW_SANITIZE=ON -DMW_TSAN=OFF -DMW_BUILD_BENCH=OFF
# Only the test programs labelled "threads" are built there; the game and the content server it runs
# as child processes are built with ThreadSanitizer too and inherit the options.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/cmake/tsan.supp" \
  run_build build-tsan -DMW_BUILD_TESTS=ON -DMW_TSAN=ON -DMW_SANITIZE=OFF -DMW_BUILD_BENCH=OFF -- -L threads
# The fuzz programs (build-fuzz, clang), 20 s each and four at once: a finding fails the run.
if ./scripts/fuzz.sh -t 20 -j 4; then
  summary+=("build-fuzz: every fuzz program ran 20 s without a finding")
else
  status=1
  failed+=("build-fuzz: the programs marked FOUND above (inputs in build-fuzz/fuzz-findings/)")
  summary+=("build-fuzz: a fuzz program found a fault")
fi
echo
# Failed tests first, so that the counts close the run.
for f in "${failed[@]}"; do echo "failed in $f"; done
for s in "${summary[@]}"; do echo "$s"; done
exit $status
