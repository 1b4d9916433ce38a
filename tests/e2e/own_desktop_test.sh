# A desktop of one's own: tarn --init with no folder makes it in $XDG_DATA_HOME/tarn
# (~/.local/share/tarn when that is unset or relative), and tarn --own-or-shipped,
# the menu's command, starts it, writing nothing anywhere; a broken one stops with
# its report, the line on standard error naming the folder; with none there it
# starts the shipped desktop.
#   bash own_desktop_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

OWN="$HOME/.local/share/tarn"

# run_tarn ARGS...: tarn in the home folder with no display; CODE, OUT, ERR.
run_tarn() {
  (cd "$HOME" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    timeout 20 "$E2E_TARN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null)
  CODE=$?
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
}

run_tarn --help
[ "$CODE" = 0 ] && grep -qxF "Your own desktop: $OWN (not made yet)" "$E2E_TMP/out" ||
  fail "--help does not name the own desktop not made yet: $OUT"

# --init with no folder: a copy of the shipped data in ~/.local/share/tarn, and how
# to start it.
run_tarn --init
[ "$CODE" = 0 ] || fail "tarn --init: exit code $CODE: $ERR"
[ -z "$ERR" ] || fail "tarn --init wrote to standard error: $ERR"
grep -qxF "tarn: made a desktop of your own in $OWN, a copy of $E2E_SOURCE/data:" "$E2E_TMP/out" ||
  fail "tarn --init does not say where it made the desktop: $OUT"
grep -qxF "  $E2E_TARN --own-or-shipped" "$E2E_TMP/out" || fail "tarn --init does not say how to start it: $OUT"
diff -r "$E2E_SOURCE/data" "$OWN" >"$E2E_TMP/diff" || fail "the own desktop is not a copy of data/: $(cat "$E2E_TMP/diff")"
run_tarn --help
grep -qxF "Your own desktop: $OWN" "$E2E_TMP/out" || fail "--help does not name the own desktop: $OUT"

# Made already: refused, nothing changed, and how to start it.
run_tarn --init
[ "$CODE" = 1 ] || fail "a second tarn --init: exit code $CODE"
[[ $ERR == *"$OWN is not empty"*"your own desktop already: $E2E_TARN --own-or-shipped starts it"* ]] ||
  fail "a second tarn --init: $ERR"

# XDG_DATA_HOME, when it names a folder; a relative one counts as none.
XDG_DATA_HOME="$E2E_TMP/xdg/data" run_tarn --init
[ "$CODE" = 0 ] && [ -f "$E2E_TMP/xdg/data/tarn/defpal.tcr" ] || fail "--init into XDG_DATA_HOME: $CODE $ERR"
rm -rf "$E2E_TMP/xdg"
XDG_DATA_HOME=relative/data run_tarn --init
[ "$CODE" = 1 ] && [[ $ERR == *"$OWN is not empty"* ]] || fail "--init with a relative XDG_DATA_HOME: $CODE $ERR"
[ ! -e "$HOME/relative" ] || fail "--init used a relative XDG_DATA_HOME"

# The menu's command starts the own desktop; its palette's desktop colour is made
# magenta there, so the picture shows which data it read.
sed -i '15s/.*/63,0,63\r/' "$OWN/defpal.tcr"
start_tarn() {
  (cd "$HOME" && exec "$E2E_TARN" --own-or-shipped >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
  TARN_PID=$!
}
# The home folder (where the menu starts it), everything in it, and every other file
# in the scratch folder but the test's own records, with sizes and times, to see
# that starting the desktop writes nothing anywhere.
everything() {
  find "$HOME" -printf '%p %s %T@\n' | sort
  find "$E2E_TMP" -mindepth 1 \( -path "$HOME" -o -path "$E2E_TMP/stdout" -o -path "$E2E_TMP/stderr" \
    -o -name '*.png' -o -name 'xvfb.*' -o -name 'state.*' \) -prune -o -printf '%p %s %T@\n' | sort
}
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
start_xvfb
everything >"$E2E_TMP/state.before"
start_tarn
wait_for_window 20
desk_is() { shot=$(screenshot desk) && [ "$(pixel "$shot" "$(sx 600)" "$(sy 100)")" = "$1" ]; }
wait_until 5 desk_is FF00FF || fail "tarn --own-or-shipped does not show the own desktop's palette"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output: $(od -c "$TARN_OUT" | head)"
everything >"$E2E_TMP/state.after"
diff "$E2E_TMP/state.before" "$E2E_TMP/state.after" >"$E2E_TMP/diff" ||
  fail "starting the own desktop wrote something: $(cat "$E2E_TMP/diff")"

# A broken own desktop stops with its report, as any does; the line on standard
# error names the file in the own desktop's folder. The report's bytes are as ever.
# start_stopping: the desktop started as the menu starts it, ended by its report.
start_stopping() {
  start_tarn
  wait_tarn_exit 20
  [ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after the report"
}
printf 'Text\r\n"hi"\r\n4\r\n99999\r\n0\r\nmssans\r\n' >"$OWN/app2.twc"
start_stopping
flat=$(sed -z 's/\r/<CR>/g; s/\n/<LF>/g' "$TARN_OUT")
[[ $flat =~ ^Tarn\ 0\.4a\ BETA\ BETA\<CR\>\<LF\>Loading\.\.\.\<CR\>\<LF\>\<CR\>\<LF\>Overflow\ in\ module\ TARN040\ \ at\ address\ [0-9A-F]{4}:[0-9A-F]{4}\<CR\>\<LF\>$ ]] ||
  fail "the report is not the banner and the Overflow line: $flat"
grep -qxF "tarn: $OWN/app2.twc:4:1: reading the y offset: Overflow" "$TARN_ERR" ||
  fail "the place line does not name the own desktop's file: $(cat "$TARN_ERR")"
cp "$E2E_SOURCE/data/app2.twc" "$OWN/app2.twc"
rm "$OWN/defpal.tcr"
start_stopping
grep -qxF "tarn: $OWN/defpal.tcr: File not found in the data folder $OWN: it is not a whole data folder; tarn-check $OWN lists what is wrong" "$TARN_ERR" ||
  fail "the place line of a missing file: $(cat "$TARN_ERR")"

# No own desktop: the shipped one, in its own colours.
rm -rf "$OWN"
start_tarn
wait_for_window 20
wait_until 5 desk_is "$(rgb 14)" || fail "tarn --own-or-shipped without an own desktop does not show the shipped one"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc (shipped)"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output (shipped): $(od -c "$TARN_OUT" | head)"
[ ! -e "$OWN" ] || fail "starting the shipped desktop made the own one"
