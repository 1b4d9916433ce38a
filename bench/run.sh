#!/usr/bin/env bash
# Runs Tarn's benchmarks from a Release build folder and prints one table: each
# figure beside its floor measured in the same run, their ratio and the goal.
#   bash bench/run.sh BUILD_DIR [SOURCE_DIR]
# BUILD_DIR holds tarn, tarn_bench, tarn_bench_sdl, tarn_floor_desktop,
# tarn_latency_probe and tarn-check (cmake -DCMAKE_BUILD_TYPE=Release
# -DTARN_WITH_BENCH=ON). The SDL figures run on an Xvfb of their own, the drags
# on one of 1280 x 1024 and then on one of 3840 x 2160; the desktop figures come
# from /proc and from the X server's pixels.
set -u
BENCH_BUILD=$(realpath "${1:?build folder}")
BENCH_SOURCE=$(realpath "${2:-$(dirname "$0")/..}")
source "$BENCH_SOURCE/tests/e2e/lib.sh"
e2e_init "$BENCH_BUILD/tarn" "$BENCH_SOURCE"
for program in tarn_bench tarn_bench_sdl tarn_floor_desktop tarn_latency_probe tarn-check; do
  [ -x "$BENCH_BUILD/$program" ] || fail "no $program in $BENCH_BUILD"
done

IDLE_SECONDS=${IDLE_SECONDS:-20}
AFTER_SECONDS=${AFTER_SECONDS:-10}
LATENCY_SAMPLES=${LATENCY_SAMPLES:-12}
DRAG_ROUNDS=${DRAG_ROUNDS:-2}
DRAG_SECONDS=${DRAG_SECONDS:-10}
MOVES_PER_SECOND=60
HZ=$(getconf CLK_TCK)

# ---- Headless and SDL benchmarks: Google Benchmark's CSV, medians of repetitions ----

echo "Running the headless benchmarks..." >&2
# Repetitions of the figures and their floors run interleaved, so that a ratio
# holds even when the machine's load changes during the run.
(cd "$E2E_TMP" && "$BENCH_BUILD/tarn_bench" --benchmark_format=csv --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2) \
  >"$E2E_TMP/headless.csv" 2>"$E2E_TMP/headless.err" ||
  fail "tarn_bench failed: $(cat "$E2E_TMP/headless.err")"

start_xvfb
echo "Running the SDL present benchmark on Xvfb $DISPLAY..." >&2
"$BENCH_BUILD/tarn_bench_sdl" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true >"$E2E_TMP/present.csv" 2>"$E2E_TMP/present.err" ||
  fail "tarn_bench_sdl failed: $(cat "$E2E_TMP/present.err")"
RENDERER=$(sed -n 's/^renderer: //p' "$E2E_TMP/present.err")
BENCH_WINDOW=$(sed -n 's/^window: //p' "$E2E_TMP/present.err")
BENCH_SCREEN=$(xdotool getdisplaygeometry | tr ' ' x)

# median NAME FILE COLUMN: a column (real_time, items_per_second, bytes_per_second,
# cpu_us) of a benchmark's median row; fails on a missing row or an error.
median() {
  awk -F, -v want="\"$1_median\"" -v column="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
    $1 == want { if ($(col["error_occurred"]) == "true") exit 2; print $(col[column]); found = 1 }
    END { if (!found) exit 1 }' "$2" || fail "no result for $1 in $2"
}

# ---- The real desktop and the floor desktops under Xvfb ----

# cpu_ticks PID: user and system time of the whole process so far, in clock ticks.
cpu_ticks() {
  # Fields after the command name (which may hold spaces): utime is 14, stime 15.
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
# cpu_ns PID: time on a CPU of all its threads so far, in nanoseconds (the
# scheduler's own count, finer than the clock ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# wakeups PID: how often its threads have gone to sleep and been woken so far.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches:/ { s += $2 } END { printf "%d", s }'
}
now_ns() { date +%s%N; }
# share TICKS NANOSECONDS, ns_share CPU_NANOSECONDS NANOSECONDS: CPU share of one
# core in per cent.
share() { awk -v t="$1" -v ns="$2" -v hz="$HZ" 'BEGIN { printf "%.3f", 100 * (t / hz) / (ns / 1e9) }'; }
ns_share() { awk -v c="$1" -v ns="$2" 'BEGIN { printf "%.4f", 100 * c / ns }'; }

# start_program TITLE PROGRAM [ARG...]: runs it in the data folder, as start_tarn
# runs the desktop, and waits for its window; WINDOW_ID, ORIGIN_X, ORIGIN_Y and
# SCALE (screen pixels a raster pixel) tell where it is.
start_program() {
  local title=$1
  shift
  local try
  for try in 1 2; do
    (cd "$E2E_DATA" && exec "$@" >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
    TARN_PID=$!
    wait_until 20 eval 'xdotool search --onlyvisible --name "^$title\$" || ! tarn_running'
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && break
    # A fresh Xvfb now and then refuses a connection on a loaded machine; once more.
    tarn_running || [ "$try" = 2 ] || { wait "$TARN_PID"; continue; }
    fail "no window $title"
  done
  WINDOW_ID=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
  ORIGIN_X=$X ORIGIN_Y=$Y SCALE=$((WIDTH / 640))
  [ "$SCALE" -ge 1 ] || fail "window $title is only $WIDTH wide"
}

stop_program() {
  xdotool windowfocus "$WINDOW_ID" key Escape
  wait_tarn_exit 20
}

# measure_idle PREFIX: with the pointer resting on the desktop, away from both
# windows, CPU and wake-ups over IDLE_SECONDS; sets PREFIX_IDLE (per cent of one
# core from utime + stime), PREFIX_IDLE_NS (the same from the scheduler's count)
# and PREFIX_WAKES (a second).
measure_idle() {
  local prefix=$1
  xdotool mousemove $((ORIGIN_X + SCALE * 560)) $((ORIGIN_Y + SCALE * 100))
  sleep 2
  local t0 c0 w0 n0 t1 c1 w1 n1
  t0=$(cpu_ticks "$TARN_PID"); c0=$(cpu_ns "$TARN_PID"); w0=$(wakeups "$TARN_PID"); n0=$(now_ns)
  sleep "$IDLE_SECONDS"
  t1=$(cpu_ticks "$TARN_PID"); c1=$(cpu_ns "$TARN_PID"); w1=$(wakeups "$TARN_PID"); n1=$(now_ns)
  printf -v "${prefix}_IDLE" '%s' "$(share $((t1 - t0)) $((n1 - n0)))"
  printf -v "${prefix}_IDLE_NS" '%s' "$(ns_share $((c1 - c0)) $((n1 - n0)))"
  printf -v "${prefix}_WAKES" '%s' "$(awk -v w=$((w1 - w0)) -v n=$((n1 - n0)) 'BEGIN { printf "%.2f", w / (n / 1e9) }')"
}

# measure_latency PREFIX [PROBE...]: the latency probe, LATENCY_SAMPLES of each
# probe (saves and pointer moves unless named); sets PREFIX_SAVE, PREFIX_POINTER,
# PREFIX_FONT to "MEDIAN WORST" in milliseconds.
measure_latency() {
  local prefix=$1 out
  shift
  local probes=("$@")
  [ ${#probes[@]} -gt 0 ] || probes=(save pointer)
  out=$(cd "$E2E_DATA" && "$BENCH_BUILD/tarn_latency_probe" "$WINDOW_ID" "$LATENCY_SAMPLES" 200 "${probes[@]}") ||
    fail "the latency probe failed"
  local name
  for name in "${probes[@]}"; do
    printf -v "${prefix}_${name^^}" '%s' "$(awk -v name="$name" '$1 == name {
      n = NF - 1
      for (i = 2; i <= NF; i++) v[i - 1] = $i
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%.2f %.2f", median, v[n]; found = 1 }
      END { if (!found) exit 1 }' <<<"$out")" || fail "no $name figures from the probe: $out"
  done
}

# measure_wakes PREFIX: wake-ups a second over AFTER_SECONDS, the pointer left
# where it is; sets PREFIX_WAKES.
measure_wakes() {
  local w0 n0 w1 n1
  w0=$(wakeups "$TARN_PID"); n0=$(now_ns)
  sleep "$AFTER_SECONDS"
  w1=$(wakeups "$TARN_PID"); n1=$(now_ns)
  printf -v "${1}_WAKES" '%s' "$(awk -v w=$((w1 - w0)) -v n=$((n1 - n0)) 'BEGIN { printf "%.2f", w / (n / 1e9) }')"
}

# app2_names FONT: window 2's text in that font, renamed over app2.twc.
app2_names() {
  printf 'Text\r\n"Saved, and on screen"\r\n4\r\n3\r\n0\r\n%s\r\n' "$1" >"$E2E_TMP/app2.new"
  mv "$E2E_TMP/app2.new" "$E2E_DATA/app2.twc"
}

# after_cut_font: window 2's font cut to 100 bytes, window 2 named another font
# within 0.1 s, the font put back whole; then the wake-ups (CUT_WAKES). A failure
# of a file no longer read must not keep the desktop looking at it.
after_cut_font() {
  app2_names fixed
  sleep 0.5
  truncate -s 100 "$E2E_DATA/fonts/fixed.fnt"
  sleep 0.05
  app2_names mssans
  sleep 0.2
  cp "$BENCH_SOURCE/data/fonts/fixed.fnt" "$E2E_DATA/fonts/fixed.fnt"
  sleep 1
  measure_wakes CUT
}

# after_slow_font_save: window 2's font saved in 256-byte pieces 20 ms apart, and
# window 1's title bar clicked while its glyph records are not all there (the font
# fails to read), so that it is no longer read before it is whole; then the
# wake-ups (SLOW_WAKES).
after_slow_font_save() {
  app2_names fixed
  sleep 0.5
  local font=$E2E_DATA/fonts/fixed.fnt whole=$BENCH_SOURCE/data/fonts/fixed.fnt piece pieces
  pieces=$((($(stat -c %s "$whole") + 255) / 256))
  : >"$font"
  for ((piece = 0; piece < pieces; piece++)); do
    dd if="$whole" of="$font" bs=256 skip=$piece seek=$piece count=1 conv=notrunc status=none
    sleep 0.02
    # Window 1's title bar, at raster (200, 56), with 512 bytes of the font written.
    [ "$piece" = 1 ] &&
      xdotool mousemove $((ORIGIN_X + SCALE * 200)) $((ORIGIN_Y + SCALE * 56)) mousedown 1 sleep 0.05 mouseup 1
  done
  sleep 1
  measure_wakes SLOW
}

# measure_drag PREFIX: drags from window 2's title bar with the pointer moving
# MOVES_PER_SECOND times a second for DRAG_SECONDS; adds the CPU time of the program
# and of the X server (the scheduler's count) and the time it took to
# PREFIX_DRAG_CPU, PREFIX_DRAG_X and PREFIX_DRAG_TIME (nanoseconds) and sets
# PREFIX_HWM (KiB).
measure_drag() {
  local prefix=$1
  local X=$ORIGIN_X Y=$ORIGIN_Y scale=$SCALE
  # Window 2's title bar at raster (150, 158); the path stays inside the drag limits.
  local moves=$((DRAG_SECONDS * MOVES_PER_SECOND)) gap
  gap=$(awk -v m="$MOVES_PER_SECOND" 'BEGIN { printf "%.4f", 1 / m }')
  local path
  path=$(awk -v n="$moves" -v ox="$X" -v oy="$Y" -v s="$scale" -v gap="$gap" 'BEGIN {
    for (i = 1; i <= n; i++) {
      a = i % 120; tx = a < 60 ? a : 120 - a        # 0..60 and back, every 2 s
      b = i % 84;  ty = b < 42 ? b : 84 - b         # 0..42 and back
      printf "mousemove %d %d sleep %s ", ox + s * (150 + 4 * tx) + 1, oy + s * (158 + 3 * ty) + 1, gap
    } }')
  xdotool mousemove $((X + scale * 150 + 1)) $((Y + scale * 158 + 1)) sleep 0.3 mousedown 1 sleep 0.3
  local c0 x0 n0 c1 x1 n1
  c0=$(cpu_ns "$TARN_PID"); x0=$(cpu_ns "$E2E_XVFB_PID"); n0=$(now_ns)
  # shellcheck disable=SC2086
  xdotool $path
  c1=$(cpu_ns "$TARN_PID"); x1=$(cpu_ns "$E2E_XVFB_PID"); n1=$(now_ns)
  xdotool mouseup 1
  echo "  $prefix drag: $(ns_share $((c1 - c0)) $((n1 - n0))) % of a core," \
    "the X server $(ns_share $((x1 - x0)) $((n1 - n0))) %" >&2
  local cpu_sum=${prefix}_DRAG_CPU x_sum=${prefix}_DRAG_X time_sum=${prefix}_DRAG_TIME
  printf -v "$cpu_sum" '%s' $((${!cpu_sum:-0} + c1 - c0))
  printf -v "$x_sum" '%s' $((${!x_sum:-0} + x1 - x0))
  printf -v "$time_sum" '%s' $((${!time_sum:-0} + n1 - n0))
  printf -v "${prefix}_HWM" '%s' "$(awk '/^VmHWM:/ { print $2 }' "/proc/$TARN_PID/status")"
  sleep 0.3
}

# measure_moves PREFIX: the same moves as measure_drag with no window on the screen,
# for what the X server spends on the pointer's moves alone; adds its CPU time and
# the time it took to PREFIX_MOVES_X and PREFIX_MOVES_TIME.
measure_moves() {
  local prefix=$1 moves=$((DRAG_SECONDS * MOVES_PER_SECOND)) gap path x0 n0 x1 n1
  gap=$(awk -v m="$MOVES_PER_SECOND" 'BEGIN { printf "%.4f", 1 / m }')
  path=$(awk -v n="$moves" -v s="$SCALE" -v gap="$gap" 'BEGIN {
    for (i = 1; i <= n; i++) {
      a = i % 120; tx = a < 60 ? a : 120 - a; b = i % 84; ty = b < 42 ? b : 84 - b
      printf "mousemove %d %d sleep %s ", s * (150 + 4 * tx) + 1, s * (158 + 3 * ty) + 1, gap
    } }')
  x0=$(cpu_ns "$E2E_XVFB_PID"); n0=$(now_ns)
  # shellcheck disable=SC2086
  xdotool $path
  x1=$(cpu_ns "$E2E_XVFB_PID"); n1=$(now_ns)
  echo "  the X server for the moves alone: $(ns_share $((x1 - x0)) $((n1 - n0))) %" >&2
  local x_sum=${prefix}_MOVES_X time_sum=${prefix}_MOVES_TIME
  printf -v "$x_sum" '%s' $((${!x_sum:-0} + x1 - x0))
  printf -v "$time_sum" '%s' $((${!time_sum:-0} + n1 - n0))
}

# The floors draw with the renderer Tarn's backend chose, or on the window's own
# framebuffer with SDL's software renderer where Tarn draws into it itself.
floor_env() {
  if [ "$RENDERER" = software ] || [ "$RENDERER" = "window surface" ]; then
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$@"
  else
    SDL_RENDER_DRIVER=$RENDERER "$@"
  fi
}

# drag_rounds TARN_PREFIX FLOOR_PREFIX: DRAG_ROUNDS drags of the desktop and of the
# floor desktop in turn, in the other order each round (the desktop, the floor, the
# floor, the desktop, ...), so that a drift in the machine's speed over the run
# falls on both alike; the peak memory stays that of the first round.
drag_rounds() {
  local round order who hwm_var hwm
  for ((round = 1; round <= DRAG_ROUNDS; round++)); do
    echo "Drag round $round of $DRAG_ROUNDS on $(xdotool getdisplaygeometry | tr ' ' x)," \
      "the desktop and the floor desktop..." >&2
    order="$1 $2"
    [ $((round % 2)) = 0 ] && order="$2 $1"
    for who in $order; do
      hwm_var=${who}_HWM hwm=${!hwm_var:-}
      if [ "$who" = "$1" ]; then
        start_program Tarn "$BENCH_BUILD/tarn"
      else
        floor_env start_program "Tarn floor" "$BENCH_BUILD/tarn_floor_desktop"
      fi
      [ "$who" = "$1" ] && printf -v "${who}_WINDOW" '%sx%s' $((640 * SCALE)) $((480 * SCALE))
      measure_drag "$who"
      [ -n "$hwm" ] && printf -v "$hwm_var" '%s' "$hwm"
      stop_program
    done
    measure_moves "$1"
  done
}

echo "Measuring the desktop: idle ${IDLE_SECONDS} s, ${LATENCY_SAMPLES} saves and pointer moves..." >&2
start_program Tarn "$BENCH_BUILD/tarn"
measure_idle TARN
measure_latency TARN
# A font saved into fonts/ after the folder was swapped for a copy of itself.
(cd "$E2E_DATA" && cp -r fonts fonts.new && mv fonts fonts.old && mv fonts.new fonts) ||
  fail "cannot swap fonts/"
sleep 1.5
measure_latency SWAPPED font
stop_program
echo "Wake-ups after a font cut short and after a slow font save, ${AFTER_SECONDS} s each..." >&2
start_program Tarn "$BENCH_BUILD/tarn"
after_cut_font
after_slow_font_save
stop_program
echo "Measuring the floors: an SDL window that only waits..." >&2
floor_env start_program "Tarn floor" "$BENCH_BUILD/tarn_floor_desktop" --wait-only
measure_idle WAIT
measure_latency WAIT
stop_program
drag_rounds TARN FLOOR
# The same drags on a 3840 x 2160 screen, where the window is 2560 x 1920.
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
start_xvfb 3840x2160
BIG_SCREEN=$(xdotool getdisplaygeometry | tr ' ' x)
drag_rounds BIG FLOORBIG
DESK_TARN=$(ns_share "$TARN_DRAG_CPU" "$TARN_DRAG_TIME")
DESK_TARN_X=$(ns_share "$TARN_DRAG_X" "$TARN_DRAG_TIME")
DESK_FLOOR=$(ns_share "$FLOOR_DRAG_CPU" "$FLOOR_DRAG_TIME")
DESK_FLOOR_X=$(ns_share "$FLOOR_DRAG_X" "$FLOOR_DRAG_TIME")
DESK_BIG=$(ns_share "$BIG_DRAG_CPU" "$BIG_DRAG_TIME")
DESK_BIG_X=$(ns_share "$BIG_DRAG_X" "$BIG_DRAG_TIME")
DESK_FLOORBIG=$(ns_share "$FLOORBIG_DRAG_CPU" "$FLOORBIG_DRAG_TIME")
DESK_FLOORBIG_X=$(ns_share "$FLOORBIG_DRAG_X" "$FLOORBIG_DRAG_TIME")
DESK_MOVES_X=$(ns_share "$TARN_MOVES_X" "$TARN_MOVES_TIME")
DESK_BIG_MOVES_X=$(ns_share "$BIG_MOVES_X" "$BIG_MOVES_TIME")

# ---- tarn-check --mend-line-ends of a 100 MB file: peak resident memory ----

echo "Mending the line ends of a 100 MB file..." >&2
command -v /usr/bin/time >/dev/null || fail "no /usr/bin/time (Debian package time)"
yes 'a line as an editor saves it, ended by an LF alone' | head -c 100000000 >"$E2E_TMP/big.twc"
/usr/bin/time -f %M -o "$E2E_TMP/mend.kb" "$BENCH_BUILD/tarn-check" --quiet --mend-line-ends \
  "$E2E_TMP/big.twc" || fail "the mend of $E2E_TMP/big.twc failed"
# The floor: a program that streams the same file through a buffer.
/usr/bin/time -f %M -o "$E2E_TMP/cat.kb" cat "$E2E_TMP/big.twc" >/dev/null || fail "cat failed"
MEND_KB=$(tail -n 1 "$E2E_TMP/mend.kb")
MEND_FLOOR_KB=$(tail -n 1 "$E2E_TMP/cat.kb")
rm -f "$E2E_TMP/big.twc"

# ---- The table ----

H=$E2E_TMP/headless.csv
P=$E2E_TMP/present.csv
PASS=$(median BM_MainLoopPass "$H" real_time)
PASS_FLOOR=$(median BM_MainLoopFloor "$H" real_time)
PASS_ROWS=$(sed -n 's/^glyph_rows: //p' "$E2E_TMP/headless.err")
FILL=$(median BM_FillBoxRaster "$H" bytes_per_second)
MEMSET=$(median BM_MemsetRaster "$H" bytes_per_second)
DRAG=$(median BM_DragStep "$H" real_time)
DRAG_FLOOR=$(median BM_DragFloor "$H" real_time)
TEXT=$(median BM_DrawTextApp2 "$H" items_per_second)
TEXT_FLOOR=$(median BM_GlyphRowFloor "$H" items_per_second)
for case in Pixel Pointer DragStep Whole Floor; do
  printf -v "PRESENT_${case^^}" '%s' "$(median "BM_Present$case/iterations:60/manual_time" "$P" real_time)"
  printf -v "PRESENT_${case^^}_CPU" '%s' "$(median "BM_Present$case/iterations:60/manual_time" "$P" cpu_us)"
  printf -v "PRESENT_${case^^}_BYTES" '%s' "$(median "BM_Present$case/iterations:60/manual_time" "$P" bytes)"
done
read -r SAVE_MED SAVE_MAX <<<"$TARN_SAVE"
read -r SAVE_FLOOR_MED SAVE_FLOOR_MAX <<<"$WAIT_SAVE"
read -r POINTER_MED POINTER_MAX <<<"$TARN_POINTER"
read -r POINTER_FLOOR_MED POINTER_FLOOR_MAX <<<"$WAIT_POINTER"
read -r FONT_MED FONT_MAX <<<"$SWAPPED_FONT"

echo
echo "Tarn benchmarks: $(nproc) cores ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), build type Release,"
echo "SDL presenting through \"$RENDERER\" on Xvfb $BENCH_SCREEN (window $BENCH_WINDOW)" \
  "and $BIG_SCREEN (window $BIG_WINDOW), clock tick 1/$HZ s"
echo
awk -v pass="$PASS" -v passf="$PASS_FLOOR" -v passrows="$PASS_ROWS" -v fill="$FILL" -v memset="$MEMSET" \
    -v drag="$DRAG" -v dragf="$DRAG_FLOOR" -v text="$TEXT" -v textf="$TEXT_FLOOR" \
    -v ppixel="$PRESENT_PIXEL" -v ppointer="$PRESENT_POINTER" -v pdrag="$PRESENT_DRAGSTEP" \
    -v pwhole="$PRESENT_WHOLE" -v pfloor="$PRESENT_FLOOR" \
    -v bpixel="$PRESENT_PIXEL_BYTES" -v bpointer="$PRESENT_POINTER_BYTES" \
    -v bdrag="$PRESENT_DRAGSTEP_BYTES" -v bwhole="$PRESENT_WHOLE_BYTES" -v bfloor="$PRESENT_FLOOR_BYTES" \
    -v pcpu="$PRESENT_WHOLE_CPU" -v pcpuf="$PRESENT_FLOOR_CPU" \
    -v idle="$TARN_IDLE" -v idlef="$WAIT_IDLE" -v idlens="$TARN_IDLE_NS" -v idlensf="$WAIT_IDLE_NS" \
    -v wakes="$TARN_WAKES" -v wakesf="$WAIT_WAKES" -v seconds="$IDLE_SECONDS" -v samples="$LATENCY_SAMPLES" \
    -v savemed="$SAVE_MED" -v savemax="$SAVE_MAX" -v savemedf="$SAVE_FLOOR_MED" -v savemaxf="$SAVE_FLOOR_MAX" \
    -v ptrmed="$POINTER_MED" -v ptrmax="$POINTER_MAX" -v ptrmedf="$POINTER_FLOOR_MED" -v ptrmaxf="$POINTER_FLOOR_MAX" \
    -v fontmed="$FONT_MED" -v fontmax="$FONT_MAX" -v cutwakes="$CUT_WAKES" -v slowwakes="$SLOW_WAKES" \
    -v deskt="$DESK_TARN" -v deskx="$DESK_TARN_X" -v deskf="$DESK_FLOOR" -v deskfx="$DESK_FLOOR_X" \
    -v bigt="$DESK_BIG" -v bigx="$DESK_BIG_X" -v bigf="$DESK_FLOORBIG" -v bigfx="$DESK_FLOORBIG_X" \
    -v movesx="$DESK_MOVES_X" -v bigmovesx="$DESK_BIG_MOVES_X" \
    -v mend="$MEND_KB" -v mendf="$MEND_FLOOR_KB" \
    -v window="$BENCH_WINDOW" -v bigwindow="$BIG_WINDOW" \
    -v hwm="$TARN_HWM" -v hwmf="$FLOOR_HWM" '
  function row(figure, value, floor, ratio, goal, met) {
    printf "| %-40s | %12s | %-38s | %7s | %-16s | %-4s |\n", figure, value, floor, ratio, goal, met
  }
  function yes(ok) { return ok ? "yes" : "NO" }
  # A ratio, or "-" beside a floor of nothing.
  function times(a, b) { return b > 0 ? sprintf("%.2f x", a / b) : "-" }
  function bytes(n) { return n >= 1e6 ? sprintf("%.2f MB", n / 1e6) : n >= 1e3 ? sprintf("%.1f kB", n / 1e3) : sprintf("%d B", n) }
  # A drag: the desktop (t) and the X server (x) beside the floor (f, fx); m the X
  # server for the moves alone; limit, when not 0, a share of a core not to pass.
  function dragged(figure, t, x, f, fx, m, limit,   goal, ok) {
    goal = limit ? "<= 0.3 x, <= " limit " %" : "<= 0.3 x floor"
    ok = t + x <= 0.3 * (f + fx) && (!limit || t + x <= limit)
    row(figure ": Tarn", sprintf("%.2f %%", t), sprintf("%.2f %% floor desktop", f), times(t, f), "-", "-")
    row("  the X server", sprintf("%.2f %%", x), sprintf("%.2f %%", fx), times(x, fx), "-", "-")
    row("  Tarn + X server", sprintf("%.2f %%", t + x), sprintf("%.2f %%", f + fx), times(t + x, f + fx),
        goal, yes(ok))
    row("  the X server for the moves alone", sprintf("%.2f %%", m), "(no window on the screen)", "-", "-", "-")
    row("  Tarn + X server beyond the moves", sprintf("%.2f %%", t + x - m), sprintf("%.2f %%", f + fx - m),
        times(t + x - m, f + fx - m), "-", "-")
  }
  # A present beside that of the whole raster: its time, then its bytes.
  function present(figure, ms, b) {
    row(figure, sprintf("%.3f ms", ms), sprintf("%.2f ms whole raster", pwhole), sprintf("%.3f x", ms / pwhole),
        "<= 0.2 x", yes(ms <= 0.2 * pwhole))
    row("  bytes to the display", bytes(b), bytes(bwhole) " whole raster", sprintf("%.4f x", b / bwhole),
        "<= 0.05 x", yes(b <= 0.05 * bwhole))
  }
  BEGIN {
    frame = 1000 / 60
    row("Figure", "Tarn", "Floor (same run)", "Ratio", "Goal", "Met")
    printf "|%s|%s|%s|%s|%s|%s|\n", "------------------------------------------", "--------------",
      "----------------------------------------", "---------", "------------------", "------"
    # A pass of a fraction of a millisecond is charged a whole clock tick when one
    # falls in it: the scheduler count decides.
    row("Desktop idle " seconds " s, CPU (scheduler)", sprintf("%.4f %%", idlens),
        sprintf("%.4f %% SDL window that only waits", idlensf), times(idlens, idlensf),
        "<= 0.1 % of core", yes(idlens <= 0.1))
    row("  the same from utime+stime (ticks)", sprintf("%.3f %%", idle), sprintf("%.3f %%", idlef),
        times(idle, idlef), "-", "-")
    row("Desktop idle, wake-ups a second", sprintf("%.2f", wakes),
        sprintf("%.2f SDL window that only waits", wakesf), times(wakes, wakesf), "<= 2", yes(wakes <= 2))
    row("Save to screen, " samples " renames, median", sprintf("%.2f ms", savemed),
        sprintf("%.2f ms floor: notice, read, block", savemedf), times(savemed, savemedf), "-", "-")
    row("Save to screen, worst", sprintf("%.2f ms", savemax), sprintf("%.2f ms", savemaxf),
        times(savemax, savemaxf), "<= 16.7 ms", yes(savemax <= frame))
    row("Font save, fonts/ swapped, median", sprintf("%.2f ms", fontmed),
        sprintf("%.2f ms content save floor", savemedf), times(fontmed, savemedf), "-", "-")
    row("Font save, fonts/ swapped, worst", sprintf("%.2f ms", fontmax), sprintf("%.2f ms", savemaxf),
        times(fontmax, savemaxf), "<= 16.7 ms", yes(fontmax <= frame))
    row("Pointer to screen, " samples " warps, median", sprintf("%.2f ms", ptrmed),
        sprintf("%.2f ms floor: arrow on each move", ptrmedf), times(ptrmed, ptrmedf), "-", "-")
    row("Pointer to screen, worst", sprintf("%.2f ms", ptrmax), sprintf("%.2f ms", ptrmaxf),
        times(ptrmax, ptrmaxf), "<= 16.7 ms", yes(ptrmax <= frame))
    row("Wake-ups a second after a font cut short", sprintf("%.2f", cutwakes),
        sprintf("%.2f SDL window that only waits", wakesf), times(cutwakes, wakesf), "<= 2",
        yes(cutwakes <= 2))
    row("Wake-ups a second after a slow font save", sprintf("%.2f", slowwakes),
        sprintf("%.2f SDL window that only waits", wakesf), times(slowwakes, wakesf), "<= 2",
        yes(slowwakes <= 2))
    # The drags: the CPU of the desktop and of the X server while it presents, beside
    # the floor desktop presenting whole frames; the goal is on the two together.
    # Beneath, what the X server spends on the moves alone, with no window on the
    # screen, and the figures beyond it.
    dragged("Drag at 60 moves/s, " window, deskt, deskx, deskf, deskfx, movesx, 0)
    dragged("Drag at 60 moves/s, " bigwindow, bigt, bigx, bigf, bigfx, bigmovesx, 5)
    row("Main loop pass, headless, data/", sprintf("%.1f us", pass / 1000),
        sprintf("%.1f us 3 files + %d glyph rows", passf / 1000, passrows), times(pass, passf),
        "<= 1.5 x floor", yes(pass / passf <= 1.5))
    row("DrawText of app2.twc, per glyph row", sprintf("%.1f ns", 1e9 / text),
        sprintf("%.1f ns 17 pixels, plain loop", 1e9 / textf), times(textf, text), "-", "-")
    row("FillBox of the whole raster", sprintf("%.1f GB/s", fill / 1e9),
        sprintf("%.1f GB/s memset", memset / 1e9), sprintf("%.2f x", fill / memset),
        ">= 0.5 x floor", yes(fill / memset >= 0.5))
    row("Drag step, 351 x 151 window", sprintf("%.2f us", drag / 1000),
        sprintf("%.2f us memset of its area", dragf / 1000), times(drag, dragf),
        "<= 50 us", yes(drag <= 50000))
    # Presents against the area that changed: each case beside the present of the
    # whole raster in the same run, in time and in bytes handed to the display.
    present("Present: one pixel changed", ppixel, bpixel)
    present("Present: the pointer moved", ppointer, bpointer)
    present("Present: a drag step", pdrag, bdrag)
    row("Present: the whole raster, SDL2 on Xvfb", sprintf("%.2f ms", pwhole),
        sprintf("%.2f ms SDL present of a whole frame", pfloor), times(pwhole, pfloor),
        "<= 2 ms", yes(pwhole <= 2))
    row("  bytes to the display", bytes(bwhole), bytes(bfloor), times(bwhole, bfloor), "-", "-")
    row("  CPU of all threads per frame", sprintf("%.2f ms", pcpu / 1000),
        sprintf("%.2f ms", pcpuf / 1000), times(pcpu, pcpuf), "-", "-")
    row("Desktop peak resident memory", sprintf("%.1f MiB", hwm / 1024),
        sprintf("%.1f MiB floor desktop", hwmf / 1024), times(hwm, hwmf), "-", "-")
    row("Line-end mend of 100 MB, peak resident", sprintf("%.1f MiB", mend / 1024),
        sprintf("%.1f MiB cat of the file", mendf / 1024), times(mend, mendf), "<= 16 MiB",
        yes(mend <= 16 * 1024))
  }'
