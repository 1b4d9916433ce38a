# The layers check on small trees of its own: what each kind of row lets a file
# include, and that a fault names the file, the line and the rule.
#   bash layers_rules_test.sh SOURCE_DIR
CHECK="$1/tests/layers_test.sh"
TMP=$(mktemp -d) || exit 1
trap 'rm -rf "$TMP"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

TABLE='## Which folder may include which
```
src/low:
src/high: src/low
src/host: src/low/seam.h src/host/state.h
src/host/state.h: src/high src/low
tools: src/high src/low
```
## Another section
```
src/low: src/high
```'

# case NAME FILE INCLUDE WANT: a tree with the table, the headers every case may
# name, and FILE including INCLUDE; WANT is "ok" or the fault line the check gives.
case_() {
  local name=$1 file=$2 include=$3 want=$4 tree="$TMP/$1"
  mkdir -p "$tree"/src/{low,high,host/sdl} "$tree"/tools "$tree"/tests/support
  printf '%s\n' "$TABLE" >"$tree/ARCHITECTURE.md"
  for h in src/low/a.h src/low/seam.h src/high/b.h src/host/state.h src/host/sdl/parts.h \
    tools/local.h tests/support/helper.h; do : >"$tree/$h"; done
  mkdir -p "$(dirname "$tree/$file")"
  printf '// %s\n#include <vector>\n  #  include "%s"\n' "$name" "$include" >>"$tree/$file"
  local out code
  out=$(bash "$CHECK" "$tree" 2>&1)
  code=$?
  if [ "$want" = ok ]; then
    [ $code = 0 ] || fail "$name: exit $code, want 0: $out"
  else
    [ $code = 1 ] || fail "$name: exit $code, want 1: $out"
    grep -qxF -- "$want" <<<"$out" || fail "$name: no line '$want' in: $out"
  fi
}

#     name               file                  include               want
case_ own-folder         src/low/a.cpp         low/a.h               ok
case_ downward           src/high/b.cpp        low/a.h               ok
case_ upward             src/low/a.cpp         high/b.h \
  "src/low/a.cpp:3: includes src/high/b.h, but src/low may include only: its own files"
case_ listed-file        src/host/sdl/x.cpp    low/seam.h            ok
case_ unlisted-sibling   src/host/sdl/x.cpp    low/a.h \
  "src/host/sdl/x.cpp:3: includes src/low/a.h, but src/host may include only: src/low/seam.h src/host/state.h"
case_ file-row-wins      src/host/state.h      high/b.h              ok
case_ subfolder-of-own   src/host/x.cpp        host/sdl/parts.h      ok
case_ beside-the-file    tools/t.cpp           local.h               ok
case_ tests-never        src/high/b.cpp        support/helper.h \
  "src/high/b.cpp:3: includes tests/support/helper.h, but src/high may include only: src/low"
case_ no-such-file       src/high/b.cpp        high/gone.h \
  "src/high/b.cpp:3: includes \"high/gone.h\", which is no file beside it, in src/, in tools/ or in tests/"
case_ no-row             src/other/c.cpp       low/a.h \
  "src/other/c.cpp:3: includes \"low/a.h\", but no row of ARCHITECTURE.md rules src/other/c.cpp"

# The table is read only from its own section: the later fence changes nothing.
mkdir -p "$TMP/none"
printf '## Which folder may include which\nno table yet\n' >"$TMP/none/ARCHITECTURE.md"
bash "$CHECK" "$TMP/none" >/dev/null 2>&1
[ $? = 2 ] || fail "a section without a table: want exit 2"
exit $status
