# make dist: tarn-VERSION.tar.gz holds what git tracks at HEAD, every file of it and
# nothing else, in one folder tarn-VERSION/; unpacked in a new folder, it builds as
# a packager builds it (-DBUILD_TESTING=OFF, no network) into programs that answer
# with the version, and installs. Skipped (77) outside a git work tree.
#   bash dist_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v git >/dev/null || fail "git is not installed"
if ! git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $SOURCE is no git work tree with a commit"
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-dist-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

make -s -C "$SOURCE" dist DIST_DIR="$tmp" >"$tmp/dist.log" 2>&1 || fail "make dist failed: $(cat "$tmp/dist.log")"
version=$(sed -n 's/^project(Tarn VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
tarball="$tmp/tarn-$version.tar.gz"
[ -f "$tarball" ] || fail "make dist made no tarn-$version.tar.gz: $(ls "$tmp")"
grep -qxF "$tarball" "$tmp/dist.log" || fail "make dist does not say what it made: $(cat "$tmp/dist.log")"

# The tracked files at HEAD, no more and no less, each in tarn-VERSION/, but for
# those .gitattributes keeps out of a release (export-ignore: debian/).
tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort >"$tmp/got"
git -C "$SOURCE" ls-tree -r --name-only HEAD | git -C "$SOURCE" check-attr --stdin export-ignore |
  sed -n 's/: export-ignore: unspecified$//p' | sed "s|^|tarn-$version/|" | LC_ALL=C sort >"$tmp/want"
grep -q "^tarn-$version/debian/" "$tmp/got" && fail "the tarball holds debian/, which is kept out of it"
grep -q "^tarn-$version/CMakeLists.txt$" "$tmp/want" || fail "no CMakeLists.txt in what git tracks"
diff "$tmp/want" "$tmp/got" >"$tmp/files.diff" ||
  fail "the tarball holds other files than git tracks (< missing, > extra): $(head -n 20 "$tmp/files.diff")"
# About the size of the sources themselves (no build folder, no binaries).
size=$(stat -c %s "$tarball")
archive=$(git -C "$SOURCE" archive --format=tar.gz HEAD | wc -c)
[ "$size" -le $((archive + archive / 10)) ] || fail "the tarball is $size bytes, git archive $archive"

# Unpacked in a new folder, it builds without the tests and without the network.
mkdir "$tmp/unpacked"
tar -xzf "$tarball" -C "$tmp/unpacked" || fail "the tarball does not unpack"
src="$tmp/unpacked/tarn-$version"
offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  offline=(unshare -rn)
else
  echo "NOTE: unshare cannot cut the network here; building with it"
fi
"${offline[@]}" cmake -S "$src" -B "$tmp/b" -DBUILD_TESTING=OFF >"$tmp/configure.log" 2>&1 ||
  fail "configuring the unpacked tarball failed: $(tail -n 20 "$tmp/configure.log")"
"${offline[@]}" cmake --build "$tmp/b" -j 4 >"$tmp/build.log" 2>&1 ||
  fail "building the unpacked tarball failed: $(tail -n 30 "$tmp/build.log")"
for program in tarn tarn-check tarn-shot tarn-font; do
  [ "$("$tmp/b/$program" --version)" = "$program $version" ] ||
    fail "$program from the tarball answers --version with: $("$tmp/b/$program" --version 2>&1)"
done
DESTDIR="$tmp/stage" cmake --install "$tmp/b" --prefix /usr >"$tmp/install.log" 2>&1 ||
  fail "installing the tarball's build failed: $(tail -n 20 "$tmp/install.log")"
[ -x "$tmp/stage/usr/bin/tarn" ] || fail "the tarball's install has no bin/tarn"
