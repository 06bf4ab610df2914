#!/usr/bin/env bash
# Builds the libFuzzer programs (build-fuzz, clang, -DMW_FUZZ=ON) and runs each for a fixed time on a
# copy of its seeds, several at once. Fails when a program finds something: the input that did it is
# kept in build-fuzz/fuzz-findings/<program>/ and the report in build-fuzz/fuzz-logs/<program>.log.
#
#   scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [PROGRAM...]     (default: 20 s each, 4 at once, all)
#
# The corpus each run grows is kept in build-fuzz/fuzz-corpus/<program>/ for the next run; the seeds
# in tests/fuzz/corpus/ stay as they are. Prints executions and coverage per program at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
parallel=4
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j PARALLEL] [PROGRAM...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
dir=build-fuzz
clang=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z $clang ]]; then echo "fuzz: clang++ is needed for libFuzzer" >&2; exit 1; fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
  -DMW_FUZZ=ON -DMW_BUILD_BENCH=OFF -DMW_SANITIZE=OFF -DMW_TSAN=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target mw_fuzz
programs=("$@")
if ((${#programs[@]} == 0)); then
  for f in tests/fuzz/*_fuzz.cpp; do programs+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$dir/fuzz-logs" "$dir/fuzz-findings" "$dir/fuzz-corpus"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
  local name=$1 seeds corpus
  seeds=tests/fuzz/corpus/${name%_fuzz}
  corpus=$dir/fuzz-corpus/$name
  mkdir -p "$corpus" "$dir/fuzz-findings/$name"
  # A slow input is a finding too: one input may take 25 s at most.
  if "$dir/fuzz/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$dir/fuzz-findings/$name/" "$corpus" "$seeds" >"$dir/fuzz-logs/$name.log" 2>&1; then
    echo "ok     $name"
  else
    echo "FOUND  $name: see $dir/fuzz-logs/$name.log and $dir/fuzz-findings/$name/"
    return 1
  fi
}
export -f run_one
export dir seconds
status=0
printf '%s\n' "${programs[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' || status=1
echo
printf '%-22s %14s %8s %8s\n' program executions cov ft
for name in "${programs[@]}"; do
  log=$dir/fuzz-logs/$name.log
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | awk '{print $2}' | tail -1)
  line=$(grep -E '^#[0-9]+' "$log" 2>/dev/null | grep -E 'cov: ' | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$line")
  printf '%-22s %14s %8s %8s\n' "$name" "${execs:--}" "${cov:--}" "${ft:--}"
done
exit $status
