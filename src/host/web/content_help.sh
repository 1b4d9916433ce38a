#!/bin/sh
# The workshop's help for content files: the section CONTENT FILES of tarn(5), as
# groff sets it for a terminal, so that the page and the man page say the same.
#   sh content_help.sh docs/man/tarn.5.in OUT.txt
set -eu
in=${1:?tarn.5.in}
out=${2:?out}
command -v groff >/dev/null || { echo "content_help.sh: groff is needed (Debian: groff-base)" >&2; exit 1; }
# The header's dates and version are configure's; the section needs none of them.
sed -e 's/@[A-Z_]*@//g' -e '/^\.TH /a .ad l' "$in" |
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL=72n -rcR=1 -rHY=0 2>/dev/null |
  awk '/^CONTENT FILES$/ { on = 1 } /^FONTS$/ { on = 0 } on' |
  sed -e "s/[[:space:]]*$//" -e "s/^       //" > "$out.tmp"
[ -s "$out.tmp" ] || { echo "content_help.sh: no CONTENT FILES section in $in" >&2; rm -f "$out.tmp"; exit 1; }
mv "$out.tmp" "$out"
