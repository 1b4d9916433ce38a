# The same source built in two folders of different lengths gives the same bytes:
# each copy configured (RelWithDebInfo, the programs only), built and installed with
# `cmake --install`, SOURCE_DATE_EPOCH set, and the installed trees compared file
# by file; then the .deb and the .rpm made of each, compared too. On a difference
# diffoscope says what differs.
#   bash reproducible_test.sh BUILD_DIR SOURCE_DIR
# The builds run CMAKE_BUILD_PARALLEL_LEVEL jobs at once, else one a core.
BUILD=$(realpath "${1:?build folder}")
SOURCE=$(realpath "${2:?source tree}")
source "$(dirname "$0")/lib.sh"
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-repro-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export SOURCE_DATE_EPOCH=$(date -u -d "$(news_latest "$SOURCE" | cut -d' ' -f2)" +%s) ||
  fail "no date in NEWS"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# same A B WHAT: A and B hold the same bytes, or diffoscope (else cmp) says where not.
same() {
  if ! diff -r --no-dereference -q "$1" "$2" >"$tmp/diff" 2>&1; then
    if command -v diffoscope >/dev/null; then
      diffoscope --text - --exclude-directory-metadata=yes "$1" "$2" >"$tmp/diffoscope" 2>&1
      fail "$3 differ: $(cat "$tmp/diff") diffoscope: $(head -c 20000 "$tmp/diffoscope")"
    fi
    fail "$3 differ (diffoscope is not installed to say how): $(cat "$tmp/diff")"
  fi
}

copies=("$tmp/a/tarn" "$tmp/a-folder-of-a-longer-name/to-build/tarn-$$")
# The source as a packager has it, no build folders and no git, copied once and the
# copy copied, so that both are the same whatever changes in the tree meanwhile.
mkdir -p "${copies[@]}"
tar -C "$SOURCE" --exclude=./.git --exclude='./build*' --exclude=./out --exclude=./.cache \
  --exclude='./tarn-*.tar.gz' -cf - . | tar -C "${copies[0]}" -xf - || fail "cannot copy the source"
cp -a "${copies[0]}/." "${copies[1]}/" || fail "cannot copy the source again"
for copy in "${copies[@]}"; do
  cmake -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >"$copy.configure.log" 2>&1 ||
    fail "configuring $copy failed: $(cat "$copy.configure.log")"
  cmake --build "$copy/build" >"$copy.build.log" 2>&1 ||
    fail "building $copy failed: $(tail -n 40 "$copy.build.log")"
  DESTDIR="$copy.installed" cmake --install "$copy/build" >"$copy.install.log" 2>&1 ||
    fail "installing $copy failed: $(cat "$copy.install.log")"
done

a=${copies[0]} b=${copies[1]}
diff <(files_below "$a.installed") <(files_below "$b.installed") >"$tmp/lists" ||
  fail "the installs hold other files: $(cat "$tmp/lists")"
[ -x "$a.installed/usr/bin/tarn" ] || fail "nothing was installed: $(files_below "$a.installed")"
same "$a.installed" "$b.installed" "the installed trees"

# The packages, which stamp times of their own: SOURCE_DATE_EPOCH's.
for generator in DEB RPM; do
  if [ "$generator" = RPM ] && ! command -v rpmbuild >/dev/null; then
    echo "rpmbuild is not installed: the .rpm is not compared"
    continue
  fi
  for copy in "$a" "$b"; do
    make_package "$copy/build" "$generator" "$copy.$generator" "${TEST_GIT_IDENTITY[@]}" ||
      fail "cpack -G $generator failed: $(cat "$copy.$generator/cpack.log")"
    mkdir -p "$copy.$generator.made" && mv "$PACKAGE" "$copy.$generator.made/"
  done
  same "$a.$generator.made" "$b.$generator.made" "the ${generator,,} packages"
done
