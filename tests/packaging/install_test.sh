# cmake --install into a scratch prefix: the files it puts there, the menu entry
# (desktop-file-validate), the AppStream metadata (appstreamcli) and the man pages
# (man --warnings, lexgrog), the installed programs finding the data installed
# with them, and the menu entry's command starting the desktop under Xvfb from an
# empty folder, its window of the application's class and with Tarn's icon.
#   bash install_test.sh BUILD_DIR SOURCE_DIR
BUILD=$(realpath "${1:?build folder}")
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
e2e_init "$BUILD/tarn" "$2"
for tool in desktop-file-validate appstreamcli man lexgrog identify xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
id=$(app_id "$BUILD")
[ -n "$id" ] || fail "no TARN_APP_ID in $BUILD/CMakeCache.txt"
read -r news_version news_date <<<"$(news_latest "$E2E_SOURCE")"

PREFIX="$E2E_TMP/prefix with space"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

# Exactly the files an install should hold, and the data as shipped.
installed_files "$E2E_SOURCE" "$id" >"$E2E_TMP/want"
files_below "$PREFIX" >"$E2E_TMP/got"
diff "$E2E_TMP/want" "$E2E_TMP/got" >"$E2E_TMP/files.diff" ||
  fail "the install holds other files than it should (< missing, > extra): $(cat "$E2E_TMP/files.diff")"
diff -r "$E2E_SOURCE/data" "$PREFIX/share/tarn" >/dev/null || fail "share/tarn is not data/"
# The code's licence, word for word in the copyright file.
words() { sed -e 's/^ \.$//' "$@" | tr -s ' \n' '  '; }
[[ $(words "$PREFIX/share/doc/tarn/copyright") == *"$(sed -n '/^Permission/,$p' "$E2E_SOURCE/LICENSE" | words)"* ]] ||
  fail "share/doc/tarn/copyright does not hold LICENSE's terms"

# Every program answers with the one version.
version=$("$BUILD/tarn" --version | cut -d' ' -f2)
for p in tarn tarn-check tarn-shot tarn-font; do
  [ -x "$PREFIX/bin/$p" ] || fail "bin/$p is not a program"
  [ "$("$PREFIX/bin/$p" --version)" = "$p $version" ] || fail "bin/$p --version: $("$PREFIX/bin/$p" --version)"
  grep -q "^\.TH [-A-Z\\]* 1 \"$news_date\" \"Tarn $version\"" <(gzip -dc "$PREFIX/share/man/man1/$p.1.gz") ||
    fail "the man page of $p does not carry version $version of $news_date (NEWS)"
done
[ "$version" = "$news_version" ] || fail "NEWS begins with $news_version, the programs are $version"

# The data folder's page, in man5, carries them too.
grep -q "^\.TH TARN 5 \"$news_date\" \"Tarn $version\"" <(gzip -dc "$PREFIX/share/man/man5/tarn.5.gz") ||
  fail "the man page tarn(5) does not carry version $version of $news_date (NEWS)"

# The man pages render without a warning.
for name in tarn.1 tarn-check.1 tarn-shot.1 tarn-font.1 tarn.5; do
  p=${name%.*}
  page="$PREFIX/share/man/man${name##*.}/$name.gz"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$E2E_TMP/man.out" 2>"$E2E_TMP/man.err" ||
    fail "man -l $name.gz failed: $(cat "$E2E_TMP/man.err")"
  [ ! -s "$E2E_TMP/man.err" ] || fail "man --warnings on $name.gz: $(cat "$E2E_TMP/man.err")"
  grep -q "^NAME" "$E2E_TMP/man.out" || fail "man -l $name.gz shows no NAME section"
  # What apropos and whatis show: the NAME line as mandb reads it, plain words.
  whatis=$(lexgrog "$page") || fail "lexgrog cannot read the NAME line of $name.gz"
  whatis=${whatis#"$page: "}
  [[ $whatis =~ ^\"$p\ -\ [a-z].*[[:alnum:]]\"$ ]] && [[ $whatis != *"  "* ]] ||
    fail "apropos would show $name.gz as: $whatis"
done

# The icon, in each size it claims.
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%m %wx%h' "$PREFIX/share/icons/hicolor/${size}x$size/apps/$id.png") ||
    fail "the ${size}x$size icon cannot be read"
  [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

# The menu entry, named by the application's id, is valid, names that icon and
# the window's class, and runs an installed program: a desktop of one's own when
# there is one, else the shipped one.
entry="$PREFIX/share/applications/$id.desktop"
desktop-file-validate "$entry" >"$E2E_TMP/validate" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_TMP/validate")"
[ ! -s "$E2E_TMP/validate" ] || fail "desktop-file-validate warns: $(cat "$E2E_TMP/validate")"
grep -qx "Icon=$id" "$entry" || fail "the menu entry names another icon than $id"
grep -qx "StartupWMClass=$id" "$entry" || fail "the menu entry names another window class"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "tarn --own-or-shipped" ] || fail "the menu entry's command: $exec_line"
read -r -a exec_words <<<"$exec_line"
[ -x "$PREFIX/bin/${exec_words[0]}" ] || fail "the menu entry runs ${exec_words[0]}, which is not installed"

# The AppStream metadata: valid with every pedantic check and no network, of the
# menu entry's id, released as NEWS says.
metainfo="$PREFIX/share/metainfo/$id.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$E2E_TMP/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$E2E_TMP/appstream")"
grep -qE '^[EWIP]: ' "$E2E_TMP/appstream" && fail "appstreamcli validate --pedantic: $(cat "$E2E_TMP/appstream")"
grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -qF "<release version=\"$news_version\" date=\"$news_date\">" "$metainfo" ||
  fail "the metainfo's releases do not begin with NEWS's $news_version of $news_date"
grep -qF "<li>$(sed -n '/^\* /{s/^\* //p;q}' "$E2E_SOURCE/NEWS")" "$metainfo" ||
  fail "the metainfo's release does not hold NEWS's first item"

# The installed desktop finds the data installed with it.
grep -qF "The shipped data: $PREFIX/share/tarn" <("$PREFIX/bin/tarn" --help) ||
  fail "the installed tarn does not find its data: $("$PREFIX/bin/tarn" --help | tail -n 1)"
check_init "$PREFIX/bin/tarn" "$PREFIX/share/tarn"

# The menu entry's command, as a menu runs it: found on PATH, in an empty folder,
# for a person who has no desktop of their own.
mkdir "$E2E_TMP/empty" "$E2E_TMP/home"
start_tarn() {
  (cd "$E2E_TMP/empty" && HOME="$E2E_TMP/home" XDG_DATA_HOME="$E2E_TMP/home/.local/share" \
    PATH="$PREFIX/bin:$PATH" exec "${exec_words[@]}" >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
  TARN_PID=$!
}
start_desktop
# Its window is of the application's class, so that task bars match it to the
# menu entry, and carries the 64 x 64 icon, pixel for pixel.
[ "$(xprop -id "$TARN_WINDOW" -notype WM_CLASS)" = "WM_CLASS = \"$id\", \"$id\"" ] ||
  fail "the window's class: $(xprop -id "$TARN_WINDOW" WM_CLASS)"
xprop -id "$TARN_WINDOW" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n' \
  >"$E2E_TMP/icon.got"
{
  echo 64
  echo 64
  convert "$BUILD/packaging/icons/tarn-64.png" -depth 8 RGBA:- | od -An -v -tu1 -w4 |
    awk '{ printf "%u\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
} >"$E2E_TMP/icon.want"
cmp -s "$E2E_TMP/icon.want" "$E2E_TMP/icon.got" ||
  fail "the window's _NET_WM_ICON is not the 64-pixel icon: $(head -c 200 "$E2E_TMP/icon.got")"
desk=$(E2E_DATA="$PREFIX/share/tarn" rgb 14)
desk_shown() { shot=$(screenshot desk) && [ "$(pixel "$shot" "$(sx 600)" "$(sy 100)")" = "$desk" ]; }
wait_until 5 desk_shown || fail "the menu entry's desktop does not show the shipped desktop colour"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output of the menu entry's desktop: $(od -c "$TARN_OUT")"
[ -z "$(ls -A "$E2E_TMP/empty")" ] || fail "the desktop wrote into the folder it was started in"
