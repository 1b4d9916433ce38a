# What the host can do to a running desktop: a standard output whose reader has
# gone (tarn | head) does not end it, and an X server that goes away ends it
# through the fatal report with exit code 0, not through the X library's exit.
#   bash host_ends_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
start_xvfb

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
echo "PASS"
