# packaging/copyright, which debian/copyright is too: machine-readable (Debian's
# copyright format 1.0), each Files: pattern matching a file of the tree, each
# licence named with its full text, word for word as the tree holds it. The
# checker itself is tried on broken copies, each of which it must refuse with
# the line that names the fault.
#   bash copyright_test.sh SOURCE_DIR
set -u
SOURCE=$(realpath "${1:?source tree}")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-copyright-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { bash "$SOURCE/tests/packaging/copyright_check.sh" "$@"; }
copyright="$SOURCE/packaging/copyright"

check "$copyright" "$SOURCE" >"$tmp/out" || fail "packaging/copyright: $(cat "$tmp/out")"
cmp -s "$copyright" "$SOURCE/debian/copyright" || fail "debian/copyright is not packaging/copyright"

# Each licence's full text, as the tree holds it (line breaks and the format's
# " ." empty lines aside).
words() { sed -e 's/^ \.$//' -e 's/^ //' "$@" | tr -s ' \n' '  ' | sed 's/^ *//; s/ *$//'; }
licence_text() {  # NAME: the text of the License: NAME paragraph
  awk -v n="$1" '$0 == "License: " n { on = 1; next } on && /^[^ ]/ { on = 0 } on' "$copyright" | words
}
while IFS='|' read -r name file from; do
  want=$(sed -n "/$from/,\$p" "$SOURCE/$file" | sed 's/^    //' | words)
  [ -n "$want" ] || fail "$file holds no \"$from\""
  got=$(licence_text "$name")
  [ "$got" = "$want" ] ||
    fail "License: $name is not the text of $file from \"$from\""
done <<'TEXTS'
Expat|LICENSE|^Permission is hereby granted
OFL-1.1|src/host/console_font.LICENSE|^SIL OPEN FONT LICENSE Version 1.1
Bitstream-Vera|data/fonts/README|Copyright (c) 2003 by Bitstream
TEXTS

# Broken copies: the sed that breaks it | the line the checker must give.
while IFS='|' read -r edit want; do
  sed -e "$edit" "$copyright" >"$tmp/broken"
  if check "$tmp/broken" "$SOURCE" >"$tmp/out"; then
    fail "the checker takes a copy edited with '$edit'"
  fi
  grep -qF -- "$want" "$tmp/out" || fail "after '$edit' the checker says: $(cat "$tmp/out"), not: $want"
done <<'CASES'
s#^Files: src/host/console_font_glyphs.cpp#Files: src/platform/console_font_glyphs.cpp#|Files: src/platform/console_font_glyphs.cpp matches no file
s#^Files: data/fonts/fixed.\*#Files: data/fonts/fixed.* data/fonts/*.ttf#|Files: data/fonts/*.ttf matches no file
s#^Files: data/fonts/fixed.\*#Files: data/fonts/fixe?#|Files: data/fonts/fixe? matches no file
1d|the first line is not the format 1.0 Format: line
s#^Format: .*#Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0#|the first line is not the format 1.0 Format: line
/^License: OFL-1.1$/,$s/^ /  /;/^License: OFL-1.1$/,$s/^  SIL/SIL/|is neither a field nor a field's next line
/^Files: src\/host/,/^$/s#^License: OFL-1.1$#License: OFL-1.0#|License: OFL-1.1 is given but no Files paragraph names it
s#^License: Bitstream-Vera$#License: Bitstream-Vera and GPL-2+#|License: GPL-2+ is named but its text is not given
/^Copyright: 2003 Bitstream/d|has no Copyright
/^Files: \*$/,/^$/!{/^License: Expat$/,/^$/d}|License: Expat is named but its text is not given
CASES

# A pattern with "?" and one below a folder match as the format says.
sed -e 's#^Files: data/fonts/fixed.\*#Files: data/fonts/fixed.?n? */fixed.sheet#' "$copyright" >"$tmp/wild"
check "$tmp/wild" "$SOURCE" >"$tmp/out" || fail "the checker refuses good wildcards: $(cat "$tmp/out")"
