# The desktop sleeps between passes and wakes for what may change the picture: a
# content file saved by a rename shows with no input at all; ten keys typed at
# once are taken one a pass, the Esc at their end ending it; and while nothing
# happens it reads its files no more often than once a second.
#   bash idle_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
command -v strace >/dev/null || fail "strace is not installed"
start_desktop
RED=$(rgb 12)
# Away from both windows, and then left alone.
xdotool mousemove "$(sx 600)" "$(sy 100)"
sleep 1

# Idle: the opens of info.twc over 4 s, counted by strace.
strace -f -qq -e trace=openat -p "$TARN_PID" -o "$E2E_TMP/opens" &
STRACE_PID=$!
sleep 4
kill "$STRACE_PID"
wait "$STRACE_PID" 2>/dev/null
opens=$(grep -c '"info.twc"' "$E2E_TMP/opens")
[ "$opens" -le 6 ] || fail "an idle desktop opened info.twc $opens times in 4 s"
[ "$opens" -ge 2 ] || fail "an idle desktop opened info.twc only $opens times in 4 s: no safety look"

# A save by rename, and no input: window 2 shows the new text in red.
printf 'Text\r\n"$c12XXXXXXXX"\r\n4\r\n4\r\n0\r\nmssans\r\n' >"$E2E_TMP/app2.new"
mv "$E2E_TMP/app2.new" "$E2E_DATA/app2.twc"
shows_red() {
  convert "$(screenshot after-save)" -crop "200x30+$(sx 102)+$(sy 170)" +repage -unique-colors txt:- |
    grep -q "#$RED"
}
wait_until 5 shows_red || fail "the saved text does not show without input"

# Ten keys at once, Esc the last of them.
xdotool windowfocus "$TARN_WINDOW"
xdotool key a b c d Up F1 e f g Escape
wait_tarn_exit 5
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after the keys"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' | cmp -s - "$TARN_OUT" ||
  fail "standard output: $(od -c "$TARN_OUT" | head)"
echo "PASS: $opens opens of info.twc in 4 idle seconds"
