# debian/: dpkg-buildpackage -us -uc builds the source and binary packages with
# the network cut off, from a fresh clone with make dist's tarball beside it as
# the .orig, and again from that tarball unpacked with debian/ put in; lintian
# finds no error and no warning in the .dsc, the .changes and the .deb of
# either. The .deb holds what an install holds, the changelogs, the licences.
#   bash debian_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in git dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  { echo "SKIP: $SOURCE is no git work tree with a commit"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-debian-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

mkdir "$tmp/clone"
version=$(debian_source "$SOURCE" "$tmp/clone") || fail "no clone and tarball"
debversion=$(dpkg-parsechangelog -l "$tmp/clone/tarn/debian/changelog" -S Version)
[ "${debversion%-*}" = "$version" ] ||
  fail "debian/changelog's version $debversion is not of the project's $version"
arch=$(dpkg --print-architecture)

# build DIR [ENV...]: dpkg-buildpackage in DIR/tarn, offline, its log DIR/build.log.
build() {
  local dir=$1
  shift
  (cd "$dir/tarn" && env "$@" "${OFFLINE[@]}" dpkg-buildpackage -us -uc -j4) >"$dir/build.log" 2>&1 ||
    fail "dpkg-buildpackage in $dir failed: $(tail -n 40 "$dir/build.log")"
  for made in "tarn_$debversion.dsc" "tarn_${debversion}_$arch.changes" "tarn_${debversion}_$arch.deb" \
      "tarn_$debversion.debian.tar.xz"; do
    [ -f "$dir/$made" ] || fail "dpkg-buildpackage made no $made: $(ls "$dir")"
  done
  run_lintian "$dir" "$dir/tarn_${debversion}_$arch.changes" ||
    fail "lintian on the packages of $dir: $(cat "$dir/lintian")"
}

# From the clone, with the build's unit tests.
build "$tmp/clone"
grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$tmp/clone/build.log" ||
  fail "the build ran no unit tests: $(grep -E 'tests (passed|failed)' "$tmp/clone/build.log")"
grep -qE '^[0-9]+/[0-9]+ Test +#[0-9]+: (e2e|packaging)_' "$tmp/clone/build.log" &&
  fail "the build ran tests that need a display or the packaging tools"

# From the tarball alone, debian/ put in (the tests ran above: nocheck).
mkdir "$tmp/tarball"
cp "$tmp/clone/tarn_$version.orig.tar.gz" "$tmp/tarball/"
tar -xzf "$tmp/tarball/tarn_$version.orig.tar.gz" -C "$tmp/tarball" || fail "the tarball does not unpack"
[ ! -e "$tmp/tarball/tarn-$version/debian" ] || fail "the release tarball holds debian/"
mv "$tmp/tarball/tarn-$version" "$tmp/tarball/tarn"
cp -r "$tmp/clone/tarn/debian" "$tmp/tarball/tarn/"
build "$tmp/tarball" DEB_BUILD_OPTIONS=nocheck
cmp -s "$tmp/clone/tarn_$version.orig.tar.gz" "$tmp/tarball/tarn_$version.orig.tar.gz" ||
  fail "dpkg-source changed the .orig"

# The .deb: an install's files below /usr (README and the man pages compressed as
# Debian keeps them), the Debian and the upstream changelog, lintian's overrides.
deb="$tmp/clone/tarn_${debversion}_$arch.deb"
id=io.github.tarn_desktop.tarn
grep -q '^TARN_APP_ID:STRING=' "${1:-/nonexistent}/CMakeCache.txt" 2>/dev/null &&
  id=$(app_id "$1")
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed -e 's|^\./usr/||' -e 's|\.gz$||' | LC_ALL=C sort >"$tmp/got"
{ installed_files "$SOURCE" "$id" | sed 's|\.gz$||'
  printf '%s\n' share/doc/tarn/changelog share/doc/tarn/changelog.Debian share/lintian/overrides/tarn
} | LC_ALL=C sort >"$tmp/want"
diff "$tmp/want" "$tmp/got" >"$tmp/files.diff" ||
  fail "the .deb holds other files than it should (< missing, > extra): $(cat "$tmp/files.diff")"
grep -qx 'Rules-Requires-Root: no' "$tmp/clone/tarn/debian/control" || fail "debian/control asks for root"
for field in "Standards-Version: 4.6.2" "debhelper-compat (= 13)" "Format: 3.0 (quilt)"; do
  grep -qF "$field" "$tmp/clone/tarn_$debversion.dsc" || fail "the .dsc has no $field"
done
dpkg-deb -x "$deb" "$tmp/root"
cmp -s "$tmp/root/usr/share/doc/tarn/copyright" "$SOURCE/packaging/copyright" ||
  fail "the .deb's copyright is not packaging/copyright"
gzip -dc "$tmp/root/usr/share/doc/tarn/changelog.gz" | cmp -s - "$SOURCE/NEWS" ||
  fail "the .deb's upstream changelog is not NEWS"
