# packaging/tarn.spec: rpmbuild -ta on make dist's tarball builds the source and
# binary RPMs, the unit tests in %check passing, with rpm's CMake macros or
# without them (rpm on Debian, which has no package database either: --nodeps);
# rpmlint finds no error but the missing signature. The RPM's licence, files and
# %changelog are those of the install rules and NEWS.
#   bash rpmbuild_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in git rpmbuild rpm rpmlint; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  { echo "SKIP: $SOURCE is no git work tree with a commit"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-rpmbuild-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# tarn.spec's %changelog is NEWS, as the .rpm's of cpack is.
cat >"$tmp/changelog.cmake" <<'CMAKE'
include(${SRC}/packaging/news.cmake)
tarn_read_news(${SRC}/NEWS)
tarn_news_rpm_changelog(out "The Tarn developers <tarn@example.org>" 1)
file(WRITE ${OUT} "${out}")
CMAKE
cmake -DSRC="$SOURCE" -DOUT="$tmp/changelog.want" -P "$tmp/changelog.cmake" || fail "NEWS cannot be read"
sed -n '/^%changelog$/,$p' "$SOURCE/packaging/tarn.spec" | tail -n +2 >"$tmp/changelog.rpm"
diff "$tmp/changelog.want" "$tmp/changelog.rpm" >"$tmp/changelog.diff" ||
  fail "tarn.spec's %changelog is not NEWS (< NEWS, > tarn.spec): $(head -n 20 "$tmp/changelog.diff")"
version=$(sed -n 's/^project(Tarn VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
[ "$(sed -n 's/^Version: *//p' "$SOURCE/packaging/tarn.spec")" = "$version" ] ||
  fail "tarn.spec's Version is not the project's $version"

make -s -C "$SOURCE" dist DIST_DIR="$tmp" >"$tmp/dist.log" 2>&1 || fail "make dist failed: $(cat "$tmp/dist.log")"
nodeps=()
rpm -q rpm >/dev/null 2>&1 || nodeps=(--nodeps)
(cd "$tmp" && "${OFFLINE[@]}" rpmbuild -ta "${nodeps[@]}" --define "_topdir $tmp/top" --define "_smp_mflags -j4" \
  --define "packager $TEST_MAINTAINER" "tarn-$version.tar.gz") >"$tmp/rpmbuild.log" 2>&1 ||
  fail "rpmbuild -ta failed: $(tail -n 40 "$tmp/rpmbuild.log")"
grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$tmp/rpmbuild.log" || fail "%check ran no tests"
srpm=("$tmp"/top/SRPMS/tarn-"$version"-1*.src.rpm)
bin=$(find "$tmp/top/RPMS" -name "tarn-$version-1*.rpm" ! -name '*debug*' | head -n 1)
[ -f "${srpm[0]}" ] && [ -n "$bin" ] || fail "rpmbuild made no source and binary RPM: $(find "$tmp/top" -name '*.rpm')"

rpmlint "${srpm[0]}" "$bin" >"$tmp/rpmlint" 2>&1
grep -E '^[^ ]+: E: ' "$tmp/rpmlint" | grep -v ': E: no-signature$' >"$tmp/errors" &&
  fail "rpmlint finds errors: $(cat "$tmp/errors")"
grep -q 'packages and 0 specfiles checked' "$tmp/rpmlint" || fail "rpmlint did not run: $(tail -n 5 "$tmp/rpmlint")"

tag() { rpm -qp --qf "%{$1}" "$bin" 2>/dev/null; }
[ "$(tag LICENSE)" = "MIT AND OFL-1.1 AND Bitstream-Vera AND LicenseRef-Fedora-Public-Domain" ] ||
  fail "License: $(tag LICENSE)"
[ "$(tag PREFIXES)" = "(none)" ] || fail "the package is relocatable: $(tag PREFIXES)"
[ "$(tag PACKAGER)" = "$TEST_MAINTAINER" ] || fail "Packager: $(tag PACKAGER)"
# Its files: an install's, and the licences in the licence folder (and the
# build-id links rpm makes for the programs).
id=io.github.tarn_desktop.tarn
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$bin" 2>/dev/null | awk '$1 !~ /^d/ { print $2 }' |
  grep -Ev '^/usr/(share/licenses|lib/\.build-id)/' | sed 's|^/usr/||' | LC_ALL=C sort >"$tmp/got"
installed_files "$SOURCE" "$id" >"$tmp/want"
diff "$tmp/want" "$tmp/got" >"$tmp/files.diff" ||
  fail "the RPM holds other files than an install (< missing, > extra): $(cat "$tmp/files.diff")"
rpm -qpL "$bin" 2>/dev/null | grep -q '/LICENSE$' || fail "%license holds no LICENSE"
