# The screenshot key: F12 writes the picture as a PNG of the raster, its pixels the
# very ones tarn-shot draws for the same state (the pointer left out), into the
# pictures folder the person's user-dirs.dirs names; a second F12 writes a second
# file, never over the first. No program is run to find the folder: an xdg-user-dir
# that hangs and leaves a child behind neither stops the desktop's passes nor
# leaves a process. The desktop itself ignores the key as ever, writes nothing
# else, and nothing into its data folder.
#   bash screenshot_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

SHOT_TOOL="$(dirname "$E2E_TARN")/tarn-shot"
[ -x "$SHOT_TOOL" ] || fail "no tarn-shot beside $E2E_TARN (the tools are built with TARN_WITH_TOOLS)"

# The person's settings name a pictures folder. An xdg-user-dir of the test's own,
# first on PATH, would name another, after a long sleep, leaving a child of its
# own; each of its processes notes its id.
PICTURES="$HOME/Shots"
mkdir -p "$PICTURES" "$HOME/Pictures" "$HOME/.config" "$E2E_TMP/bin"
printf 'XDG_PICTURES_DIR="$HOME/Shots"\n' >"$HOME/.config/user-dirs.dirs"
cat >"$E2E_TMP/bin/xdg-user-dir" <<EOF
#!/bin/sh
echo \$\$ >>"$E2E_TMP/ran"
sh -c 'echo \$\$ >>"$E2E_TMP/ran"; exec sleep 120' &
sleep 120 &
echo \$! >>"$E2E_TMP/ran"
wait
echo "$HOME/Pictures"
EOF
chmod +x "$E2E_TMP/bin/xdg-user-dir"
export PATH="$E2E_TMP/bin:$PATH"
# Every process the fake started is ended when the test ends, however it ends.
end_fakes() { [ -f "$E2E_TMP/ran" ] && xargs -r kill -9 <"$E2E_TMP/ran" 2>/dev/null; e2e_cleanup; }
trap end_fakes EXIT

# Everything in the data folder, with its bytes and times, to see that nothing changed.
data_state() { (cd "$E2E_DATA" && find . -printf '%p %s %T@ %y\n' | sort && find . -type f -exec md5sum {} + | sort); }
data_state >"$E2E_TMP/data.before"

start_desktop
# The pointer rests on the desktop, where a picture would show its arrow.
xdotool mousemove "$(sx 600)" "$(sy 400)"
sleep 0.3

pictures() { find "$PICTURES" -name 'tarn-*.png' | sort; }
count_is() { [ "$(pictures | wc -l)" = "$1" ]; }

press F12
wait_until 5 count_is 1 || fail "F12 wrote no picture into $PICTURES: $(ls -la "$PICTURES")"
FIRST=$(pictures)
[[ $(basename "$FIRST") =~ ^tarn-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
  fail "the picture is named $(basename "$FIRST")"
grep -qxF "tarn: F12: the picture is in $FIRST" "$TARN_ERR" || fail "standard error does not say where the picture is"

# same_pixels A B: both 640 x 480, not one pixel different.
same_pixels() {
  [ "$(identify -format '%w %h' "$1")" = "640 480" ] || fail "$1 is $(identify -format '%w x %h' "$1")"
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "$diff" = 0 ] || fail "$1 and $2 differ in $diff pixels"
}
(cd "$E2E_DATA" && "$SHOT_TOOL" "$E2E_TMP/start.png") || fail "tarn-shot failed"
same_pixels "$FIRST" "$E2E_TMP/start.png"

# window_differs PNG: the window, scaled to the raster, is not tarn-shot's picture
# PNG above the pointer (which rests at row 400).
window_differs() {
  xwd -silent -id "$TARN_WINDOW" >"$E2E_TMP/window.xwd" &&
    convert "xwd:$E2E_TMP/window.xwd" -scale 50% -crop 640x380+0+0 +repage "$E2E_TMP/window.png" &&
    convert "$1" -crop 640x380+0+0 +repage "$E2E_TMP/want.png" &&
    [ "$(compare -metric AE "$E2E_TMP/window.png" "$E2E_TMP/want.png" null: 2>&1)" != 0 ]
}
alive() { [ -f "$E2E_TMP/ran" ] && xargs -r ps -o pid= -p <"$E2E_TMP/ran"; }

# The passes go on at once after F12: window 2's text, changed on disk, is drawn
# (over the old, as the desktop draws text), and any xdg-user-dir started is still
# in its sleep by then.
press F12
window_differs "$E2E_TMP/start.png" && fail "the window is not the picture tarn-shot draws"
# Written in place, and put back so, with its time, for the check of the data folder.
cp -p "$E2E_DATA/app2.twc" "$E2E_TMP/app2.twc"
sed '2s/^"/"NEW /' "$E2E_TMP/app2.twc" >"$E2E_DATA/app2.twc"
wait_until 10 window_differs "$E2E_TMP/start.png" || fail "the desktop did not draw the changed text after F12"
if [ -f "$E2E_TMP/ran" ]; then
  [ "$(alive | wc -l)" = "$(wc -l <"$E2E_TMP/ran")" ] ||
    fail "the desktop waited for xdg-user-dir: it had been ended before the change showed"
fi
wait_until 5 count_is 2 || fail "the second F12 wrote no picture"
pictures | grep -vxF "$FIRST" | xargs rm -f
cat "$E2E_TMP/app2.twc" >"$E2E_DATA/app2.twc"
touch -r "$E2E_TMP/app2.twc" "$E2E_DATA/app2.twc"

# Drag window 1 to another place, then F12 again: a second file, of the new state.
move() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"; sleep 0.05; }
move 60 55
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do move $((60 + 20 * step)) $((55 + 40 * step)); done
sleep 0.2
xdotool mouseup 1
sleep 0.5
press F12 F12
wait_until 5 count_is 3 || fail "two more F12 did not write two more pictures: $(pictures)"
printf 'move 60 55\ndown\nmove 160 255\nup\n' >"$E2E_TMP/drag.txt"
(cd "$E2E_DATA" && "$SHOT_TOOL" --script "$E2E_TMP/drag.txt" "$E2E_TMP/dragged.png") || fail "tarn-shot failed"
for second in $(pictures | grep -vxF "$FIRST"); do same_pixels "$second" "$E2E_TMP/dragged.png"; done
# The first picture is as it was written.
same_pixels "$FIRST" "$E2E_TMP/start.png"

tarn_running || fail "F12 ended the desktop"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output: $(od -c "$TARN_OUT" | head)"
data_state >"$E2E_TMP/data.after"
diff "$E2E_TMP/data.before" "$E2E_TMP/data.after" >/dev/null ||
  fail "the data folder changed: $(diff "$E2E_TMP/data.before" "$E2E_TMP/data.after")"
# The three pictures are all the desktop wrote in the home folder.
extra=$(find "$HOME" -newer "$E2E_TMP/data.before" -type f | grep -v '/Shots/tarn-' || true)
[ -z "$extra" ] || fail "the desktop wrote more than its pictures: $extra"
# No process of xdg-user-dir's is left: none was started.
[ ! -f "$E2E_TMP/ran" ] || fail "xdg-user-dir was run; left running: $(alive | tr '\n' ' ')"
