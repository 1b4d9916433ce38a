# The desktop end to end: drag window 1 by its title bar, see its frame at the new
# place with its content; make window 2 active, rewrite app2.twc while the desktop
# runs and see the new text; Esc ends it.
#   bash desktop_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

start_desktop
move() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"; sleep 0.05; }

# Colours as the shipped palette shows them.
OUTLINE=$(rgb 0) LIGHT=$(rgb 7) FACE=$(rgb 15) DESK=$(rgb 14) RED=$(rgb 12)

# Drag window 1 from its title bar at (60, 55) to (160, 255): it lands at (150, 250)-(500, 400).
move 60 55
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6 7 8 9 10; do
  move $((60 + 10 * step)) $((55 + 20 * step))
done
sleep 0.2
xdotool mouseup 1

frame_moved() {
  [ "$(pixel "$shot" "$(sx 150)" "$(sy 250)")" = "$OUTLINE" ] &&
    [ "$(pixel "$shot" "$(sx 152)" "$(sy 251)")" = "$LIGHT" ] &&
    [ "$(pixel "$shot" "$(sx 300)" "$(sy 260)")" = "$FACE" ] &&
    [ "$(pixel "$shot" "$(sx 500)" "$(sy 400)")" = "$OUTLINE" ]
}
settled_shot dropped frame_moved || fail "window 1's frame is not at (150, 250)-(500, 400)"
[ "$(pixel "$shot" "$(sx 50)" "$(sy 50)")" = "$DESK" ] || fail "window 1's old place is not desktop"
# Window 1 is active now and shows info.twc: more than the face colour in its client area.
[ "$(colours_in "$shot" 152 270 498 330 | grep -vc "$FACE")" -gt 0 ] || fail "window 1 shows no text"

# A press and release on window 2's title bar makes it active again.
move 110 155
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.3

# Rewrite app2.twc the careful way: a new file renamed over the old one.
printf 'Text\r\n"$c12Changed while running"\r\n4\r\n100\r\n0\r\nmssans\r\n' >"$E2E_DATA/app2.new"
mv "$E2E_DATA/app2.new" "$E2E_DATA/app2.twc"
new_text() { colours_in "$shot" 102 268 298 285 | grep -q "$RED"; }
settled_shot rewritten new_text || fail "the new text of app2.twc does not show in window 2"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
expected=$(printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n')
[ "$(cat "$TARN_OUT")" = "$expected" ] || fail "standard output: $(od -c "$TARN_OUT" | head)"
