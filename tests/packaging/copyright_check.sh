# Checks a machine-readable copyright file (Debian's copyright format 1.0)
# against a source tree: the Format line; every Files: pattern matches a file of
# the tree; every paragraph has the fields it must; every licence a Files
# paragraph names has its text, in the paragraph or in a License paragraph of its
# own, and every License paragraph is named. Prints one line for each problem and
# exits 1 when there is one.
#   bash copyright_check.sh COPYRIGHT TREE
set -u -f
standalone=()
copyright=${1:?copyright file}
tree=${2:?source tree}
problems=0
problem() { echo "$copyright: $*"; problems=$((problems + 1)); }

[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  problem "the first line is not the format 1.0 Format: line"

# The tree's files, relative to it: what git tracks, else what is there.
if git -C "$tree" rev-parse --show-toplevel >/dev/null 2>&1 &&
   [ "$(realpath "$(git -C "$tree" rev-parse --show-toplevel)")" = "$(realpath "$tree")" ]; then
  files=$(git -C "$tree" ls-files)
else
  files=$(cd "$tree" && find . -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi

# The paragraphs, one a line: "N<TAB>FIELD<TAB>VALUE" for each field's first
# line, "N<TAB>+<TAB>TEXT" for each continuation line.
parsed=$(awk '
  /^[ \t]*$/ { if (seen) { n++; seen = 0 } next }
  /^[ \t]/ { if (!seen) { print "bad\t" NR; next } print n "\t+\t" substr($0, 2); next }
  /^[A-Za-z][A-Za-z0-9-]*:/ {
    seen = 1; i = index($0, ":"); v = substr($0, i + 1); sub(/^[ \t]+/, "", v)
    print n "\t" substr($0, 1, i - 1) "\t" v; next }
  { print "bad\t" NR }
' "$copyright")
while IFS=$'\t' read -r what line; do
  problem "line $line is neither a field nor a field's next line"
done < <(grep -P '^bad\t' <<<"$parsed")

field() { awk -F'\t' -v n="$1" -v f="$2" '$1 == n && $2 == f { print $3 }' <<<"$parsed"; }
body_lines() {  # the continuation lines of paragraph N's field F
  awk -F'\t' -v n="$1" -v f="$2" '$1 == n && $2 != "+" { on = ($2 == f) } $1 == n && $2 == "+" && on { print $3 }' <<<"$parsed"
}
count=$(awk -F'\t' '$1 ~ /^[0-9]+$/ { if ($1 + 1 > m) m = $1 + 1 } END { print m + 0 }' <<<"$parsed")

declare -A named=() texts=()
for ((p = 1; p < count; p++)); do
  patterns=$(field "$p" Files)
  licence=$(field "$p" License)
  if [ -n "$patterns" ]; then
    [ -n "$(field "$p" Copyright)" ] || problem "the paragraph of Files: $patterns has no Copyright"
    [ -n "$licence" ] || problem "the paragraph of Files: $patterns has no License"
    for pattern in $patterns $(body_lines "$p" Files); do
      # The format's wildcards: * any characters, / too; ? one character.
      re=$(sed -e 's/[][\.^$+(){}|]/\\&/g' -e 's/\*/.*/g' -e 's/?/./g' <<<"$pattern")
      grep -qxE -- "$re" <<<"$files" || problem "Files: $pattern matches no file"
    done
    for name in $(sed 's/ or / /g; s/ and / /g; s/,//g' <<<"$licence"); do
      named[$name]=1
      [ -n "$(body_lines "$p" License)" ] && texts[$name]=1
    done
  elif [ -n "$licence" ]; then
    [ -z "${texts[$licence]:-}" ] || problem "License: $licence has two paragraphs"
    [ "$(body_lines "$p" License | wc -l)" -ge 3 ] || problem "License: $licence has no text"
    texts[$licence]=1
    standalone+=("$licence")
  else
    problem "paragraph $p has neither Files nor License"
  fi
done
for name in "${!named[@]}"; do
  [ -n "${texts[$name]:-}" ] || problem "License: $name is named but its text is not given"
done
for name in "${standalone[@]}"; do
  [ -n "${named[$name]:-}" ] || problem "License: $name is given but no Files paragraph names it"
done
[ "$problems" = 0 ]
