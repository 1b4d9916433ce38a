# The desktop end to end: it starts under X in a window of its own, extended keys
# leave it running, Esc ends it with the right console text and exit code 0; and
# with no display to open it stops with the fatal report under the banner.
#   bash spine_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

# 640 x 480 times the largest whole factor that fits 1280 x 1024: twice.
start_desktop

# Extended keys begin with code 0 and must never pass for Esc.
press Up F1 F12 Delete Next KP_Home
sleep 0.5
tarn_running || fail "an extended key ended the desktop: $(od -c "$TARN_OUT")"

press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" ||
  fail "standard output after Esc is not banner, Loading... and Shutdown complete.: $(od -c "$TARN_OUT")"

# No display at all: no X, no Wayland, no video driver chosen.
(cd "$E2E_DATA" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
  timeout 20 "$E2E_TARN" >"$TARN_OUT" 2>"$TARN_ERR" </dev/null)
code=$?
[ "$code" = 0 ] || fail "exit code $code without a display"
# The bytes with CR and LF spelled out, against the banner and the report line.
flat=$(sed -z 's/\r/<CR>/g; s/\n/<LF>/g' "$TARN_OUT")
want='^Tarn 0\.4a BETA BETA<CR><LF>Loading\.\.\.<CR><LF><CR><LF>'
want+='Illegal function call in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}<CR><LF>$'
[[ $flat =~ $want ]] || fail "without a display the output is: $flat"
# Tarn's one line on standard error says so (the system's libraries may add theirs).
[ "$(grep -c '^tarn: ' "$TARN_ERR")" = 1 ] && grep -q '^tarn: no display: ' "$TARN_ERR" ||
  fail "without a display standard error does not say so in one line: $(cat "$TARN_ERR")"

# A fault in a data file: standard output holds the report as ever, standard error
# one line that says where the fault lies.
printf 'Text\r\n"hi"\r\n4\r\n99999\r\n0\r\nfixed\r\n' >"$E2E_DATA/app2.twc"
start_tarn
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after a fault in app2.twc"
flat=$(sed -z 's/\r/<CR>/g; s/\n/<LF>/g' "$TARN_OUT")
want='^Tarn 0\.4a BETA BETA<CR><LF>Loading\.\.\.<CR><LF><CR><LF>'
want+='Overflow in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}<CR><LF>$'
[[ $flat =~ $want ]] || fail "after a fault in app2.twc the output is: $flat"
printf 'tarn: app2.twc:4:1: reading the y offset: Overflow\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_ERR" || fail "after a fault in app2.twc standard error is: $(cat "$TARN_ERR")"
