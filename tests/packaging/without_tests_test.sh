# A build with -DBUILD_TESTING=OFF, as `make run` and packagers configure it: it
# needs no GoogleTest (CMake is told there is none) and makes the four programs and
# no test program. With the tests on and no GoogleTest, configuring says what to
# install, or how to build without the tests.
#   bash without_tests_test.sh BUILD_DIR SOURCE_DIR
set -u
SOURCE=$(realpath "${2:?source tree}")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-notests-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$SOURCE" -B "$tmp" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$tmp/configure.log" 2>&1 || fail "configuring without GoogleTest failed: $(cat "$tmp/configure.log")"
cmake --build "$tmp" --target help >"$tmp/targets" 2>&1 || fail "no target list: $(cat "$tmp/targets")"
for program in tarn tarn-check tarn-shot tarn-font; do
  grep -qx "\.\.\. $program" "$tmp/targets" || fail "no target $program: $(cat "$tmp/targets")"
done
! grep -E '^\.\.\. (tests_|tarn_test_support)' "$tmp/targets" || fail "test programs are built"
[ ! -e "$tmp/CTestTestfile.cmake" ] || ! grep -q add_test "$tmp/CTestTestfile.cmake" ||
  fail "tests are registered"

cmake -S "$SOURCE" -B "$tmp/with-tests" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$tmp/with-tests.log" 2>&1 && fail "configuring the tests without GoogleTest succeeded"
for hint in libgtest-dev -DBUILD_TESTING=OFF; do
  grep -qF -- "$hint" "$tmp/with-tests.log" ||
    fail "configuring the tests without GoogleTest does not say $hint: $(cat "$tmp/with-tests.log")"
done
