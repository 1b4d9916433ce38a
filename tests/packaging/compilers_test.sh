# Tarn built with each compiler a packager may use, warnings as errors: everything,
# the tests too, in a build folder of each compiler's own (PREFIX-gcc, PREFIX-clang14,
# PREFIX-clang16), kept for the next run to build on.
#   bash compilers_test.sh SOURCE_DIR PREFIX JOBS
set -u
SOURCE=$(realpath "${1:?source tree}")
PREFIX=$(realpath -m "${2:?prefix of the build folders, such as build}")
JOBS=${3:-2}
# name compiler
COMPILERS=(gcc g++-12 clang14 clang++-14 clang16 clang++-16)

for ((i = 0; i < ${#COMPILERS[@]}; i += 2)); do
  command -v "${COMPILERS[i + 1]}" >/dev/null ||
    { echo "SKIP: ${COMPILERS[i + 1]} is not installed"; exit 77; }
done
failed=""
for ((i = 0; i < ${#COMPILERS[@]}; i += 2)); do
  cxx=${COMPILERS[i + 1]} build="$PREFIX-${COMPILERS[i]}"
  echo "== $cxx in $build"
  mkdir -p "$build"
  if ! cmake -S "$SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS=-Werror >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    failed="$failed $cxx"
  elif ! cmake --build "$build" -j "$JOBS" >"$build/build.log" 2>&1; then
    # The compiler's own words: every warning and error, each with its place.
    grep -E -A3 'warning:|error:' "$build/build.log" >&2 || tail -n 40 "$build/build.log" >&2
    failed="$failed $cxx"
  fi
done
[ -z "$failed" ] || { echo "FAIL: with -Werror, no build with:$failed" >&2; exit 1; }
echo "Built with every compiler, warnings as errors."
