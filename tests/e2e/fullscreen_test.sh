# Alt+Enter, with no window manager, under twm and under openbox: whatever size the
# window really takes, it shows the whole desktop at the largest whole factor that
# fits, centred on black, and once more after Alt+Enter back; each picture, scaled
# down, is the one tarn-shot draws for the same data folder.
#   bash fullscreen_test.sh TARN SOURCE_DIR    (E2E_WMS="twm": only those)
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

SHOT_TOOL="$(dirname "$E2E_TARN")/tarn-shot"
[ -x "$SHOT_TOOL" ] || fail "no tarn-shot beside $E2E_TARN (the tools are built with TARN_WITH_TOOLS)"
for tool in twm openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
(cd "$E2E_DATA" && "$SHOT_TOOL" "$E2E_TMP/want.png") || fail "tarn-shot failed"
E2E_WM_PID=""
end_wm() {
  if [ -n "$E2E_WM_PID" ]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  E2E_WM_PID=""
}
trap 'end_wm; e2e_cleanup' EXIT

# The pointer's corner of the picture is left out of every comparison: the desktop
# draws its pointer, tarn-shot does not.
POINTER_CORNER="rectangle 600,440 639,479"

# window_geometry: "WIDTH HEIGHT X Y" of the window as the X server has it, X and Y
# on the screen.
window_geometry() {
  xwininfo -id "$TARN_WINDOW" |
    awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print w, h, x, y}'
}

# picture_is_right: the window, taken whole, is black but for the desktop's picture
# at the largest whole factor that fits, centred, which scaled down is tarn-shot's.
picture_is_right() {
  local w h x y f bw bh bx by diff
  read -r w h x y <<<"$(window_geometry)"
  f=$((w / 640 < h / 480 ? w / 640 : h / 480))
  [ "$f" -ge 1 ] || return 1
  bw=$((640 * f)) bh=$((480 * f)) bx=$(((w - bw) / 2)) by=$(((h - bh) / 2))
  # The pointer onto raster pixel (630, 470), inside the corner left out.
  xdotool mousemove $((x + bx + 630 * f)) $((y + by + 470 * f)) || return 1
  xwd -silent -id "$TARN_WINDOW" >"$E2E_TMP/window.xwd" || return 1
  convert "xwd:$E2E_TMP/window.xwd" "$E2E_TMP/window.png" || return 1
  [ "$(identify -format '%w %h' "$E2E_TMP/window.png")" = "$w $h" ] || return 1
  convert "$E2E_TMP/window.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -scale "$((100 / f))%" \
    -fill black -draw "$POINTER_CORNER" "$E2E_TMP/box.png" || return 1
  convert "$E2E_TMP/want.png" -fill black -draw "$POINTER_CORNER" "$E2E_TMP/want-masked.png"
  diff=$(compare -metric AE "$E2E_TMP/box.png" "$E2E_TMP/want-masked.png" null: 2>&1)
  echo "picture: $diff pixels differ in a window of $w x $h" >"$E2E_TMP/why"
  [ "$diff" = 0 ] || return 1
  # The bars: nothing but black around the box.
  diff=$(convert "$E2E_TMP/window.png" -fill black -draw "rectangle $bx,$by $((bx + bw - 1)),$((by + bh - 1))" \
    -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:)
  echo "bars: $diff pixels not black in a window of $w x $h" >"$E2E_TMP/why"
  [ "$diff" = 0 ]
}

# settled: the window's size stays the same for a moment (the window manager and
# the desktop have answered the change).
settled() {
  local before
  before=$(window_geometry)
  sleep 0.3
  [ "$(window_geometry)" = "$before" ]
}

# toggle N: Alt+Enter, then F12, whose line on standard error shows that the key
# before it was handled; then the window is waited for until it settles.
toggle() {
  press alt+Return F12
  wait_until 10 eval "[ \$(grep -c '^tarn: F12: ' '$TARN_ERR') -ge $1 ]" || fail "F12 after Alt+Enter went unanswered"
  wait_until 10 settled || fail "the window's size did not settle"
}

for wm in ${E2E_WMS:-none twm openbox}; do
  start_xvfb 1600x1200
  case $wm in
    twm) twm >"$E2E_TMP/wm.log" 2>&1 & E2E_WM_PID=$! ;;
    openbox) openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 & E2E_WM_PID=$!
      wait_until 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$E2E_TMP/wm.log")" ;;
  esac
  mkdir -p "$HOME/Pictures"
  start_tarn
  wait_for_window 20
  wait_until 10 picture_is_right || fail "$wm: before Alt+Enter: $(cat "$E2E_TMP/why")"
  toggle 1
  wait_until 10 picture_is_right || fail "$wm: after Alt+Enter: $(cat "$E2E_TMP/why")"
  toggle 2
  wait_until 10 picture_is_right || fail "$wm: after Alt+Enter back: $(cat "$E2E_TMP/why")"
  press Escape
  wait_tarn_exit 20
  [ "$TARN_EXIT" = 0 ] || fail "$wm: exit code $TARN_EXIT after Esc"
  rm -rf "$HOME/Pictures"
  end_wm
  kill "$E2E_XVFB_PID" 2>/dev/null
  wait "$E2E_XVFB_PID" 2>/dev/null
  E2E_XVFB_PID=""
  TARN_WINDOW=""
done
