#!/usr/bin/env bash
# The edit-and-test loop as a person waits on it, in rows like bench/run.sh's:
# make check after touching src/wm/drag.cpp, beside make check with nothing to
# build, the median of LOOP_RUNS rounds taken in turn; and, asked for with "all"
# (make bench-loop), the whole of make test, once, as it takes many minutes.
#   bash bench/loop.sh SOURCE_DIR BUILD_DIR JOBS [all]
set -u
SOURCE=$(realpath "${1:?source tree}")
BUILD=${2:?build folder}
JOBS=${3:?jobs}
WHOLE=${4:-}
LOOP_RUNS=${LOOP_RUNS:-5}
TOUCHED=src/wm/drag.cpp
fail() { echo "FAIL: $*" >&2; exit 1; }
log=$(mktemp "${TMPDIR:-/tmp}/tarn-loop-XXXXXX")
trap 'rm -f "$log"' EXIT

# run_make TARGET: make TARGET in the source tree; prints the seconds it took.
run_make() {
  local n0 n1
  n0=$(date +%s%N)
  make --no-print-directory -C "$SOURCE" "$1" BUILD="$BUILD" JOBS="$JOBS" >"$log" 2>&1 ||
    fail "make $1 failed: $(tail -n 20 "$log")"
  n1=$(date +%s%N)
  awk -v n=$((n1 - n0)) 'BEGIN { printf "%.2f", n / 1e9 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Timing make check in $BUILD ($LOOP_RUNS rounds, after one to build what is missing)..." >&2
run_make check >/dev/null
touched=() still=()
for ((i = 0; i < LOOP_RUNS; i++)); do
  touch "$SOURCE/$TOUCHED"
  touched+=("$(run_make check)")
  still+=("$(run_make check)")
done
CHECK=$(median "${touched[@]}")
CHECK_FLOOR=$(median "${still[@]}")

TEST=
if [ "$WHOLE" = all ]; then
  echo "Timing make test in $BUILD, once (many minutes)..." >&2
  TEST=$(run_make test)
fi

echo
echo "Tarn's edit-and-test loop: $(nproc) cores, JOBS=$JOBS, build folder $BUILD"
echo
awk -v check="$CHECK" -v checkf="$CHECK_FLOOR" -v runs="$LOOP_RUNS" -v test="$TEST" -v touched="$TOUCHED" '
  function row(figure, value, floor, ratio, goal, met) {
    printf "| %-50s | %10s | %-36s | %7s | %-8s | %-4s |\n", figure, value, floor, ratio, goal, met
  }
  BEGIN {
    row("Figure", "Tarn", "Floor (same run)", "Ratio", "Goal", "Met")
    printf "|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------------------", "------------",
      "--------------------------------------", "---------", "----------", "------"
    row("make check after touching " touched ", median", sprintf("%.2f s", check),
        sprintf("%.2f s make check, nothing to build", checkf), sprintf("%.2f x", check / checkf),
        "<= 10 s", check <= 10 ? "yes" : "NO")
    if (test != "")
      row("make test, once", sprintf("%.0f s", test), "-", "-", "-", "-")
    else
      row("make test", "-", "make bench-loop times it", "-", "-", "-")
  }'
