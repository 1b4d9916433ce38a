# The pointer end to end: the host pointer, through the window's scaling, puts
# Tarn's own arrow (black outline, white inside) on the raster pixel under it, and
# the arrow leaves nothing behind when it moves on.
#   bash pointer_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

start_desktop

# shot_after_move X Y: moves the host pointer onto raster pixel (X, Y) and takes
# a screenshot once the arrow's tip shows there (or after 5 s, to fail on).
shot_after_move() {
  xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"
  local shot tries=25
  while :; do
    shot=$(screenshot "at-$1-$2") || exit 1
    [ "$(pixel "$shot" "$(sx "$1")" "$(sy "$2")")" = 000000 ] && break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || break
    sleep 0.2
  done
  echo "$shot"
}

# Raster (500, 300) lies on the open desktop, right of both windows.
shot=$(shot_after_move 500 300) || exit 1
desk=$(pixel "$shot" "$(sx 497)" "$(sy 300)")
tip=$(pixel "$shot" "$(sx 500)" "$(sy 300)")
inside=$(pixel "$shot" "$(sx 501)" "$(sy 302)")
beside=$(pixel "$shot" "$(sx 501)" "$(sy 300)")
[ "$tip" = 000000 ] || fail "the arrow's tip at (500, 300) is $tip, want black"
[ "$inside" = FFFFFF ] || fail "inside the arrow at (501, 302) is $inside, want white"
[ "$beside" = "$desk" ] || fail "beside the tip at (501, 300) is $beside, want the desktop's $desk"

shot=$(shot_after_move 560 340) || exit 1
[ "$(pixel "$shot" "$(sx 560)" "$(sy 340)")" = 000000 ] || fail "the arrow did not follow to (560, 340)"
for spot in "500 300" "501 302" "505 309"; do
  read -r x y <<<"$spot"
  [ "$(pixel "$shot" "$(sx "$x")" "$(sy "$y")")" = "$desk" ] ||
    fail "the arrow left a trace at ($x, $y)"
done

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
