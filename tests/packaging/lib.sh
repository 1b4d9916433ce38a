# Shared by the packaging tests: what an install holds, and how to start the
# desktop's menu entry. Sourced after tests/e2e/lib.sh.

# app_id BUILD: the application's id the build was configured with (TARN_APP_ID).
app_id() {
  sed -n 's/^TARN_APP_ID:STRING=//p' "$1/CMakeCache.txt"
}

# installed_files SOURCE ID: every file an install puts below its prefix, one a
# line, sorted: the four programs, the shipped data, the menu entry and its icons,
# the AppStream metadata, the man pages and the documents with the licences.
installed_files() {
  local source=$1 id=$2
  {
    printf 'bin/%s\n' tarn tarn-check tarn-shot tarn-font
    (cd "$source/data" && find . -type f | sed 's|^\./|share/tarn/|')
    echo "share/applications/$id.desktop"
    printf "share/icons/hicolor/%sx%s/apps/$id.png\n" 16 16 32 32 48 48 64 64 128 128 256 256
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    echo "share/metainfo/$id.metainfo.xml"
    printf 'share/man/man1/%s.1.gz\n' tarn tarn-check tarn-shot tarn-font
    echo share/man/man5/tarn.5.gz
    printf 'share/doc/tarn/%s\n' README.md console_font.LICENSE README.fonts copyright \
      docs/desktop.png
  } | LC_ALL=C sort
}

# packaged_files SOURCE ID: what a package holds below /usr: an install's files
# and the changelog made from NEWS.
packaged_files() {
  { installed_files "$1" "$2"; echo share/doc/tarn/changelog.gz; } | LC_ALL=C sort
}

# news_latest SOURCE: "VERSION DATE" of NEWS's newest entry.
news_latest() {
  sed -n 's/^Tarn \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' "$1/NEWS" | head -n 1
}

# make_package BUILD GENERATOR OUT [ENV...]: cpack -G GENERATOR of the build into
# OUT, with the maintainer git gives in the environment ENV (or none at all), and
# the package file's path in PACKAGE. The build's own maintainer setting and the
# machine's git identity are left out: the test says who maintains.
make_package() {
  local build=$1 generator=$2 out=$3
  shift 3
  mkdir -p "$out/empty-home"
  (cd "$out" && env HOME="$out/empty-home" XDG_CONFIG_HOME="$out/empty-home" GIT_CONFIG_NOSYSTEM=1 \
     GIT_CONFIG_GLOBAL=/dev/null GIT_DIR="$out/no-repository" "$@" \
     cpack --config "$build/CPackConfig.cmake" -G "$generator" -B "$out" -D CPACK_TARN_MAINTAINER=) \
    >"$out/cpack.log" 2>&1 || return 1
  local made=("$out"/*."${generator,,}")
  [ "${#made[@]}" = 1 ] && [ -f "${made[0]}" ] || return 1
  PACKAGE=${made[0]}
}

# A maintainer as git's configuration in the environment gives it.
TEST_MAINTAINER="Ann Packager <ann@tarn.test>"
TEST_GIT_IDENTITY=(GIT_CONFIG_COUNT=2 GIT_CONFIG_KEY_0=user.name "GIT_CONFIG_VALUE_0=Ann Packager"
  GIT_CONFIG_KEY_1=user.email GIT_CONFIG_VALUE_1=ann@tarn.test)

# files_below DIR: the files below DIR, relative to it, sorted.
files_below() {
  (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}

# check_init TARN DATA: TARN --init makes a copy of DATA, the data installed with
# it, in a new folder, and says so.
check_init() {
  local tarn=$1 data=$2 out="$E2E_TMP/init.out"
  (cd "$E2E_TMP" && "$tarn" --init "mine-$$" >"$out" 2>"$E2E_TMP/init.err") ||
    fail "$tarn --init failed: $(cat "$E2E_TMP/init.err")"
  grep -qF "a copy of $data:" "$out" || fail "$tarn --init did not copy $data: $(cat "$out")"
  grep -qF -- "--data mine-$$" "$out" || fail "$tarn --init does not say how to start it: $(cat "$out")"
  diff -r "$data" "$E2E_TMP/mine-$$" >"$E2E_TMP/init.diff" ||
    fail "$tarn --init made no true copy of $data: $(cat "$E2E_TMP/init.diff")"
  rm -rf "$E2E_TMP/mine-$$"
}

# debian_source SOURCE OUT: a fresh clone of SOURCE's HEAD in OUT/tarn, and
# make dist's tarball beside it as OUT/tarn_VERSION.orig.tar.gz, as a packager
# starts. Prints VERSION.
debian_source() {
  local source=$1 out=$2 version
  git clone -q --no-hardlinks "$source" "$out/tarn" >"$out/clone.log" 2>&1 ||
    { cat "$out/clone.log" >&2; return 1; }
  git -C "$out/tarn" checkout -q --detach "$(git -C "$source" rev-parse HEAD)" || return 1
  make -s -C "$out/tarn" dist DIST_DIR="$out" >"$out/dist.log" 2>&1 || { cat "$out/dist.log" >&2; return 1; }
  version=$(sed -n 's/^project(Tarn VERSION \([0-9.]*\).*/\1/p' "$out/tarn/CMakeLists.txt")
  mv "$out/tarn-$version.tar.gz" "$out/tarn_$version.orig.tar.gz" || return 1
  echo "$version"
}

# OFFLINE: the command prefix that runs a command with the network cut off, or
# nothing where unshare cannot.
OFFLINE=()
if unshare -n true 2>/dev/null; then
  OFFLINE=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  OFFLINE=(unshare -rn)
fi

# run_lintian OUT FILE...: lintian on the files, its messages in OUT/lintian,
# with a temp folder of its own (its mldbm-elf-* files go with it); false when it
# fails or finds an error or a warning.
run_lintian() {
  local out=$1
  shift
  mkdir -p "$out/lintian-tmp"
  TMPDIR="$out/lintian-tmp" lintian --fail-on error,warning -I --pedantic "$@" >"$out/lintian" 2>"$out/lintian.err"
  local status=$?
  rm -rf "$out/lintian-tmp"
  grep -v 'running with root privileges' "$out/lintian.err" >>"$out/lintian"
  [ "$status" = 0 ] && ! grep -qE '^[EW]: ' "$out/lintian"
}
