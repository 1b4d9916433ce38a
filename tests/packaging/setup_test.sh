# make setup-run where there is no dpkg or apt-get (Fedora, say): with the tools
# and libraries there it goes on quietly; with one missing it names it and the
# packages to install on Debian and on Fedora, and stops, never running apt-get.
#   bash setup_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-setup-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# A PATH of what the Makefile's shell and the checks use, without dpkg or apt.
mkdir "$tmp/bin"
for tool in sh bash make cmake c++ pkg-config rsvg-convert grep sed id cat; do
  path=$(command -v "$tool") || { echo "SKIP: $tool is not installed"; exit 77; }
  ln -s "$path" "$tmp/bin/$tool"
done
pkg-config --exists sdl2 libpng freetype2 || { echo "SKIP: the SDL2, libpng or FreeType headers are not installed"; exit 77; }
setup() { env -i HOME="$tmp" PATH="$tmp/bin" make -s -C "$SOURCE" setup-run >"$tmp/out" 2>&1; }

setup || fail "make setup-run with everything there failed: $(cat "$tmp/out")"
[ ! -s "$tmp/out" ] || fail "make setup-run with everything there says: $(cat "$tmp/out")"

# What goes missing | what setup must name.
while IFS='|' read -r gone want; do
  rm "$tmp/bin/$gone"
  setup && fail "make setup-run without $gone went on"
  grep -qF -- "$want" "$tmp/out" || fail "without $gone setup does not name $want: $(cat "$tmp/out")"
  grep -qE '^  sudo apt-get install -y .*librsvg2-bin' "$tmp/out" || fail "no Debian packages: $(cat "$tmp/out")"
  grep -qE '^  sudo dnf install -y .*SDL2-devel.*librsvg2-tools' "$tmp/out" || fail "no Fedora packages: $(cat "$tmp/out")"
  grep -q 'apt-get: not found' "$tmp/out" && fail "setup ran apt-get: $(cat "$tmp/out")"
  ln -s "$(command -v "$gone")" "$tmp/bin/$gone"
done <<'CASES'
rsvg-convert|: rsvg-convert.
cmake|: cmake.
CASES
