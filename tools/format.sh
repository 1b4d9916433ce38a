#!/usr/bin/env bash
# Tarn's C++ in its house style (.clang-format): `format.sh` rewrites what differs,
# `format.sh --check` names each file that differs and fails. The files are those
# git tracks (every .cpp and .h under src, tools, tests and bench in a tree without
# git), less those .clang-format-ignore names: generated tables and text not ours.
# The style is fixed by clang-format 14, Debian 12's: another version lays some
# lines out otherwise, so the check skips (77) with one line rather than fail on it.
#   bash tools/format.sh [--check] [ROOT]
set -u
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
cd "${1:-$(dirname "$0")/..}" || exit 2

tool=$(command -v clang-format-14 || command -v clang-format) || {
  echo "SKIP: clang-format is not installed (Debian: apt-get install clang-format)"
  exit 77
}
major=$("$tool" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
if [ "$major" != 14 ]; then
  echo "SKIP: $tool is version $major; Tarn's layout is clang-format 14's"
  exit 77
fi

if [ -d .git ] && command -v git >/dev/null; then
  list=$(git ls-files -- '*.cpp' '*.h')
else
  list=$(find src tools tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
fi
ignored=$(grep -v '^#' .clang-format-ignore 2>/dev/null | grep -v '^$')
files=()
while IFS= read -r f; do
  [ -n "$f" ] || continue
  [ -n "$ignored" ] && printf '%s\n' "$ignored" | grep -qxF -- "$f" && continue
  files+=("$f")
done <<<"$list"

if [ "$check" = 0 ]; then
  "$tool" -i -- "${files[@]}"
  exit
fi
# One run over all files: clang-format names each line that differs as
# FILE:LINE:COL: error: ...
out=$("$tool" --dry-run -Werror -- "${files[@]}" 2>&1)
status=$?
bad=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "FAIL: not in Tarn's style (make format lays them out):"
  printf '  %s\n' $bad
  exit 1
fi
if [ "$status" != 0 ]; then
  printf 'FAIL: clang-format failed:\n%s\n' "$out"
  exit 1
fi
