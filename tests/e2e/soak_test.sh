# The soak: the real desktop runs for TARN_SOAK_SECONDS (15 by default) while both
# windows are dragged about and both content files are rewritten many times, each
# time as a careful editor saves: a new file renamed over the old one. Throughout,
# the desktop keeps running, holds no more descriptors than after start-up (beyond
# the content file and the font a pass has open) and its resident memory grows by
# no more than 1 MB after the first 5 s; at the end it shows the latest text of
# both files, and it has created, changed or deleted no file in its data folder.
#   bash soak_test.sh TARN SOURCE_DIR
# TARN_SOAK_CHECK_RSS=0 leaves out the memory check (a sanitizer build holds on
# to freed memory on purpose).
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
SECONDS_TO_SOAK=${TARN_SOAK_SECONDS:-15}
CHECK_RSS=${TARN_SOAK_CHECK_RSS:-1}
RSS_GROWTH_KB=1024

RED=$(rgb 12)

# Every file of the data folder but the two content files, with size and time;
# folders by name only (renaming into a folder changes its time).
listing() {
  (cd "$E2E_DATA" &&
    find . -type f ! -path ./info.twc ! -path ./app2.twc -printf '%p %s %T@\n' &&
    find . -type d -printf '%p/\n') | sort
}

# save NAME TEXT COLOUR FONT: a content file written beside the data folder and
# renamed over the old one; the bytes are kept to compare at the end.
save() {
  printf 'Text\r\n"%s"\r\n4\r\n4\r\n%d\r\n%s\r\n' "$2" "$3" "$4" >"$E2E_TMP/$1.new"
  cp "$E2E_TMP/$1.new" "$E2E_TMP/$1.last"
  mv "$E2E_TMP/$1.new" "$E2E_DATA/$1"
}

# Rewrites both files until stopped, never in red: red is kept for the last text.
rewriter() {
  local n=0 fonts=(mssans fixed sansbold) colours=(1 9 0 13)
  while [ ! -e "$E2E_TMP/stop-rewriter" ]; do
    save info.twc "Pass $n of info.twc\$b bold\$b" "${colours[$((n % 4))]}" "${fonts[$((n % 3))]}"
    save app2.twc "app2 $n \$u$((n * 7919))\$u" "${colours[$(((n + 1) % 4))]}" "${fonts[$(((n + 2) % 3))]}"
    n=$((n + 1))
    sleep 0.02
  done
}

# The desktop's descriptors as "OTHERS DATA": DATA those open on a file of the
# data folder (a pass holds at most a content file and a font at once).
fd_counts() {
  local others=0 data=0 f target
  for f in /proc/"$TARN_PID"/fd/*; do
    target=$(readlink "$f" 2>/dev/null) || continue
    case "$target" in
      "$E2E_DATA"/*) data=$((data + 1)) ;;
      *) others=$((others + 1)) ;;
    esac
  done
  echo "$others $data"
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' /proc/"$TARN_PID"/status; }

# Samples the descriptors and the memory every 0.1 s into "$E2E_TMP/samples" as
# "SECONDS_SINCE_START OTHERS DATA RSS_KB" until the desktop ends or it is stopped.
sampler() {
  local start=$1 now
  while tarn_running && [ ! -e "$E2E_TMP/stop-sampler" ]; do
    now=$(date +%s.%N)
    echo "$(awk -v a="$now" -v b="$start" 'BEGIN { printf "%.2f", a - b }') $(fd_counts) $(rss_kb)"
    sleep 0.1
  done >>"$E2E_TMP/samples"
}

listing >"$E2E_TMP/listing.before"
start_xvfb
start_time=$(date +%s.%N)
start_tarn
wait_until 20 xdotool search --onlyvisible --name '^Tarn$' ||
  fail "no window titled Tarn within 20 s; tarn $(tarn_running && echo runs || echo ended)," \
    "its output: $(od -c "$TARN_OUT" | head -20)"
wait_for_window 1
sleep 1
tarn_running || fail "tarn ended at start-up: $(cat "$TARN_OUT")"
read -r fd_base _ <<<"$(fd_counts)"
sampler "$start_time" &
SAMPLER_PID=$!
rewriter &
REWRITER_PID=$!
# stop_job NAME PID: asks a helper loop to stop at its next round (a signal trap in
# a background loop is not reliable in bash), and ends it if it has not in 5 s.
stop_job() {
  touch "$E2E_TMP/stop-$1"
  wait_until 5 eval "! kill -0 $2" || kill -9 "$2" 2>/dev/null
  wait "$2" 2>/dev/null
}
stop_helpers() {
  stop_job sampler "$SAMPLER_PID"
  stop_job rewriter "$REWRITER_PID"
}
trap 'stop_helpers; e2e_cleanup' EXIT

move() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" || fail "cannot move the pointer"; sleep 0.03; }
# drag X Y DX DY: presses at (X, Y), moves in ten steps by (DX, DY), releases.
drag() {
  local step
  move "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    move $(($1 + $3 * step / 10)) $(($2 + $4 * step / 10))
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
  tarn_running || fail "tarn ended during a drag: $(cat "$TARN_OUT")"
}

# Window 1 (351 x 151) goes between (50, 50) and (50, 230); window 2 (201 x 151)
# first from its start-up place (100, 150) to (420, 60), then between (420, 60)
# and (420, 250). Each is grabbed 10 pixels into its title bar, never under the
# other window, and after the first round the two never overlap.
W1X=50 W1Y=50 W2X=100 W2Y=150
deadline=$(($(date +%s) + SECONDS_TO_SOAK))
drags=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  to=$((W1Y == 50 ? 230 : 50))
  drag $((W1X + 10)) $((W1Y + 5)) 0 $((to - W1Y))
  W1Y=$to
  if [ "$W2X" = 100 ]; then
    drag $((W2X + 10)) $((W2Y + 5)) $((420 - W2X)) $((60 - W2Y))
    W2X=420 W2Y=60
  else
    to=$((W2Y == 60 ? 250 : 60))
    drag $((W2X + 10)) $((W2Y + 5)) 0 $((to - W2Y))
    W2Y=$to
  fi
  drags=$((drags + 2))
done

stop_job rewriter "$REWRITER_PID"
rewrites=$(grep -o 'Pass [0-9]*' "$E2E_TMP/info.twc.last" | cut -d' ' -f2)
save info.twc 'Last of info.twc $c12XXXXXXXX' 0 mssans
save app2.twc 'Last of app2.twc $c12XXXXXXXX' 0 mssans

# red_in X1 Y1: true when the client face of the window at (X1, Y1) shows red
# within its first text line, from screenshots taken for at most 5 s.
red_in() {
  local tries=25 shot w=$((2 * 190)) h=$((2 * 24))
  while [ "$tries" -gt 0 ]; do
    shot=$(screenshot "last-$1-$2") || exit 1
    convert "$shot" -crop "${w}x${h}+$(sx $(($1 + 2)))+$(sy $(($2 + 20)))" +repage -unique-colors txt:- |
      grep -q "#$RED" && return 0
    tries=$((tries - 1))
    sleep 0.2
  done
  return 1
}
# Window 2, dragged last, is active and shows app2.twc's last text; a press on
# window 1's title bar makes it active, and it shows info.twc's.
red_in "$W2X" "$W2Y" || fail "window 2 does not show the last text of app2.twc"
move $((W1X + 10)) $((W1Y + 5))
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
red_in "$W1X" "$W1Y" || fail "window 1 does not show the last text of info.twc"
tarn_running || fail "tarn ended: $(cat "$TARN_OUT")"
stop_job sampler "$SAMPLER_PID"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
expected=$(printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n')
[ "$(cat "$TARN_OUT")" = "$expected" ] || fail "standard output: $(od -c "$TARN_OUT" | head)"

# Descriptors and memory over the whole run.
[ -s "$E2E_TMP/samples" ] || fail "no samples of the desktop's descriptors and memory"
awk -v base="$fd_base" '$2 > base || $3 > 2 {
      printf "at %s s: %d descriptors beside the data files (%d after start-up), %d on data files\n", $1, $2, base, $3
      bad = 1; exit }
    END { exit bad }' "$E2E_TMP/samples" >"$E2E_TMP/fd_report" || fail "descriptors grew: $(cat "$E2E_TMP/fd_report")"
if [ "$CHECK_RSS" = 1 ]; then
  awk -v limit="$RSS_GROWTH_KB" '$1 >= 5 && base == "" { base = $4 }
      base != "" && $4 - base > limit {
        printf "at %s s: VmRSS %d kB, %d kB more than at 5 s\n", $1, $4, $4 - base; bad = 1; exit }
      END { if (base == "") { print "no sample after 5 s"; bad = 1 } exit bad }' \
    "$E2E_TMP/samples" >"$E2E_TMP/rss_report" || fail "memory grew: $(cat "$E2E_TMP/rss_report")"
fi

# The data folder: the desktop wrote nothing; the content files hold what was last saved.
listing >"$E2E_TMP/listing.after"
diff "$E2E_TMP/listing.before" "$E2E_TMP/listing.after" >"$E2E_TMP/listing.diff" ||
  fail "the data folder changed: $(cat "$E2E_TMP/listing.diff")"
for f in info.twc app2.twc; do
  cmp -s "$E2E_DATA/$f" "$E2E_TMP/$f.last" || fail "$f is not what was last saved"
done
growth=$(awk '$1 >= 5 && base == "" { base = $4 } base != "" && $4 - base > max { max = $4 - base }
    END { print max + 0 }' "$E2E_TMP/samples")
echo "soak: ${SECONDS_TO_SOAK} s, $drags drags, each content file saved $((${rewrites:-0} + 2)) times;" \
  "$(wc -l <"$E2E_TMP/samples") samples: at most $fd_base descriptors beside the data files," \
  "memory up by at most $growth kB after 5 s"
