# debian/tests: autopkgtest runs the installed package's test (the F12 picture
# against tarn-shot's, under xvfb-run) on this machine (-- null) and it passes.
# The binary package is built from a fresh clone; autopkgtest installs it, and
# it is removed again after. Needs root, and no tarn package installed already.
#   bash autopkgtest_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in git dpkg-buildpackage dh autopkgtest xvfb-run; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: autopkgtest -- null installs the package, which needs root"; exit 77; }
dpkg-query -W -f='${Status}' tarn 2>/dev/null | grep -q 'install ok installed' &&
  { echo "SKIP: a tarn package is installed already, which the test would replace"; exit 77; }
git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  { echo "SKIP: $SOURCE is no git work tree with a commit"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-autopkgtest-XXXXXX")
cleanup() {
  if dpkg-query -W -f='${Status}' tarn 2>/dev/null | grep -q 'install ok installed'; then
    dpkg -r tarn >/dev/null 2>&1 || echo "FAIL: dpkg -r tarn did not remove the package" >&2
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

debian_source "$SOURCE" "$tmp" >/dev/null || fail "no clone and tarball"
(cd "$tmp/tarn" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -us -uc -j4) >"$tmp/build.log" 2>&1 ||
  fail "dpkg-buildpackage -b failed: $(tail -n 40 "$tmp/build.log")"
debs=("$tmp"/tarn_*_"$(dpkg --print-architecture)".deb)
[ -f "${debs[0]}" ] || fail "no .deb: $(ls "$tmp")"
timeout 600 autopkgtest --output-dir "$tmp/out" "${debs[0]}" "$tmp/tarn/" -- null >"$tmp/autopkgtest.log" 2>&1 ||
  fail "autopkgtest failed: $(tail -n 30 "$tmp/autopkgtest.log")"
grep -qE '^screenshot +PASS' "$tmp/out/summary" || fail "autopkgtest's summary: $(cat "$tmp/out/summary")"
grep -q "F12's picture is tarn-shot's" "$tmp/out/screenshot-stdout" ||
  fail "the test did not compare the pictures: $(cat "$tmp/out/screenshot-stdout")"
