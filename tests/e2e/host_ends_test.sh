# What the host can do to a running desktop: a standard output whose reader has
# gone (tarn | head) does not end it; a standard stream closed at the start
# (tarn 2>&-) takes nothing else's place, so a stop still ends it; an X server
# that goes away ends it through the fatal report with exit code 0, not through
# the X library's exit, and when that happens while a report stands, the report
# stays the only one.
#   bash host_ends_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
start_xvfb
cp "$E2E_DATA/app2.twc" "$E2E_TMP/app2.twc"
REPORT_LINE=' in module TARN040  at address [0-9A-F]\{4\}:[0-9A-F]\{4\}'$'\r''$'
# save_broken_app2: app2.twc saved with a y offset past 16 bits, left so.
save_broken_app2() { printf 'Text\r\n"x"\r\n4\r\n40000\r\n0\r\nfixed\r\n' >"$E2E_DATA/app2.twc"; }

# A pipe nobody reads: the reader ends before the banner is written.
mkfifo "$E2E_TMP/pipe"
(exec 3<"$E2E_TMP/pipe"; exec 3<&-) &
(cd "$E2E_DATA" && exec "$E2E_TARN" >"$E2E_TMP/pipe" 2>"$TARN_ERR" </dev/null) &
TARN_PID=$!
wait_for_window 20
sleep 0.3
tarn_running || fail "a closed standard output ended the desktop"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc with a closed standard output"

# A standard stream closed at the start: the next descriptor opened (the X
# connection) would take its number, and the report or the line on standard error
# would go into the X protocol's stream and leave the desktop waiting for ever.
# Each case: which stream is closed, where the report goes, where the line saying
# where the fault lies goes ("-" where nobody reads).
while read -r closed out err; do
  cp "$E2E_TMP/app2.twc" "$E2E_DATA/app2.twc"
  : >"$TARN_OUT"
  : >"$TARN_ERR"
  case $closed in
    0) (cd "$E2E_DATA" && exec "$E2E_TARN" <&- >"$TARN_OUT" 2>"$TARN_ERR") & ;;
    1) (cd "$E2E_DATA" && exec "$E2E_TARN" >&- 2>"$TARN_ERR" </dev/null) & ;;
    2) (cd "$E2E_DATA" && exec "$E2E_TARN" 2>&- >"$TARN_OUT" </dev/null) & ;;
  esac
  TARN_PID=$!
  wait_for_window 20
  save_broken_app2
  wait_until 5 eval '! tarn_running' || fail "descriptor $closed closed: tarn did not end after the broken save"
  wait_tarn_exit
  [ "$TARN_EXIT" = 0 ] || fail "descriptor $closed closed: exit code $TARN_EXIT after the broken save"
  if [ "$out" = stdout ]; then
    grep -aq "^Overflow$REPORT_LINE" "$TARN_OUT" ||
      fail "descriptor $closed closed: no report on standard output: $(od -c "$TARN_OUT" | tail -5)"
  fi
  if [ "$err" = stderr ]; then
    grep -q '^tarn: app2.twc:4:1: .*Overflow$' "$TARN_ERR" ||
      fail "descriptor $closed closed: standard error does not say where the fault lies"
  fi
done <<'CASES'
0 stdout stderr
1 - stderr
2 stdout -
CASES
cp "$E2E_TMP/app2.twc" "$E2E_DATA/app2.twc"

# The X server ends under the desktop.
start_tarn
wait_for_window 20
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT when the display went away"
grep -aq $'^Illegal function call in module TARN040  at address [0-9A-F]\\{4\\}:[0-9A-F]\\{4\\}\r$' "$TARN_OUT" ||
  fail "no report when the display went away: $(od -c "$TARN_OUT" | tail -5)"
grep -q '^tarn: lost the display' "$TARN_ERR" || fail "stderr does not say the display was lost"

# The X server ends while a report stands, in the half second the last picture
# stays: the program ends there, with the one report it was showing.
start_xvfb
start_tarn
wait_for_window 20
save_broken_app2
until grep -aq "^Overflow$REPORT_LINE" "$TARN_OUT"; do
  tarn_running || fail "tarn ended before its report could be seen"
done
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT when the display went away under a report"
grep -q '^tarn: lost the display' "$TARN_ERR" ||
  fail "the display went away after the desktop had ended: no loss to see"
[ "$(grep -ac "$REPORT_LINE" "$TARN_OUT")" = 1 ] ||
  fail "not one report when the display went away under a report: $(od -c "$TARN_OUT" | tail -8)"
echo "PASS"
