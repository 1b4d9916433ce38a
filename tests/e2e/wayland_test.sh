# The desktop on a Wayland compositor without a GPU: weston drawing with pixman,
# nested in an X server. Tarn finds a renderer that works there, shows its
# picture with each raster pixel a whole block, keeps a window dragged against
# the top below the "Files" button although the compositor does not let it move
# the pointer back, and ends with Esc.
#   bash wayland_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

start_xvfb
start_weston
start_tarn
wait_for_picture 20
# A screen of 1280 x 1000 fits the picture twice over.
[ "$E2E_SCALE" = 2 ] || fail "the picture is $E2E_SCALE times the raster, want 2"
move() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"; sleep 0.05; }
OUTLINE=$(rgb 0) LIGHT=$(rgb 7) FACE=$(rgb 15) DESK=$(rgb 14)

# The top-left corner of window 1, raster (50, 50), is a 2 x 2 block of its
# outline's colour, with the desktop beside it and its light bevel inside.
move 60 55
shot=$(screenshot grab) || exit 1
read -r ox oy <<<"$E2E_PICTURE"
for d in "0 0" "1 0" "0 1" "1 1"; do
  read -r dx dy <<<"$d"
  [ "$(pixel "$shot" $((ox + 100 + dx)) $((oy + 100 + dy)))" = "$OUTLINE" ] ||
    fail "screen pixel +$dx+$dy of raster (50, 50) is not the outline's colour"
done
[ "$(pixel "$shot" $((ox + 99)) $((oy + 100)))" = "$DESK" ] || fail "left of raster (50, 50) is not desktop"
[ "$(pixel "$shot" $((ox + 100)) $((oy + 99)))" = "$DESK" ] || fail "above raster (50, 50) is not desktop"
[ "$(pixel "$shot" $((ox + 102)) $((oy + 102)))" = "$LIGHT" ] || fail "raster (51, 51) is not the light bevel"

# Drag window 1 by its title bar at (60, 55) up past the top of the picture. The
# drag limits hold the window's top at row 21, the pointer's place at (160, 26).
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6 7 8 9 10; do
  move $((60 + 10 * step)) $((55 - 6 * step))
done
sleep 0.2
outline_at_top() { [ "$(pixel "$shot" "$(sx 150)" "$(sy 21)")" = "$LIGHT" ]; }
settled_shot top outline_at_top || fail "the drag outline's top-left corner is not at (150, 21)"
# Rows 0..20, the "Files" button and the desktop beside it, are as before the drag.
rows() { convert "$1" -crop "1280x42+$ox+$oy" +repage "$2"; }
rows "$E2E_TMP/grab.png" "$E2E_TMP/rows-before.png"
rows "$shot" "$E2E_TMP/rows-during.png"
changed=$(compare -metric AE "$E2E_TMP/rows-before.png" "$E2E_TMP/rows-during.png" null: 2>&1)
[ "$changed" = 0 ] || fail "the drag changed $changed pixels of rows 0..20"
xdotool mouseup 1

dropped() {
  [ "$(pixel "$shot" "$(sx 150)" "$(sy 21)")" = "$OUTLINE" ] &&
    [ "$(pixel "$shot" "$(sx 152)" "$(sy 22)")" = "$LIGHT" ] &&
    [ "$(pixel "$shot" "$(sx 300)" "$(sy 31)")" = "$FACE" ] &&
    [ "$(pixel "$shot" "$(sx 500)" "$(sy 171)")" = "$OUTLINE" ]
}
settled_shot dropped dropped || fail "window 1's frame is not at (150, 21)-(500, 171)"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output after Esc: $(od -c "$TARN_OUT")"
[ ! -s "$TARN_ERR" ] || fail "standard error is not empty"
