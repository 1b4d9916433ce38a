# A drag leaves no trail: while window 2 is dragged to and fro, and once it is
# dropped, every pixel the X server shows is the picture tarn-shot draws for the
# same drag (each raster pixel a 2 x 2 block; after the drop, the arrow aside).
# The path keeps the outline off window 1 beyond where window 2 first covered it,
# so that the picture does not depend on which of the moves the desktop saw.
#   bash trail_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
SHOT=$(dirname "$E2E_TARN")/tarn-shot
[ -x "$SHOT" ] || fail "no tarn-shot beside $E2E_TARN (the tools are built with the desktop)"

printf '%s\n' 'move 110 155' 'down' 'move 200 240' "shot $E2E_TMP/want-drag.png" 'up' \
  >"$E2E_TMP/drag.script"
(cd "$E2E_DATA" && "$SHOT" --script "$E2E_TMP/drag.script" "$E2E_TMP/want-drop.png") ||
  fail "tarn-shot failed"
# After the drop the arrow stands at raster (200, 240): its box is left out of both.
ARROW="rectangle 400,480 $((400 + 2 * 11 - 1)),$((480 + 2 * 16 - 1))"
convert "$E2E_TMP/want-drag.png" -sample 200% "$E2E_TMP/want-drag-2.png"
convert "$E2E_TMP/want-drop.png" -sample 200% -fill black -draw "$ARROW" "$E2E_TMP/want-drop-2.png"

start_desktop
read -r OX OY <<<"$(window_origin)"
move() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"; sleep 0.05; }
# window_shot NAME [DRAW]: the window's picture into NAME.png, with DRAW drawn in black.
window_shot() {
  local shot mask=()
  shot=$(screenshot "$1-screen") || exit 1
  [ -n "${2:-}" ] && mask=(-fill black -draw "$2")
  convert "$shot" -crop "1280x960+$OX+$OY" +repage "${mask[@]}" "$E2E_TMP/$1.png"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
# settled NAME WANT [DRAW]: window shots until the window is WANT (5 s at most).
settled() {
  local tries=25
  while :; do
    window_shot "$1" "${3:-}"
    [ "$(differing "$E2E_TMP/$1.png" "$2")" = 0 ] && return 0
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

# Grab window 2's title bar; down first, clear of window 1, then to and fro.
move 110 155
xdotool mousedown 1
sleep 0.2
for place in "110 180" "110 210" "170 240" "260 300" "330 340" "250 280" "150 215" "230 260" \
  "200 240"; do
  move $place
done
settled dragging "$E2E_TMP/want-drag-2.png" ||
  fail "while dragging, $(differing "$E2E_TMP/dragging.png" "$E2E_TMP/want-drag-2.png") pixels differ from tarn-shot's picture"
xdotool mouseup 1
settled dropped "$E2E_TMP/want-drop-2.png" "$ARROW" ||
  fail "after the drop, $(differing "$E2E_TMP/dropped.png" "$E2E_TMP/want-drop-2.png") pixels differ from tarn-shot's picture"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
