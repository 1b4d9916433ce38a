#!/usr/bin/env bash
# Runs Tarn's benchmarks from a Release build folder and prints one table: each
# figure beside its floor measured in the same run, their ratio and the goal.
#   bash bench/run.sh BUILD_DIR [SOURCE_DIR]
# BUILD_DIR holds tarn, tarn_bench, tarn_bench_sdl and tarn_floor_desktop
# (cmake -DCMAKE_BUILD_TYPE=Release -DTARN_WITH_BENCH=ON). The SDL figures run on
# an Xvfb of their own; the desktop figures come from /proc.
set -u
BENCH_BUILD=$(realpath "${1:?build folder}")
BENCH_SOURCE=$(realpath "${2:-$(dirname "$0")/..}")
source "$BENCH_SOURCE/tests/e2e/lib.sh"
e2e_init "$BENCH_BUILD/tarn" "$BENCH_SOURCE"
for program in tarn_bench tarn_bench_sdl tarn_floor_desktop; do
  [ -x "$BENCH_BUILD/$program" ] || fail "no $program in $BENCH_BUILD"
done

IDLE_SECONDS=${IDLE_SECONDS:-10}
DRAG_SECONDS=${DRAG_SECONDS:-10}
MOVES_PER_SECOND=60
HZ=$(getconf CLK_TCK)

# ---- Headless and SDL benchmarks: Google Benchmark's CSV, medians of repetitions ----

echo "Running the headless benchmarks..." >&2
(cd "$E2E_TMP" && "$BENCH_BUILD/tarn_bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2) \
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

# ---- The real desktop and the floor desktop under Xvfb ----

# cpu_ticks PID: user and system time of the whole process so far, in clock ticks.
cpu_ticks() {
  # Fields after the command name (which may hold spaces): utime is 14, stime 15.
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
now_ns() { date +%s%N; }
# share TICKS NANOSECONDS: CPU share of one core in per cent.
share() { awk -v t="$1" -v ns="$2" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }'; }

# measure_desktop PROGRAM TITLE PREFIX: runs PROGRAM in a copy of data/ on the X
# server, idle for IDLE_SECONDS, then drags from window 2's title bar with the
# pointer moving MOVES_PER_SECOND times a second for DRAG_SECONDS; sets
# PREFIX_IDLE, PREFIX_DRAG (per cent of one core) and PREFIX_HWM (KiB).
measure_desktop() {
  local program=$1 title=$2 prefix=$3
  E2E_TARN=$program start_tarn
  wait_until 20 xdotool search --onlyvisible --name "^$title\$" || fail "no window $title"
  local window
  window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local scale=$((WIDTH / 640))
  [ "$scale" -ge 1 ] || fail "window $title is only $WIDTH wide"
  # On the desktop, away from both windows, so that nothing moves while idle.
  xdotool mousemove $((X + scale * 560)) $((Y + scale * 100))
  sleep 2

  local t0 n0 t1 n1
  t0=$(cpu_ticks "$TARN_PID"); n0=$(now_ns)
  sleep "$IDLE_SECONDS"
  t1=$(cpu_ticks "$TARN_PID"); n1=$(now_ns)
  printf -v "${prefix}_IDLE" '%s' "$(share $((t1 - t0)) $((n1 - n0)))"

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
  t0=$(cpu_ticks "$TARN_PID"); n0=$(now_ns)
  # shellcheck disable=SC2086
  xdotool $path
  t1=$(cpu_ticks "$TARN_PID"); n1=$(now_ns)
  xdotool mouseup 1
  printf -v "${prefix}_DRAG" '%s' "$(share $((t1 - t0)) $((n1 - n0)))"
  printf -v "${prefix}_HWM" '%s' "$(awk '/^VmHWM:/ { print $2 }' "/proc/$TARN_PID/status")"
  sleep 0.3
  xdotool windowfocus "$window" key Escape
  wait_tarn_exit 20
}

echo "Measuring the desktop: idle ${IDLE_SECONDS} s, drag ${DRAG_SECONDS} s..." >&2
measure_desktop "$BENCH_BUILD/tarn" Tarn TARN
echo "Measuring the floor desktop..." >&2
# The floor draws with the renderer Tarn's backend chose, on the same framebuffer.
if [ "$RENDERER" = software ]; then
  SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    measure_desktop "$BENCH_BUILD/tarn_floor_desktop" "Tarn floor" FLOOR
else
  SDL_RENDER_DRIVER=$RENDERER measure_desktop "$BENCH_BUILD/tarn_floor_desktop" "Tarn floor" FLOOR
fi

# ---- The table ----

H=$E2E_TMP/headless.csv
P=$E2E_TMP/present.csv
PASS=$(median BM_MainLoopPass "$H" real_time)
PASS_FLOOR=$(median BM_MainLoopFloor "$H" real_time)
FILL=$(median BM_FillBoxRaster "$H" bytes_per_second)
MEMSET=$(median BM_MemsetRaster "$H" bytes_per_second)
DRAG=$(median BM_DragStep "$H" real_time)
DRAG_FLOOR=$(median BM_DragFloor "$H" real_time)
TEXT=$(median BM_DrawTextApp2 "$H" items_per_second)
TEXT_FLOOR=$(median BM_GlyphRowFloor "$H" items_per_second)
PRESENT=$(median BM_PresentFrame/480/iterations:60/manual_time "$P" real_time)
PRESENT_CPU=$(median BM_PresentFrame/480/iterations:60/manual_time "$P" cpu_us)
PRESENT_FLOOR=$(median BM_PresentFloor/iterations:60/manual_time "$P" real_time)
PRESENT_FLOOR_CPU=$(median BM_PresentFloor/iterations:60/manual_time "$P" cpu_us)

echo
echo "Tarn benchmarks: $(nproc) cores ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), build type Release,"
echo "SDL renderer \"$RENDERER\" on Xvfb $BENCH_SCREEN (window $BENCH_WINDOW)"
echo
awk -v pass="$PASS" -v passf="$PASS_FLOOR" -v fill="$FILL" -v memset="$MEMSET" \
    -v drag="$DRAG" -v dragf="$DRAG_FLOOR" -v text="$TEXT" -v textf="$TEXT_FLOOR" \
    -v present="$PRESENT" -v presentf="$PRESENT_FLOOR" \
    -v pcpu="$PRESENT_CPU" -v pcpuf="$PRESENT_FLOOR_CPU" \
    -v idle="$TARN_IDLE" -v idlef="$FLOOR_IDLE" -v dragcpu="$TARN_DRAG" -v dragcpuf="$FLOOR_DRAG" \
    -v hwm="$TARN_HWM" -v hwmf="$FLOOR_HWM" '
  function row(figure, value, floor, ratio, goal, met) {
    printf "| %-40s | %12s | %-36s | %7s | %-16s | %-4s |\n", figure, value, floor, ratio, goal, met
  }
  function yes(ok) { return ok ? "yes" : "NO" }
  BEGIN {
    row("Figure", "Tarn", "Floor (same run)", "Ratio", "Goal", "Met")
    printf "|%s|%s|%s|%s|%s|%s|\n", "------------------------------------------", "--------------",
      "--------------------------------------", "---------", "------------------", "------"
    row("Main loop pass, headless, data/", sprintf("%.1f us", pass / 1000),
        sprintf("%.1f us open+read+close 3 files", passf / 1000), sprintf("%.2f x", pass / passf),
        "<= 1.5 x floor", yes(pass / passf <= 1.5))
    row("FillBox of the whole raster", sprintf("%.1f GB/s", fill / 1e9),
        sprintf("%.1f GB/s memset", memset / 1e9), sprintf("%.2f x", fill / memset),
        ">= 0.5 x floor", yes(fill / memset >= 0.5))
    row("Drag step, 351 x 151 window", sprintf("%.2f us", drag / 1000),
        sprintf("%.2f us memset of its area", dragf / 1000), sprintf("%.2f x", drag / dragf),
        "<= 50 us", yes(drag <= 50000))
    row("DrawText of app2.twc, per glyph row", sprintf("%.1f ns", 1e9 / text),
        sprintf("%.1f ns 17 pixels from memory", 1e9 / textf), sprintf("%.2f x", textf / text),
        "-", "-")
    row("Present one frame, SDL2 on Xvfb", sprintf("%.2f ms", present),
        sprintf("%.2f ms SDL present, 1 row new", presentf), sprintf("%.2f x", present / presentf),
        "<= 2 ms", yes(present <= 2))
    row("  CPU of all threads per frame", sprintf("%.2f ms", pcpu / 1000),
        sprintf("%.2f ms", pcpuf / 1000), sprintf("%.2f x", pcpuf > 0 ? pcpu / pcpuf : 0), "-", "-")
    row("Desktop idle, CPU of one core", sprintf("%.2f %%", idle), sprintf("%.2f %% floor desktop", idlef),
        idlef > 0 ? sprintf("%.2f x", idle / idlef) : "-", "<= 1 %", yes(idle <= 1))
    row("Desktop drag at 60 moves/s, CPU", sprintf("%.2f %%", dragcpu),
        sprintf("%.2f %% floor desktop", dragcpuf), dragcpuf > 0 ? sprintf("%.2f x", dragcpu / dragcpuf) : "-",
        "<= 15 %", yes(dragcpu <= 15))
    row("Desktop peak resident memory", sprintf("%.1f MiB", hwm / 1024),
        sprintf("%.1f MiB floor desktop", hwmf / 1024), sprintf("%.2f x", hwm / hwmf), "-", "-")
  }'
