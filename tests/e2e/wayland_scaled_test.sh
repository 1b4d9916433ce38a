# On a Wayland output scaled by 2 the picture is drawn at the output's own pixels,
# not enlarged (and blurred) by the compositor: the window's factor counts the
# compositor's logical pixels, so the default window, twice the raster in logical
# pixels, shows each raster pixel as a sharp block of 4 x 4 output pixels, and
# --scale 1 as one of 2 x 2. Only the palette's colours show, the pointer lands on
# the raster pixel under it, and Esc ends the desktop.
#   bash wayland_scaled_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
E2E_WESTON_SCALE=2
start_xvfb 2560x2100
start_weston
OUTLINE=$(rgb 0) LIGHT=$(rgb 7) DESK=$(rgb 14)
COLOURS=$(for i in $(seq 0 15); do rgb "$i"; echo; done; echo 000000; echo FFFFFF)

# sharp WANT_SCALE: the picture at so many output pixels a raster pixel, its blocks
# whole and nothing blended between them.
sharp() {
  [ "$E2E_SCALE" = "$1" ] || fail "the picture is $E2E_SCALE output pixels a raster pixel, want $1"
  local shot ox oy dx dy blended
  shot=$(screenshot "sharp-$1") || exit 1
  read -r ox oy <<<"$E2E_PICTURE"
  # The top-left corner of window 1, raster (50, 50): a whole block of the outline's
  # colour, the desktop just beside it and the light bevel just inside.
  for ((dy = 0; dy < $1; dy++)); do
    for ((dx = 0; dx < $1; dx++)); do
      [ "$(pixel "$shot" $((ox + 50 * $1 + dx)) $((oy + 50 * $1 + dy)))" = "$OUTLINE" ] ||
        fail "output pixel +$dx+$dy of raster (50, 50) is not the outline's colour"
    done
  done
  [ "$(pixel "$shot" $((ox + 50 * $1 - 1)) $((oy + 50 * $1)))" = "$DESK" ] ||
    fail "left of raster (50, 50) is not desktop"
  [ "$(pixel "$shot" $((ox + 50 * $1)) $((oy + 50 * $1 - 1)))" = "$DESK" ] ||
    fail "above raster (50, 50) is not desktop"
  [ "$(pixel "$shot" $((ox + 51 * $1)) $((oy + 51 * $1)))" = "$LIGHT" ] ||
    fail "raster (51, 51) is not the light bevel"
  blended=$(colours_in "$shot" 0 0 639 479 | grep -vxF "$COLOURS" | head -n 3 | tr '\n' ' ')
  [ -z "$blended" ] || fail "colours the palette does not hold show in the picture: $blended"
}

# points_on X Y: the arrow's tip on the raster pixel the pointer is moved onto.
points_on() {
  xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"
  tip() { [ "$(pixel "$shot" "$(sx "$1")" "$(sy "$2")")" = 000000 ] &&
    [ "$(pixel "$shot" "$(sx $(($1 + 1)))" "$(sy $(($2 + 2)))")" = FFFFFF ]; }
  settled_shot "pointer-$E2E_SCALE" tip "$1" "$2" || fail "the arrow's tip is not at ($1, $2)"
}

# The default window: the largest factor that fits the output's logical 1280 x 1000.
start_tarn
wait_for_picture 20
sharp 4
points_on 300 350
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"

start_tarn --scale 1
wait_for_picture 20
sharp 2
points_on 300 350
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc with --scale 1"
[ ! -s "$TARN_ERR" ] || fail "standard error is not empty: $(cat "$TARN_ERR")"
