#!/usr/bin/env bash
# Checks every #include "..." in src/ and tools/ against the table of which folder
# may include which, in ARCHITECTURE.md's "Which folder may include which": one
# line a fault (the file, the line, what it includes and the rule), exit 1 on any.
#   bash tests/layers_test.sh [ROOT]
# A row names a folder or a file; the longest row that is a file's path or a folder
# above it rules the file. A file may include what lies under its row's own folder
# and under any folder or file the row lists. An include is found beside the file,
# else under src/, else (for the tools, whose modules name each other from tools/)
# under tools/, else under tests/ (which no row lists).
set -u
ROOT=${1:-.}
cd "$ROOT" || exit 2
TABLE=ARCHITECTURE.md
SECTION="## Which folder may include which"

declare -A RULE
ROWS=()
in_section=0 in_fence=0
while IFS= read -r line; do
  if [[ $line == "## "* ]]; then
    [ "$line" = "$SECTION" ] && in_section=1 || in_section=0
    continue
  fi
  [ $in_section = 1 ] || continue
  if [[ $line == '```'* ]]; then
    [ $in_fence = 1 ] && break
    in_fence=1
    continue
  fi
  [ $in_fence = 1 ] || continue
  [[ $line =~ ^([^:[:space:]]+):(.*)$ ]] || continue
  key=${BASH_REMATCH[1]%/}
  RULE[$key]=$(echo ${BASH_REMATCH[2]})
  ROWS+=("$key")
done <"$TABLE"
if [ ${#ROWS[@]} = 0 ]; then
  echo "$TABLE: no table under \"$SECTION\"" >&2
  exit 2
fi

# under PATH PLACE: PATH is PLACE or lies below it.
under() { [ "$1" = "$2" ] || [[ $1 == "$2"/* ]]; }

# The row that rules FILE, or "" when none does.
row_of() {
  local best="" key
  for key in "${ROWS[@]}"; do
    if under "$1" "$key" && [ ${#key} -gt ${#best} ]; then best=$key; fi
  done
  echo "$best"
}

# FILE's include NAME as a path from ROOT, or "" when it is no file here.
resolve() {
  local dir=${1%/*} name=$2
  [ "$dir" = "$1" ] && dir=.
  if [ -f "$dir/$name" ]; then realpath -m --relative-to=. "$dir/$name"
  elif [ -f "src/$name" ]; then echo "src/$name"
  elif [[ $1 == tools/* && -f "tools/$name" ]]; then echo "tools/$name"
  elif [ -f "tests/$name" ]; then echo "tests/$name"
  fi
}

faults=0
while IFS= read -r file; do
  row=$(row_of "$file")
  while IFS=: read -r number text; do
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    name=${BASH_REMATCH[1]}
    target=$(resolve "$file" "$name")
    if [ -z "$row" ]; then
      echo "$file:$number: includes \"$name\", but no row of $TABLE rules $file"
      faults=$((faults + 1))
      continue
    fi
    if [ -z "$target" ]; then
      echo "$file:$number: includes \"$name\", which is no file beside it, in src/, in tools/ or in tests/"
      faults=$((faults + 1))
      continue
    fi
    allowed=0
    [ -d "$row" ] && under "$target" "$row" && allowed=1
    for place in ${RULE[$row]}; do under "$target" "${place%/}" && allowed=1; done
    if [ $allowed = 0 ]; then
      echo "$file:$number: includes $target, but $row may include only:" \
        "${RULE[$row]:-its own files}"
      faults=$((faults + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \
  -o -name '*.c' \) | LC_ALL=C sort)

[ $faults = 0 ] || { echo "$faults include(s) against the layers in $TABLE"; exit 1; }
