# The pointer end to end: the host pointer, through the window's scaling, puts
# Tarn's own arrow (black outline, white inside) on the raster pixel under it, and
# the arrow leaves nothing behind when it moves on.
#   bash pointer_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
mkdir -p "$E2E_DATA/fonts"
for name in info.twc app2.twc; do
  [ -e "$E2E_DATA/$name" ] || printf 'Text,Hello,4,4,0,none\r\n' >"$E2E_DATA/$name"
done

start_xvfb
start_tarn
wait_for_window 20
[ "$(window_size)" = "1280 960" ] || fail "window is $(window_size), want 1280 960"
read -r left top <<<"$(window_origin)"

# The screen pixel at the middle of raster pixel (X, Y): the window shows each
# raster pixel as a 2 x 2 block.
screen_x() { echo $((left + 2 * $1 + 1)); }
screen_y() { echo $((top + 2 * $1 + 1)); }

# shot_after_move X Y: moves the host pointer onto raster pixel (X, Y) and takes
# a screenshot once the arrow's tip shows there (or after 5 s, to fail on).
shot_after_move() {
  xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" || fail "cannot move the pointer"
  local shot tries=25
  while :; do
    shot=$(screenshot "at-$1-$2") || exit 1
    [ "$(pixel "$shot" "$(screen_x "$1")" "$(screen_y "$2")")" = 000000 ] && break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || break
    sleep 0.2
  done
  echo "$shot"
}

# Raster (500, 300) lies on the open desktop, right of both windows.
shot=$(shot_after_move 500 300) || exit 1
desk=$(pixel "$shot" "$(screen_x 497)" "$(screen_y 300)")
tip=$(pixel "$shot" "$(screen_x 500)" "$(screen_y 300)")
inside=$(pixel "$shot" "$(screen_x 501)" "$(screen_y 302)")
beside=$(pixel "$shot" "$(screen_x 501)" "$(screen_y 300)")
[ "$tip" = 000000 ] || fail "the arrow's tip at (500, 300) is $tip, want black"
[ "$inside" = FFFFFF ] || fail "inside the arrow at (501, 302) is $inside, want white"
[ "$beside" = "$desk" ] || fail "beside the tip at (501, 300) is $beside, want the desktop's $desk"

shot=$(shot_after_move 560 340) || exit 1
[ "$(pixel "$shot" "$(screen_x 560)" "$(screen_y 340)")" = 000000 ] || fail "the arrow did not follow to (560, 340)"
for spot in "500 300" "501 302" "505 309"; do
  read -r x y <<<"$spot"
  [ "$(pixel "$shot" "$(screen_x "$x")" "$(screen_y "$y")")" = "$desk" ] ||
    fail "the arrow left a trace at ($x, $y)"
done

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
