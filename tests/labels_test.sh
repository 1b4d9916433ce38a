# Every test of a build folder carries one of Tarn's labels: a test with none, or
# with a misspelt one alone, would be left out of every run but the whole one.
#   bash labels_test.sh CTEST BUILD_DIR KNOWN_LABELS_REGEX
set -u
ctest=${1:?ctest}
build=${2:?build folder}
known=${3:?labels}
listed=$("$ctest" --test-dir "$build" -N -LE "$known") || {
  echo "FAIL: ctest -N in $build failed: $listed" >&2
  exit 1
}
# ctest -N lists each test as "  Test  #12: name"; -LE leaves out every test with a
# known label.
unlabelled=$(printf '%s\n' "$listed" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests without any of the labels $known:" >&2
  printf '  %s\n' $unlabelled >&2
  exit 1
fi
# The listing read as above at all: else no test would ever be found unlabelled.
all=$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | wc -l)
[ "$all" -gt 0 ] || { echo "FAIL: ctest -N lists no test in $build" >&2; exit 1; }
