#!/usr/bin/env bash
# Builds every fuzz target with clang (fuzz/CMakeLists.txt) and runs each one for a number of
# executions, starting from its corpus in fuzz/corpus/<door>. Prints, per target, the
# executions, the time, libFuzzer's coverage figures (cov: code edges reached, ft: features) and
# the findings, which are kept in <build>/work/<door>/findings/.
#
#   fuzz/run.sh [-n RUNS] [--merge] [DOOR...]
#
#   -n RUNS   executions per target (default 1000000)
#   --merge   add the inputs that reached new coverage to fuzz/corpus/<door>, minimised
#   DOOR      only these targets (default: all; the folders under fuzz/ with a target.cpp)
#
# Exits with 1 when a target found something. VORNA_FUZZ_BUILD_DIR names the build folder
# (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=1000000
MERGE=0
DOORS=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) RUNS="$2"; shift 2 ;;
    --merge) MERGE=1; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) DOORS+=("$1"); shift ;;
  esac
done
if [ ${#DOORS[@]} -eq 0 ]; then
  for t in fuzz/*/target.cpp; do DOORS+=("$(basename "$(dirname "$t")")"); done
fi

BUILD=${VORNA_FUZZ_BUILD_DIR:-build-fuzz}
bash scripts/install-deps.sh
cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

# Leaks are findings too; Qt keeps some process-wide objects the tests' list already names.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen

found=0
summary=()
for door in "${DOORS[@]}"; do
  exe="$BUILD/fuzz_$door"
  [ -x "$exe" ] || { echo "no fuzz target $door" >&2; exit 2; }
  work="$BUILD/work/$door"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  log="$work/fuzz.log"
  echo "== $door: $RUNS executions"
  # New inputs go to the work folder; the corpus in the tree is only read.
  "$exe" -runs="$RUNS" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" "fuzz/corpus/$door" >"$log" 2>&1 || true

  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  corpus=$(grep -o 'corp: [0-9]*/[0-9A-Za-z]*' "$log" | tail -1 | sed 's/corp: //' || true)
  findings=$(find "$work/findings" -type f | wc -l)
  line=$(printf '%-18s executions %-9s time %5ss  %-20s corpus %-10s findings %s' \
    "$door" "${execs:-?}" "${seconds:-?}" "${cov:-cov: ?}" "${corpus:-?}" "$findings")
  echo "$line"
  summary+=("$line")
  if [ "$findings" -gt 0 ]; then
    found=1
    grep -m1 -E 'fuzz check failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" || true
    find "$work/findings" -type f -printf '   finding: %p\n'
    echo "   log: $log"
  fi
  if [ "$MERGE" -eq 1 ]; then
    "$exe" -merge=1 -max_len=4096 "fuzz/corpus/$door" "$work/corpus" >"$work/merge.log" 2>&1
    echo "   corpus: $(find "fuzz/corpus/$door" -type f | wc -l) inputs in fuzz/corpus/$door"
  fi
done

echo
echo "Summary"
printf '%s\n' "${summary[@]}"
exit "$found"
