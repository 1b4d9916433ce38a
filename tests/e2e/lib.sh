# Shared helpers for Tarn's end-to-end tests, sourced by every tests/e2e/*_test.sh:
# a private X server, the desktop running in a scratch copy of data/, its window,
# keys, and screenshots with a pixel reader.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1" "$2"          # path of tarn, source tree
#   (add files to "$E2E_DATA" as the test needs)
#   start_xvfb; start_tarn; wait_for_window
#   press Escape; wait_tarn_exit
#
# On Wayland: start_xvfb; start_weston; start_tarn; wait_for_picture. The
# compositor shows its screen in a window on the X server, so the same X tools
# drive the pointer and the keys and take the screenshots.
#
# Every wait has a timeout; the X server, the desktop and the scratch folder go
# away when the test ends, however it ends.
set -u

E2E_TARN=""       # the tarn program
E2E_SOURCE=""     # the source tree
E2E_TMP=""        # scratch folder of this test
E2E_DATA=""       # the desktop's working directory: a copy of data/
E2E_XVFB_PID=""
E2E_WESTON_PID=""
E2E_SCALE=2       # screen pixels to a raster pixel, each way
E2E_WESTON_SCALE=1  # the compositor's output scale (start_weston)
E2E_PICTURE=""    # "X Y" on the screen of raster pixel (0, 0) when found from a
                  # screenshot (Wayland); empty: the window's corner (X)
TARN_PID=""
TARN_OUT=""       # the desktop's standard output
TARN_ERR=""
TARN_EXIT=""      # its exit code, once it has ended
TARN_WINDOW=""    # its window id

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$TARN_ERR" ] && [ -s "$TARN_ERR" ]; then
    echo "--- tarn's standard error:" >&2
    cat "$TARN_ERR" >&2
  fi
  exit 1
}

# skip WHY: the test cannot run here (a tool is missing); CTest counts exit 77 as
# skipped.
skip() {
  echo "SKIP: $*"
  exit 77
}

e2e_cleanup() {
  if [ -n "$TARN_PID" ] && kill -0 "$TARN_PID" 2>/dev/null; then
    kill "$TARN_PID" 2>/dev/null
    wait "$TARN_PID" 2>/dev/null
  fi
  if [ -n "$E2E_WESTON_PID" ]; then
    kill "$E2E_WESTON_PID" 2>/dev/null
    wait "$E2E_WESTON_PID" 2>/dev/null
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
}

# e2e_init TARN SOURCE: checks the tools, makes the scratch folder with a copy of
# the whole data/ folder, and arranges the clean-up.
e2e_init() {
  E2E_TARN=$(realpath "${1:?path of tarn}")
  E2E_SOURCE=$(realpath "${2:?source tree}")
  [ -x "$E2E_TARN" ] || fail "no program at $E2E_TARN"
  for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarn-e2e-XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM
  E2E_DATA="$E2E_TMP/data"
  cp -r "$E2E_SOURCE/data" "$E2E_DATA"
  # A home folder of the test's own, so that nothing a test does reaches the real
  # one (F12 writes a picture into the person's pictures folder).
  export HOME="$E2E_TMP/home"
  mkdir "$HOME"
  unset XDG_CONFIG_HOME XDG_DATA_HOME
  TARN_OUT="$E2E_TMP/stdout"
  TARN_ERR="$E2E_TMP/stderr"
}

# wait_until SECONDS COMMAND...: true as soon as the command succeeds, false when
# the time is up first.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# start_xvfb [WIDTHxHEIGHT]: an X server of our own, 1280 x 1024 unless told, on a
# display number it picks free itself; DISPLAY points at it once it answers, and SDL
# is told to use it.
start_xvfb() {
  local fd_file="$E2E_TMP/xvfb.display"
  : >"$fd_file"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$fd_file" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  wait_until 10 grep -q '^[0-9][0-9]*$' "$fd_file" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  DISPLAY=":$(head -n 1 "$fd_file")"
  export DISPLAY
  # Our X server, even inside a Wayland session.
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
  wait_until 10 xdotool getdisplaygeometry || fail "Xvfb on $DISPLAY does not answer"
}

# start_tarn [ARG...]: runs the desktop in "$E2E_DATA", output into TARN_OUT and
# TARN_ERR.
start_tarn() {
  (cd "$E2E_DATA" && exec "$E2E_TARN" "$@" >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
  TARN_PID=$!
}

tarn_running() { kill -0 "$TARN_PID" 2>/dev/null; }

# wait_tarn_exit [SECONDS]: waits for the desktop to end; TARN_EXIT gets its code.
wait_tarn_exit() {
  wait_until "${1:-20}" eval '! tarn_running' || fail "tarn did not end within ${1:-20} s"
  wait "$TARN_PID"
  TARN_EXIT=$?
}

# wait_for_window [SECONDS]: finds the desktop's window; TARN_WINDOW gets its id.
wait_for_window() {
  local seconds=${1:-20}
  if ! wait_until "$seconds" eval 'xdotool search --onlyvisible --name "^Tarn$" || ! tarn_running'; then
    fail "no window titled Tarn within $seconds s"
  fi
  # On a heavily loaded machine a fresh Xvfb now and then refuses a connection
  # (SDL: "x11 not available"); that says nothing about Tarn, so start it once more.
  if ! tarn_running && grep -q '^tarn: no display' "$TARN_ERR"; then
    wait "$TARN_PID"
    start_tarn
    wait_until "$seconds" xdotool search --onlyvisible --name '^Tarn$' ||
      fail "no window titled Tarn within $seconds s (second start)"
  fi
  xdotool search --onlyvisible --name '^Tarn$' >/dev/null || fail "tarn ended before its window showed"
  TARN_WINDOW=$(xdotool search --onlyvisible --name '^Tarn$' | head -n 1)
}

# start_desktop: an X server, the desktop on it, and its window found; on a
# 1280 x 1024 screen the window is 640 x 480 times 2.
start_desktop() {
  start_xvfb
  start_tarn
  wait_for_window 20
  [ "$(window_size)" = "1280 960" ] || fail "window is $(window_size), want 1280 960"
}

# window_size: "WIDTH HEIGHT" of the desktop's window.
window_size() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$TARN_WINDOW")"
  echo "$WIDTH $HEIGHT"
}

# window_origin: "X Y" of the window's top-left corner on the screen.
window_origin() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$TARN_WINDOW")"
  echo "$X $Y"
}

# picture_origin: "X Y" of raster pixel (0, 0) on the screen.
picture_origin() {
  if [ -n "$E2E_PICTURE" ]; then echo "$E2E_PICTURE"; else window_origin; fi
}

# sx X, sy Y: the screen pixel at the middle of raster pixel (X, Y), each raster
# pixel a block of E2E_SCALE x E2E_SCALE (2 x 2 in a window of 1280 x 960).
sx() { local x y; read -r x y <<<"$(picture_origin)"; echo $((x + E2E_SCALE * $1 + E2E_SCALE / 2)); }
sy() { local x y; read -r x y <<<"$(picture_origin)"; echo $((y + E2E_SCALE * $1 + E2E_SCALE / 2)); }

# press KEY...: types the keys (xdotool's names: Escape, Up, F1, a) into the window.
press() {
  # On Wayland the compositor gives the keys to the window it made active.
  if [ -n "$TARN_WINDOW" ]; then
    xdotool windowfocus "$TARN_WINDOW" || fail "cannot focus the window"
  fi
  local key
  for key in "$@"; do
    xdotool key "$key" || fail "cannot press $key"
  done
}

# screenshot NAME: the whole screen into "$E2E_TMP/NAME.png"; prints the path.
# Called as $(screenshot NAME), a failure ends only that subshell: add || exit 1.
screenshot() {
  local file="$E2E_TMP/$1"
  xwd -root -silent >"$file.xwd" || fail "xwd failed"
  convert "xwd:$file.xwd" "png:$file.png" || fail "cannot convert the screenshot"
  rm -f "$file.xwd"
  echo "$file.png"
}

# rgb INDEX: the colour of entry INDEX of the data folder's palette as RRGGBB.
rgb() {
  local line r g b
  line=$(tr -d '\r' <"$E2E_DATA/defpal.tcr" | sed -n "$(($1 + 1))p")
  IFS=, read -r r g b <<<"$line"
  printf '%02X%02X%02X' $(((r << 2) | (r >> 4))) $(((g << 2) | (g >> 4))) $(((b << 2) | (b >> 4)))
}

# pixel FILE X Y: the colour at (X, Y) of a picture as RRGGBB in upper-case hex.
pixel() {
  convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6
}

# rgb INDEX: the colour of palette entry INDEX of the data folder's palette (three
# values to a line) as the screen shows it, RRGGBB.
rgb() {
  local line r g b
  line=$(tr -d '\r' <"$E2E_DATA/defpal.tcr" | sed -n "$(($1 + 1))p")
  IFS=, read -r r g b <<<"$line"
  printf '%02X%02X%02X' $(((r << 2) | (r >> 4))) $(((g << 2) | (g >> 4))) $(((b << 2) | (b >> 4)))
}

# colours_in SHOT X1 Y1 X2 Y2: the colours found in a raster rectangle, one a line.
colours_in() {
  local w=$((E2E_SCALE * ($4 - $2 + 1))) h=$((E2E_SCALE * ($5 - $3 + 1))) x y
  read -r x y <<<"$(picture_origin)"
  convert "$1" -crop "${w}x${h}+$((x + E2E_SCALE * $2))+$((y + E2E_SCALE * $3))" +repage \
    -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}

# settled_shot NAME TEST...: screenshots into "$shot" until the test holds (5 s at
# most); false when it never did.
settled_shot() {
  local name=$1 tries=25
  shift
  while :; do
    shot=$(screenshot "$name") || exit 1
    "$@" && return 0
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

# start_weston: a Wayland compositor of our own inside the X server of start_xvfb:
# weston drawing with pixman (no GPU) in a window of 1280 x 1000 at the top of the
# screen (its output scaled by E2E_WESTON_SCALE: so many times as large), with a
# runtime folder of its own (a new one each time, so that a test can
# start another after ending one). Tarn is then told to use it, and only it.
start_weston() {
  command -v weston >/dev/null || skip "weston is not installed"
  local runtime
  runtime=$(mktemp -d "$E2E_TMP/runtime-XXXXXX") || fail "cannot make a runtime folder"
  # No panel, animations, screen lock or on-screen keyboard: a black screen that
  # shows a window at once.
  printf '%s\n' '[core]' 'idle-time=0' '[shell]' 'panel-position=none' \
    'background-color=0xff000000' 'animation=none' 'close-animation=none' \
    'startup-animation=none' 'focus-animation=none' 'locking=false' \
    '[input-method]' 'path=' >"$E2E_TMP/weston.ini"
  XDG_RUNTIME_DIR="$runtime" weston --config="$E2E_TMP/weston.ini" --backend=x11-backend.so \
    --use-pixman --socket=tarn-e2e --width=1280 --height=1000 --scale="$E2E_WESTON_SCALE" \
    >"$E2E_TMP/weston.log" 2>&1 &
  E2E_WESTON_PID=$!
  wait_until 10 test -S "$runtime/tarn-e2e" || fail "weston did not start: $(cat "$E2E_TMP/weston.log")"
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=tarn-e2e SDL_VIDEODRIVER=wayland
}

# find_picture SHOT: true when the desktop shows in the screenshot, at a whole
# scale; sets E2E_PICTURE and E2E_SCALE. It takes the box of the desktop's colour,
# which in the shipped picture reaches raster columns 0 and 639 and row 0.
find_picture() {
  local w h x y
  read -r w h x y <<<"$(convert "$1" -alpha off -fill black +opaque "#$(rgb 14)" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null | tr -d +)"
  [ -n "$w" ] && [ "$w" -ge 640 ] && [ $((w % 640)) = 0 ] || return 1
  E2E_SCALE=$((w / 640))
  E2E_PICTURE="$x $y"
}

# wait_for_picture [SECONDS]: screenshots until the desktop shows (the compositor
# places windows as it likes), then makes the compositor's pointer agree with the
# X pointer: weston's window counts the pointer's steps from where it entered, so
# the pointer leaves it below, to enter it afresh at the next move.
wait_for_picture() {
  local seconds=${1:-20} tries shot
  tries=$((seconds * 5))
  while :; do
    tarn_running || fail "tarn ended before its picture showed: $(cat "$TARN_OUT")"
    shot=$(screenshot picture) || exit 1
    find_picture "$shot" && break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "no picture of the desktop within $seconds s"
    sleep 0.2
  done
  xdotool mousemove $((640 * E2E_WESTON_SCALE)) $((1000 * E2E_WESTON_SCALE + 12)) ||
    fail "cannot move the pointer"
  sleep 0.1
}
