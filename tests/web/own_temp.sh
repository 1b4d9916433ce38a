#!/bin/sh
# Runs one browser test with a temporary folder of its own (TMPDIR) and fails it
# when anything is left there afterwards: every test removes what it made, the
# browsers' profiles and files included.
#   own_temp.sh COMMAND [ARGS...]
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-run-XXXXXX") || exit 1
child=
# An interrupted run passes the signal on, and still checks and removes the folder.
stop() { [ -n "$child" ] && kill -"$1" "$child" 2>/dev/null; }
trap 'stop TERM' TERM
trap 'stop INT' INT
trap 'stop HUP' HUP
TMPDIR=$tmp "$@" &
child=$!
# wait returns early when a trapped signal comes; wait again for the test's own end.
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
left=$(cd "$tmp" && ls -A)
rm -rf "$tmp"
if [ -n "$left" ]; then
  echo "left in the temporary folder: $(echo "$left" | tr '\n' ' ')"
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] && status=1
fi
exit "$status"
