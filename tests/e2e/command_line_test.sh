# The desktop's command line, run as a person would type it: each option's exit
# code and what goes to standard output and standard error; --init into a new, an
# empty and a non-empty folder; and --data DIR starting the desktop on DIR from a
# folder without data.
#   bash command_line_test.sh TARN SOURCE_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

CWD="$E2E_TMP/cwd"
mkdir "$CWD"
: >"$CWD/afile"
mkdir "$CWD/empty" "$CWD/full" "$CWD/nodata"
printf 'mine\r\n' >"$CWD/full/info.twc"

# run_tarn ARGS...: tarn in "$CWD" with no display at all, so that a run that wrongly
# starts the desktop ends at once with its report instead of waiting; CODE, OUT, ERR.
run_tarn() {
  (cd "$CWD" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
    timeout 20 "$E2E_TARN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null)
  CODE=$?
  OUT=$(tr '\n' '~' <"$E2E_TMP/out")
  ERR=$(tr '\n' '~' <"$E2E_TMP/err")
}

# expect CODE OUT_REGEX ERR_REGEX ARGS...: the run's exit code and both streams (line
# breaks read as "~"); "" for a stream that must be empty.
expect() {
  local code=$1 out=$2 err=$3
  shift 3
  run_tarn "$@"
  local what="tarn $*"
  [ "$CODE" = "$code" ] || fail "$what: exit code $CODE, want $code (out: $OUT, err: $ERR)"
  if [ -z "$out" ]; then [ -z "$OUT" ] || fail "$what: standard output is not empty: $OUT"
  else [[ $OUT =~ $out ]] || fail "$what: standard output does not match $out: $OUT"; fi
  if [ -z "$err" ]; then [ -z "$ERR" ] || fail "$what: standard error is not empty: $ERR"
  else [[ $ERR =~ $err ]] || fail "$what: standard error does not match $err: $ERR"; fi
}

USAGE='usage: tarn \[--data DIR \| --shipped \| --own-or-shipped\] \[--fullscreen\] \[--scale N\|fill\]~'

#      code stdout                         stderr                                     arguments
expect 0    "^$USAGE"                      ""                                         --help
expect 0    "^$USAGE       tarn --init \[DIR\]~" ""                                    -h
expect 0    '^tarn [0-9]+\.[0-9]+\.[0-9]+~$' ""                                      --version
# A usage error says what was wrong, then where to read more, and starts nothing
# (no banner).
TRY="~Try 'tarn --help' for more information.~\$"
expect 2    ""                             "^tarn: unknown option '--bogus'$TRY"      --bogus
expect 2    ""                             "^tarn: unknown option '--bogus'$TRY"      --help --bogus
expect 2    ""                             '^tarn: unexpected argument "data"'        data
expect 2    ""                             '^tarn: --data needs a folder~'            --data
expect 2    ""                             '^tarn: --init needs a folder~'            --init=
expect 2    ""                             '^tarn: unexpected argument "--data"'      -- --data
expect 2    ""                             '^tarn: --scale needs N or fill~'          --scale
expect 2    ""                             'from 1 to 16, or fill, not "0"~'          --scale 0
expect 2    ""                             'from 1 to 16, or fill, not "17"~'         --scale 17
expect 2    ""                             'from 1 to 16, or fill, not "big"~'        --scale big
expect 2    ""                             'takes no value'                           --fullscreen=1
expect 2    ""                             'exclude each other'                       --data empty --shipped
expect 2    ""                             '--init DIR takes no other option'         --init x --scale 2
# A data folder that cannot be entered is named, with a way out when it is missing.
expect 1    ""                             '^tarn: nowhere: cannot enter the folder \(No such file or directory\); tarn --init nowhere makes one~$' \
                                                                                      --data nowhere
expect 1    ""                             '^tarn: afile: cannot enter the folder \(Not a directory\)~$' \
                                                                                      --data afile
[ ! -e "$CWD/x" ] || fail "a refused --init made its folder"

# --init into a new folder (and its parents) and into an empty one: a copy of the
# shipped data, each file listed, and the command that starts it.
expect 0    '^tarn: made a desktop of your own in new/desk, a copy of .*~  new/desk/defpal.tcr~.*~Start it with:~  .*tarn --data new/desk~' \
                                           ""                                         --init new/desk
diff -r "$E2E_SOURCE/data" "$CWD/new/desk" >"$E2E_TMP/diff" || fail "--init new/desk is not a copy of data/: $(cat "$E2E_TMP/diff")"
expect 0    '~  empty/fonts/mssans.fnt~'   ""                                         --init empty
diff -r "$E2E_SOURCE/data" "$CWD/empty" >"$E2E_TMP/diff" || fail "--init empty is not a copy of data/: $(cat "$E2E_TMP/diff")"
# A folder that is not empty, or a file, is refused and left as it was.
expect 1    ""                             '^tarn: full is not empty; .*nothing was changed~$' \
                                                                                      --init full
[ "$(ls -A "$CWD/full")" = info.twc ] && [ "$(cat "$CWD/full/info.twc")" = $'mine\r' ] ||
  fail "--init changed the folder it refused"
expect 1    ""                             '^tarn: afile is not a folder'             --init afile
[ -f "$CWD/afile" ] && [ ! -s "$CWD/afile" ] || fail "--init changed the file it refused"

# --data DIR from a folder that holds no data: the desktop runs on DIR. Its palette's
# desktop colour is changed there, so the picture shows which data it read.
sed -i '15s/.*/63,0,63\r/' "$E2E_DATA/defpal.tcr"
start_tarn() {
  (cd "$CWD/nodata" && exec "$E2E_TARN" --data ../../data >"$TARN_OUT" 2>"$TARN_ERR" </dev/null) &
  TARN_PID=$!
}
start_desktop
desk_is_magenta() { shot=$(screenshot desk) && [ "$(pixel "$shot" "$(sx 600)" "$(sy 100)")" = FF00FF ]; }
wait_until 5 desk_is_magenta || fail "the desktop does not show the palette of the --data folder"
press Escape
wait_tarn_exit 20
[ "$TARN_EXIT" = 0 ] || fail "exit code $TARN_EXIT after Esc"
printf 'Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n' >"$E2E_TMP/want"
cmp -s "$E2E_TMP/want" "$TARN_OUT" || fail "standard output with --data: $(od -c "$TARN_OUT")"
