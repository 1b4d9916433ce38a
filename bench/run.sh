#!/usr/bin/env bash
# Runs Tarn's benchmarks from a Release build folder and prints one table: each
# figure beside its floor measured in the same run, their ratio and the goal.
#   bash bench/run.sh BUILD_DIR [SOURCE_DIR]
# BUILD_DIR holds tarn, tarn_bench, tarn_bench_sdl, tarn_floor_desktop and
# tarn_latency_probe (cmake -DCMAKE_BUILD_TYPE=Release -DTARN_WITH_BENCH=ON). The
# SDL figures run on an Xvfb of their own; the desktop figures come from /proc and
# from the X server's pixels.
set -u
BENCH_BUILD=$(realpath "${1:?build folder}")
BENCH_SOURCE=$(realpath "${2:-$(dirname "$0")/..}")
source "$BENCH_SOURCE/tests/e2e/lib.sh"
e2e_init "$BENCH_BUILD/tarn" "$BENCH_SOURCE"
for program in tarn_bench tarn_bench_sdl tarn_floor_desktop tarn_latency_probe; do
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
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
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
# MOVES_PER_SECOND times a second for DRAG_SECONDS; adds the CPU time (the
# scheduler's count) and the time it took to PREFIX_DRAG_CPU and PREFIX_DRAG_TIME
# (nanoseconds) and sets PREFIX_HWM (KiB).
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
  local c0 n0 c1 n1
  c0=$(cpu_ns "$TARN_PID"); n0=$(now_ns)
  # shellcheck disable=SC2086
  xdotool $path
  c1=$(cpu_ns "$TARN_PID"); n1=$(now_ns)
  xdotool mouseup 1
  echo "  $prefix drag: $(ns_share $((c1 - c0)) $((n1 - n0))) % of a core" >&2
  local cpu_sum=${prefix}_DRAG_CPU time_sum=${prefix}_DRAG_TIME
  printf -v "$cpu_sum" '%s' $((${!cpu_sum:-0} + c1 - c0))
  printf -v "$time_sum" '%s' $((${!time_sum:-0} + n1 - n0))
  printf -v "${prefix}_HWM" '%s' "$(awk '/^VmHWM:/ { print $2 }' "/proc/$TARN_PID/status")"
  sleep 0.3
}

# The floors draw with the renderer Tarn's backend chose, on the same framebuffer.
floor_env() {
  if [ "$RENDERER" = software ]; then
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$@"
  else
    SDL_RENDER_DRIVER=$RENDERER "$@"
  fi
}

echo "Measuring the desktop: idle ${IDLE_SECONDS} s, ${LATENCY_SAMPLES} saves and pointer moves," \
  "drag ${DRAG_SECONDS} s ($DRAG_ROUNDS rounds in turn with the floor desktop)..." >&2
start_program Tarn "$BENCH_BUILD/tarn"
measure_idle TARN
measure_latency TARN
# A font saved into fonts/ after the folder was swapped for a copy of itself.
(cd "$E2E_DATA" && cp -r fonts fonts.new && mv fonts fonts.old && mv fonts.new fonts) ||
  fail "cannot swap fonts/"
sleep 1.5
measure_latency SWAPPED font
measure_drag TARN
stop_program
echo "Wake-ups after a font cut short and after a slow font save, ${AFTER_SECONDS} s each..." >&2
start_program Tarn "$BENCH_BUILD/tarn"
after_cut_font
after_slow_font_save
stop_program
echo "Measuring the floors: an SDL window that only waits, then the floor desktop..." >&2
floor_env start_program "Tarn floor" "$BENCH_BUILD/tarn_floor_desktop" --wait-only
measure_idle WAIT
measure_latency WAIT
stop_program
floor_env start_program "Tarn floor" "$BENCH_BUILD/tarn_floor_desktop"
measure_drag FLOOR
stop_program
# The drags again, in turn and in the other order each round (the desktop, the
# floor, the floor, the desktop, ...), so that a drift in the machine's speed over
# the run falls on both alike; the peak memory stays that of the first round.
for ((round = 2; round <= DRAG_ROUNDS; round++)); do
  echo "Drag round $round of $DRAG_ROUNDS, the desktop and the floor desktop..." >&2
  order="TARN FLOOR"
  [ $((round % 2)) = 0 ] && order="FLOOR TARN"
  for who in $order; do
    hwm_var=${who}_HWM hwm=${!hwm_var}
    if [ "$who" = TARN ]; then
      start_program Tarn "$BENCH_BUILD/tarn"
    else
      floor_env start_program "Tarn floor" "$BENCH_BUILD/tarn_floor_desktop"
    fi
    measure_drag "$who"
    printf -v "$hwm_var" '%s' "$hwm"
    stop_program
  done
done
TARN_DRAG=$(ns_share "$TARN_DRAG_CPU" "$TARN_DRAG_TIME")
FLOOR_DRAG=$(ns_share "$FLOOR_DRAG_CPU" "$FLOOR_DRAG_TIME")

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
PRESENT=$(median BM_PresentFrame/480/iterations:60/manual_time "$P" real_time)
PRESENT_CPU=$(median BM_PresentFrame/480/iterations:60/manual_time "$P" cpu_us)
PRESENT_FLOOR=$(median BM_PresentFloor/iterations:60/manual_time "$P" real_time)
PRESENT_FLOOR_CPU=$(median BM_PresentFloor/iterations:60/manual_time "$P" cpu_us)
read -r SAVE_MED SAVE_MAX <<<"$TARN_SAVE"
read -r SAVE_FLOOR_MED SAVE_FLOOR_MAX <<<"$WAIT_SAVE"
read -r POINTER_MED POINTER_MAX <<<"$TARN_POINTER"
read -r POINTER_FLOOR_MED POINTER_FLOOR_MAX <<<"$WAIT_POINTER"
read -r FONT_MED FONT_MAX <<<"$SWAPPED_FONT"

echo
echo "Tarn benchmarks: $(nproc) cores ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), build type Release,"
echo "SDL renderer \"$RENDERER\" on Xvfb $BENCH_SCREEN (window $BENCH_WINDOW), clock tick 1/$HZ s"
echo
awk -v pass="$PASS" -v passf="$PASS_FLOOR" -v passrows="$PASS_ROWS" -v fill="$FILL" -v memset="$MEMSET" \
    -v drag="$DRAG" -v dragf="$DRAG_FLOOR" -v text="$TEXT" -v textf="$TEXT_FLOOR" \
    -v present="$PRESENT" -v presentf="$PRESENT_FLOOR" \
    -v pcpu="$PRESENT_CPU" -v pcpuf="$PRESENT_FLOOR_CPU" \
    -v idle="$TARN_IDLE" -v idlef="$WAIT_IDLE" -v idlens="$TARN_IDLE_NS" -v idlensf="$WAIT_IDLE_NS" \
    -v wakes="$TARN_WAKES" -v wakesf="$WAIT_WAKES" -v seconds="$IDLE_SECONDS" -v samples="$LATENCY_SAMPLES" \
    -v savemed="$SAVE_MED" -v savemax="$SAVE_MAX" -v savemedf="$SAVE_FLOOR_MED" -v savemaxf="$SAVE_FLOOR_MAX" \
    -v ptrmed="$POINTER_MED" -v ptrmax="$POINTER_MAX" -v ptrmedf="$POINTER_FLOOR_MED" -v ptrmaxf="$POINTER_FLOOR_MAX" \
    -v fontmed="$FONT_MED" -v fontmax="$FONT_MAX" -v cutwakes="$CUT_WAKES" -v slowwakes="$SLOW_WAKES" \
    -v dragcpu="$TARN_DRAG" -v dragcpuf="$FLOOR_DRAG" \
    -v hwm="$TARN_HWM" -v hwmf="$FLOOR_HWM" '
  function row(figure, value, floor, ratio, goal, met) {
    printf "| %-40s | %12s | %-38s | %7s | %-16s | %-4s |\n", figure, value, floor, ratio, goal, met
  }
  function yes(ok) { return ok ? "yes" : "NO" }
  # A ratio, or "-" beside a floor of nothing.
  function times(a, b) { return b > 0 ? sprintf("%.2f x", a / b) : "-" }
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
    row("Desktop drag at 60 moves/s, CPU", sprintf("%.2f %%", dragcpu),
        sprintf("%.2f %% floor desktop", dragcpuf), times(dragcpu, dragcpuf),
        "<= 1.3 x floor", yes(dragcpuf > 0 && dragcpu / dragcpuf <= 1.3))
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
    row("Present one frame, SDL2 on Xvfb", sprintf("%.2f ms", present),
        sprintf("%.2f ms SDL present, 1 row new", presentf), times(present, presentf),
        "<= 2 ms", yes(present <= 2))
    row("  CPU of all threads per frame", sprintf("%.2f ms", pcpu / 1000),
        sprintf("%.2f ms", pcpuf / 1000), times(pcpu, pcpuf), "-", "-")
    row("Desktop peak resident memory", sprintf("%.1f MiB", hwm / 1024),
        sprintf("%.1f MiB floor desktop", hwmf / 1024), times(hwm, hwmf), "-", "-")
  }'
