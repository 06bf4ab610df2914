#!/usr/bin/env bash
# Installs what is needed, builds the plain and the sanitizer builds and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
summary=()
failed=()
status=0
run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  local log="$dir/ctest.log"
  if ctest --test-dir "$dir" -j"$jobs" --timeout 300 2>&1 | tee "$log"; then :; else status=1; fi
  summary+=("$(basename "$dir"): $(grep -E 'tests passed|tests failed' "$log" | tail -1)")
  # The names of failed tests, repeated at the end where they are seen.
  while IFS= read -r line; do failed+=("$(basename "$dir"): $line"); done < <(grep -E '^\s+[0-9]+ - ' "$log" || true)
}
# Includes against the folder order first: a wrong one is listed at the top and fails the run.
./scripts/check-layers.py || { status=1; failed+=("layers: the includes listed at the top"); }
# The options are given in full: the play script shares build/ and turns the tests off there.
run_build build -DMW_BUILD_TESTS=ON -DMW_BUILD_BENCH=ON -DMW_SANITIZE=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-sanitize -DMW_BUILD_TESTS=ON -DMW_SANITIZE=ON -DMW_BUILD_BENCH=OFF
echo
# Failed tests first, so that the counts close the run.
for f in "${failed[@]}"; do echo "failed in $f"; done
for s in "${summary[@]}"; do echo "$s"; done
exit $status
