# The desktop draws only what changed, but a window that lost its contents gets its
# whole picture again: uncovered after another window lay over it, or resized,
# where the picture then stands centred in black at the new size. Read back from
# the X server.
#   bash redraw_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
start_desktop
# In the screen's corner, so that the window may grow to the whole screen.
xdotool windowmove "$TARN_WINDOW" 0 0 || fail "cannot move the window"
wait_until 5 eval '[ "$(window_origin)" = "0 0" ]' || fail "the window did not move to 0, 0"
# The arrow stays on the open desktop, right of both windows, the whole test.
xdotool mousemove "$(sx 560)" "$(sy 330)"
sleep 0.5
read -r OX OY <<<"$(window_origin)"

# window_shot NAME W H: the window's W x H pixels from its corner, into NAME.png.
window_shot() {
  local shot
  shot=$(screenshot "$1-screen") || exit 1
  convert "$shot" -crop "$2x$3+$OX+$OY" +repage "$E2E_TMP/$1.png"
}
# differing A B: how many pixels of two pictures of one size differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
# settled NAME W H WANT: window shots until the window is WANT.png (5 s at most).
settled() {
  local tries=25
  while :; do
    window_shot "$1" "$2" "$3"
    [ "$(differing "$E2E_TMP/$1.png" "$4")" = 0 ] && return 0
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

window_shot before 1280 960
[ "$(pixel "$E2E_TMP/before.png" 1120 660)" = 000000 ] || fail "no arrow where the pointer rests"

# Another window over part of the desktop's, then gone: what it covered comes back.
xlogo -geometry 500x400+300+250 -bg red >/dev/null 2>&1 &
LOGO_PID=$!
wait_until 10 xdotool search --onlyvisible --name '^xlogo$' || fail "xlogo did not show"
covered() { [ "$(pixel "$(screenshot covered)" 550 450)" = FF0000 ]; }
wait_until 5 covered || fail "xlogo does not cover the desktop's window"
kill "$LOGO_PID"
wait "$LOGO_PID" 2>/dev/null
settled uncovered 1280 960 "$E2E_TMP/before.png" ||
  fail "after xlogo went, $(differing "$E2E_TMP/uncovered.png" "$E2E_TMP/before.png") pixels differ from before"

# Resized: the same picture at the largest whole factor that fits, centred, the rest
# black. The whole screen: twice, 32 pixels down from the top.
# point_at LEFT TOP SCALE: the pointer onto raster (560, 330) of a picture whose
# corner stands LEFT, TOP into the window, so that the arrow stays where it was.
point_at() { xdotool mousemove $((OX + $1 + $3 * 560 + $3 / 2)) $((OY + $2 + $3 * 330 + $3 / 2)); }
xdotool windowsize "$TARN_WINDOW" 1280 1024 || fail "cannot resize the window"
point_at 0 32 2
convert "$E2E_TMP/before.png" -background black -gravity center -extent 1280x1024 "$E2E_TMP/want-large.png"
settled large 1280 1024 "$E2E_TMP/want-large.png" ||
  fail "at 1280 x 1024, $(differing "$E2E_TMP/large.png" "$E2E_TMP/want-large.png") pixels differ"
# Smaller than twice: once, each raster pixel one screen pixel.
xdotool windowsize "$TARN_WINDOW" 700 500 || fail "cannot resize the window"
point_at 30 10 1
convert "$E2E_TMP/before.png" -sample 50% -background black -gravity center -extent 700x500 \
  "$E2E_TMP/want-small.png"
settled small 700 500 "$E2E_TMP/want-small.png" ||
  fail "at 700 x 500, $(differing "$E2E_TMP/small.png" "$E2E_TMP/want-small.png") pixels differ"
# And back: as before, pixel for pixel.
xdotool windowsize "$TARN_WINDOW" 1280 960 || fail "cannot resize the window"
point_at 0 0 2
settled again 1280 960 "$E2E_TMP/before.png" ||
  fail "back at 1280 x 960, $(differing "$E2E_TMP/again.png" "$E2E_TMP/before.png") pixels differ"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
