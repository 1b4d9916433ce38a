# cmake --install into a scratch prefix: the files it puts there, the menu entry
# (desktop-file-validate) and the man pages (man --warnings), the installed
# programs finding the data installed with them, and the menu entry's command
# starting the desktop under Xvfb from an empty folder.
#   bash install_test.sh BUILD_DIR SOURCE_DIR
BUILD=$(realpath "${1:?build folder}")
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
e2e_init "$BUILD/tarn" "$2"
for tool in desktop-file-validate man identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

PREFIX="$E2E_TMP/prefix with space"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

# Exactly the files an install should hold, and the data as shipped.
installed_files "$E2E_SOURCE" >"$E2E_TMP/want"
files_below "$PREFIX" >"$E2E_TMP/got"
diff "$E2E_TMP/want" "$E2E_TMP/got" >"$E2E_TMP/files.diff" ||
  fail "the install holds other files than it should (< missing, > extra): $(cat "$E2E_TMP/files.diff")"
diff -r "$E2E_SOURCE/data" "$PREFIX/share/tarn" >/dev/null || fail "share/tarn is not data/"
cmp -s "$E2E_SOURCE/LICENSE" "$PREFIX/share/doc/tarn/LICENSE" || fail "share/doc/tarn/LICENSE differs"

# Every program answers with the one version.
version=$("$BUILD/tarn" --version | cut -d' ' -f2)
for p in tarn tarn-check tarn-shot tarn-font; do
  [ -x "$PREFIX/bin/$p" ] || fail "bin/$p is not a program"
  [ "$("$PREFIX/bin/$p" --version)" = "$p $version" ] || fail "bin/$p --version: $("$PREFIX/bin/$p" --version)"
  grep -q "^\.TH [-A-Z\\]* 1 \"\" \"Tarn $version\"" <(gzip -dc "$PREFIX/share/man/man1/$p.1.gz") ||
    fail "the man page of $p does not carry version $version"
done

# The man pages render without a warning.
for p in tarn tarn-check tarn-shot tarn-font; do
  page="$PREFIX/share/man/man1/$p.1.gz"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$E2E_TMP/man.out" 2>"$E2E_TMP/man.err" ||
    fail "man -l $p.1.gz failed: $(cat "$E2E_TMP/man.err")"
  [ ! -s "$E2E_TMP/man.err" ] || fail "man --warnings on $p.1.gz: $(cat "$E2E_TMP/man.err")"
  grep -q "^NAME" "$E2E_TMP/man.out" || fail "man -l $p.1.gz shows no NAME section"
done

# The icon, in each size it claims.
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%m %wx%h' "$PREFIX/share/icons/hicolor/${size}x$size/apps/tarn.png") ||
    fail "the ${size}x$size icon cannot be read"
  [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

# The menu entry is valid, names that icon, and runs an installed program.
entry="$PREFIX/share/applications/tarn.desktop"
desktop-file-validate "$entry" >"$E2E_TMP/validate" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_TMP/validate")"
[ ! -s "$E2E_TMP/validate" ] || fail "desktop-file-validate warns: $(cat "$E2E_TMP/validate")"
grep -qx 'Icon=tarn' "$entry" || fail "the menu entry names another icon"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line != *%* ]] || fail "the menu entry's command takes arguments: $exec_line"
read -r -a exec_words <<<"$exec_line"
[ -x "$PREFIX/bin/${exec_words[0]}" ] || fail "the menu entry runs ${exec_words[0]}, which is not installed"

# The installed desktop finds the data installed with it.
grep -qF "The shipped data: $PREFIX/share/tarn" <("$PREFIX/bin/tarn" --help) ||
  fail "the installed tarn does not find its data: $("$PREFIX/bin/tarn" --help | tail -n 1)"
check_init "$PREFIX/bin/tarn" "$PREFIX/share/tarn"

# The menu entry's command, as a menu runs it: found on PATH, in an empty folder.
mkdir "$E2E_TMP/empty"
start_tarn() {
  (cd "$E2E_TMP/empty" && PATH="$PREFIX/bin:$PATH" exec "${exec_words[@]}" \
    >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
  TARN_PID=$!
}
start_desktop
desk=$(E2E_DATA="$PREFIX/share/tarn" rgb 14)
desk_shown() { shot=$(screenshot desk) && [ "$(pixel "$shot" "$(sx 600)" "$(sy 100)")" = "$desk" ]; }
wait_until 5 desk_shown || fail "the menu entry's desktop does not show the shipped desktop colour"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output of the menu entry's desktop: $(od -c "$TARN_OUT")"
[ -z "$(ls -A "$E2E_TMP/empty")" ] || fail "the desktop wrote into the folder it was started in"
