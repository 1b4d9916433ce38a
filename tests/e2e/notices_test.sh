# Change notices follow the names the desktop reads by. With fonts/ swapped for a
# copy, or made a link to another folder, a font saved into it shows on the
# notice, well before the pass that comes once a second whatever happens; so does
# a content file that is a link into another folder, saved there.
#   bash notices_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

# save_app2 COLOUR FONT: window 2's text in that colour and font, renamed in.
save_app2() {
  printf 'Text\r\n"XXXXXXXX"\r\n4\r\n4\r\n%d\r\n%s\r\n' "$1" "$2" >"$E2E_TMP/app2.new"
  mv "$E2E_TMP/app2.new" "$E2E_DATA/app2.twc"
}
# Window 2 names a font that is not there yet: it draws nothing until one is saved.
save_app2 12 probe
cp "$E2E_SOURCE/data/fonts/fixed.fnt" "$E2E_TMP/probe.fnt"
start_desktop

read -r BOX_X BOX_Y <<<"$(sx 102) $(sy 170)"
PLACES=("$(sx 600) $(sy 100)" "$(sx 560) $(sy 320)")
POINTER_AT=0
# shows COLOUR: window 2's text shows in that colour (palette index) now.
shows() {
  xwd -root -silent | convert xwd:- -crop "200x30+$BOX_X+$BOX_Y" +repage -unique-colors txt:- |
    grep -q "#$(rgb "$1")"
}

# ms_to_show COLOUR COMMAND...: moves the pointer, which wakes a pass, and a moment
# later runs the command; MS gets the milliseconds from then to the start of the
# first look at the screen that finds window 2's text in the colour, 9999 when 3 s
# went by first. The next pass that comes whatever happens is a second after the
# pointer's, so a change shown within half a second was shown on its notice.
ms_to_show() {
  local colour=$1 t0 t
  shift
  POINTER_AT=$((1 - POINTER_AT))
  # shellcheck disable=SC2086
  xdotool mousemove ${PLACES[$POINTER_AT]}
  sleep 0.2
  t0=$(date +%s%N)
  "$@" || fail "cannot run $*"
  while :; do
    t=$(date +%s%N)
    shows "$colour" && { MS=$(((t - t0) / 1000000)); return; }
    [ $((t - t0)) -lt 3000000000 ] || { MS=9999; return; }
  done
}

# font_save COLOUR: window 2 in the colour with no font, then its font saved into
# fonts/ by a rename.
font_save() {
  [ -e "$E2E_DATA/fonts/probe.fnt" ] && { mv "$E2E_DATA/fonts/probe.fnt" "$E2E_TMP/probe.fnt" || exit 1; }
  save_app2 "$1" probe
  sleep 0.3
  ! shows "$1" || fail "colour $1 shows before its font is there"
  ms_to_show "$1" mv "$E2E_TMP/probe.fnt" "$E2E_DATA/fonts/probe.fnt"
}
# content_save COLOUR: app2.twc's text in the colour saved by a rename where the
# link app2.twc points.
content_save() {
  printf 'Text\r\n"XXXXXXXX"\r\n4\r\n4\r\n%d\r\nfixed\r\n' "$1" >"$E2E_TMP/elsewhere/app2.new"
  sleep 0.3
  ! shows "$1" || fail "colour $1 shows before it is saved"
  ms_to_show "$1" mv "$E2E_TMP/elsewhere/app2.new" "$E2E_TMP/elsewhere/app2.twc"
}

# soon WHAT SAVE: up to three saves, each in a colour of its own; fails unless one
# shows within half a second (a loaded machine may slow a look at the screen) or
# any does not show at all.
COLOURS=(10 9 13 11 12 10 9 13 11)
NEXT_COLOUR=0
soon() {
  local what=$1 save=$2 try all=""
  for try in 1 2 3; do
    "$save" "${COLOURS[$NEXT_COLOUR]}"
    NEXT_COLOUR=$((NEXT_COLOUR + 1))
    [ "$MS" != 9999 ] || fail "$what: the save did not show within 3 s"
    all="$all $MS"
    [ "$MS" -lt 500 ] && { echo "$what: shown after$all ms"; return; }
  done
  fail "$what: shown only after$all ms, on the once-a-second pass rather than on a notice"
}

xdotool mousemove ${PLACES[0]}
sleep 1
soon "a font saved into fonts/" font_save

# fonts/ swapped for a copy of itself.
(cd "$E2E_DATA" && cp -r fonts f.new && mv fonts f.old && mv f.new fonts) || fail "cannot swap fonts/"
sleep 1.5
soon "fonts/ swapped, a font saved into it" font_save

# fonts/ made a link to another folder.
cp -r "$E2E_DATA/fonts" "$E2E_TMP/other" || exit 1
(cd "$E2E_DATA" && mv fonts f.old2 && ln -s ../other fonts) || fail "cannot link fonts/"
sleep 1.5
soon "fonts/ a link to another folder, a font saved into it" font_save

# app2.twc made a link into another folder.
mkdir "$E2E_TMP/elsewhere" || exit 1
printf 'Text\r\n"XXXXXXXX"\r\n4\r\n4\r\n12\r\nfixed\r\n' >"$E2E_TMP/elsewhere/app2.twc"
ln -sfn ../elsewhere/app2.twc "$E2E_DATA/app2.twc" || fail "cannot link app2.twc"
wait_until 5 shows 12 || fail "app2.twc as a link does not show"
soon "app2.twc a link into another folder, saved there" content_save

press Escape
wait_tarn_exit 10
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT"
echo "PASS"
