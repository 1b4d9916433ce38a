# cpack -G DEB: one package, named and versioned as the project, depending on the
# libraries its programs link (as dpkg-shlibdeps finds them), holding what an
# install holds below /usr; unpacked anywhere, its tarn finds its own data.
#   bash deb_test.sh BUILD_DIR SOURCE_DIR
BUILD=$(realpath "${1:?build folder}")
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
e2e_init "$BUILD/tarn" "$2"

(cd "$E2E_TMP" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$E2E_TMP/pkg") \
  >"$E2E_TMP/cpack.log" 2>&1 || fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
debs=("$E2E_TMP"/pkg/*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
version=$("$BUILD/tarn" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tarn_${version}_$arch.deb" ] || fail "the package is called $(basename "$deb")"

# The control fields.
dpkg-deb -I "$deb" >"$E2E_TMP/info" || fail "dpkg-deb -I cannot read the package"
field() { sed -n "s/^ $1: //p" "$E2E_TMP/info"; }
[ "$(field Package)" = tarn ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), want $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libsdl2 libpng libfreetype libc6; do
  [[ $depends =~ (^|, )$lib[-0-9.]*( \(|,|$) ]] || fail "Depends: $depends has no $lib"
done
# Only what the programs link: nothing for the tests or the tools' builds.
for not in libgtest libbenchmark -dev; do
  [[ $depends != *$not* ]] || fail "Depends: $depends names $not"
done

# The contents: what an install holds, below /usr, owned by root.
dpkg-deb -c "$deb" >"$E2E_TMP/contents" || fail "dpkg-deb -c cannot list the package"
awk '$1 !~ /^d/ { print $6 }' "$E2E_TMP/contents" | sed 's|^\./usr/||' | LC_ALL=C sort >"$E2E_TMP/got"
installed_files "$E2E_SOURCE" >"$E2E_TMP/want"
diff "$E2E_TMP/want" "$E2E_TMP/got" >"$E2E_TMP/files.diff" ||
  fail "the package holds other files than an install (< missing, > extra): $(cat "$E2E_TMP/files.diff")"
awk '{ print $2 }' "$E2E_TMP/contents" | grep -qvx 'root/root' &&
  fail "files in the package not owned by root: $(awk '$2 != "root/root"' "$E2E_TMP/contents" | head -n 3)"
grep -E '^-rwxr-xr-x .* \./usr/bin/tarn$' "$E2E_TMP/contents" >/dev/null || fail "usr/bin/tarn is not rwxr-xr-x"

# Unpacked into a folder of its own, the package's tarn finds the data beside it.
dpkg-deb -x "$deb" "$E2E_TMP/root" || fail "dpkg-deb -x failed"
[ "$("$E2E_TMP/root/usr/bin/tarn" --version)" = "tarn $version" ] || fail "the packaged tarn's --version"
check_init "$E2E_TMP/root/usr/bin/tarn" "$E2E_TMP/root/usr/share/tarn"
