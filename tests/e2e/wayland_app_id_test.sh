# On Wayland the desktop's window gives the compositor the application's id, the
# name of its menu entry (ID.desktop), as its app id: that is how task bars and
# docks there find the entry's name and icon. The client's own protocol log
# (WAYLAND_DEBUG) shows what it asked for.
#   bash wayland_app_id_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
id=$(sed -n 's/^TARN_APP_ID:STRING=//p' "$(dirname "$E2E_TARN")/CMakeCache.txt")
[ -n "$id" ] || fail "no TARN_APP_ID beside $E2E_TARN"

start_xvfb
start_weston
export WAYLAND_DEBUG=client
start_tarn
wait_for_picture 20
got=$(grep -o 'set_app_id("[^"]*")' "$TARN_ERR" | sort -u)
[ "$got" = "set_app_id(\"$id\")" ] || fail "the window's app id: ${got:-none}, want $id"
