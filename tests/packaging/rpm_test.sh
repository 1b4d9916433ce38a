# cpack -G RPM: the same install rules as an .rpm. Its header names the version,
# the licences of what it holds, a summary and a wrapped description, and the
# maintainer as its packager; its %changelog is NEWS; it holds what the .deb holds
# and owns only Tarn's own folders, none that other packages share.
#   bash rpm_test.sh BUILD_DIR SOURCE_DIR
BUILD=$(realpath "${1:?build folder}")
SOURCE=$(realpath "${2:?source tree}")
source "$(dirname "$0")/lib.sh"
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in rpm rpmbuild; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-rpm-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
id=$(app_id "$BUILD")
version=$("$BUILD/tarn" --version | cut -d' ' -f2)

if make_package "$BUILD" RPM "$tmp/none"; then
  fail "cpack made an .rpm without a maintainer"
fi
make_package "$BUILD" RPM "$tmp/pkg" "${TEST_GIT_IDENTITY[@]}" || fail "cpack failed: $(cat "$tmp/pkg/cpack.log")"
rpmfile=$PACKAGE

# The header.
tag() { rpm -qp --qf "%{$1}" "$rpmfile" 2>/dev/null; }
[ "$(tag NAME)" = tarn ] || fail "Name: $(tag NAME)"
[ "$(tag VERSION)" = "$version" ] || fail "Version: $(tag VERSION), want $version"
[ "$(tag LICENSE)" = "MIT AND OFL-1.1 AND Bitstream-Vera" ] || fail "License: $(tag LICENSE)"
[ "$(tag PACKAGER)" = "$TEST_MAINTAINER" ] || fail "Packager: $(tag PACKAGER)"
summary=$(tag SUMMARY)
[[ $summary == "Small mouse-driven desktop"* ]] || fail "Summary: $summary"
# The description: paragraphs of lines a terminal shows whole, empty lines between
# them (not the .deb's " ." lines), saying what Tarn is.
tag DESCRIPTION >"$tmp/description"
head -n 1 "$tmp/description" | grep -q '^Tarn opens a desktop' ||
  fail "the description: $(cat "$tmp/description")"
awk 'length > 80 || /^ *\.$/ { exit 1 }' "$tmp/description" ||
  fail "the description has long lines or .deb paragraph marks: $(cat "$tmp/description")"
grep -qx '' "$tmp/description" || fail "the description is one paragraph: $(cat "$tmp/description")"

# The files: what the .deb holds, below /usr.
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpmfile" >"$tmp/files" 2>/dev/null ||
  fail "rpm cannot list the package"
awk '$1 !~ /^d/ { print $2 }' "$tmp/files" | sed 's|^/usr/||' | LC_ALL=C sort >"$tmp/got"
packaged_files "$SOURCE" "$id" >"$tmp/want"
diff "$tmp/want" "$tmp/got" >"$tmp/files.diff" ||
  fail "the package holds other files than it should (< missing, > extra): $(cat "$tmp/files.diff")"
# The folders it owns: Tarn's own, nothing that other packages share.
awk '$1 ~ /^d/ { print $2 }' "$tmp/files" >"$tmp/folders"
grep -Evx '/usr/share/(tarn|doc/tarn)(/.*)?' "$tmp/folders" >"$tmp/shared" &&
  fail "the package owns shared folders: $(tr '\n' ' ' <"$tmp/shared")"
grep -qx /usr/share/tarn "$tmp/folders" || fail "the package does not own /usr/share/tarn"

# Its %changelog: NEWS, the newest entry first.
rpm -qp --changelog "$rpmfile" >"$tmp/changelog" 2>/dev/null
head -n 1 "$tmp/changelog" | grep -qE "^\* [A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{4} $TEST_MAINTAINER - $version-1\$" ||
  fail "the %changelog's newest entry: $(head -n 1 "$tmp/changelog")"
grep -qF -- "- $(sed -n '/^\* /{s/^\* //p;q}' "$SOURCE/NEWS")" "$tmp/changelog" ||
  fail "the %changelog does not hold NEWS's first item: $(head -n 3 "$tmp/changelog")"

# The libraries the programs link, found by rpmbuild.
rpm -qp --requires "$rpmfile" >"$tmp/requires" 2>/dev/null
for lib in libSDL2-2.0.so.0 libpng16.so.16 libfreetype.so.6; do
  grep -q "^$lib()" "$tmp/requires" || fail "Requires names no $lib: $(tr '\n' ' ' <"$tmp/requires")"
done
