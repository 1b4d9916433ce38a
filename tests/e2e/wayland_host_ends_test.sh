# A Wayland compositor that goes away under the desktop, killed or told to end,
# ends it through the fatal report with exit code 0, as a lost X server does; it
# does not leave the desktop spinning on the broken connection.
#   bash wayland_host_ends_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
start_xvfb

for signal in KILL TERM; do
  start_weston
  start_tarn
  wait_for_picture 20
  kill -s "$signal" "$E2E_WESTON_PID"
  wait "$E2E_WESTON_PID" 2>/dev/null
  E2E_WESTON_PID=""
  wait_tarn_exit 10
  [ "$TARN_EXIT" = 0 ] || fail "SIG$signal: exit code $TARN_EXIT when the compositor went away"
  grep -aq $'^Illegal function call in module TARN040  at address [0-9A-F]\\{4\\}:[0-9A-F]\\{4\\}\r$' "$TARN_OUT" ||
    fail "SIG$signal: no report when the compositor went away: $(od -c "$TARN_OUT" | tail -5)"
  grep -q '^tarn: lost the display: the connection to the Wayland compositor broke$' "$TARN_ERR" ||
    fail "SIG$signal: standard error does not say the compositor was lost"
done
echo "PASS"
