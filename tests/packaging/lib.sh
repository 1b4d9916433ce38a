# Shared by the packaging tests: what an install holds, and how to start the
# desktop's menu entry. Sourced after tests/e2e/lib.sh.

# installed_files SOURCE: every file an install puts below its prefix, one a line,
# sorted: the four programs, the shipped data, the menu entry and its icons, the
# man pages and the documents with the licences.
installed_files() {
  local source=$1
  {
    printf 'bin/%s\n' tarn tarn-check tarn-shot tarn-font
    (cd "$source/data" && find . -type f | sed 's|^\./|share/tarn/|')
    echo share/applications/tarn.desktop
    printf 'share/icons/hicolor/%sx%s/apps/tarn.png\n' 16 16 32 32 48 48 64 64 128 128 256 256
    printf 'share/man/man1/%s.1.gz\n' tarn tarn-check tarn-shot tarn-font
    printf 'share/doc/tarn/%s\n' README.md LICENSE console_font.LICENSE README.fonts copyright \
      docs/desktop.png
  } | LC_ALL=C sort
}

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
