# cpack -G DEB: one package, named and versioned as the project, depending on the
# libraries its programs link (as dpkg-shlibdeps finds them), holding what an
# install holds below /usr and the changelog made from NEWS; maintained by whoever
# git says when no setting names one, and not made at all without a maintainer;
# lintian -I --pedantic finds no error or warning, and docs/packaging.md names every
# other tag it gives; unpacked anywhere, its tarn finds its own data.
#   bash deb_test.sh BUILD_DIR SOURCE_DIR
BUILD=$(realpath "${1:?build folder}")
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
e2e_init "$BUILD/tarn" "$2"
for tool in lintian dpkg-parsechangelog dpkg-deb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
id=$(app_id "$BUILD")
read -r news_version news_date <<<"$(news_latest "$E2E_SOURCE")"

# No maintainer, no package: the setting and git both say nothing.
if make_package "$BUILD" DEB "$E2E_TMP/none"; then
  fail "cpack made a .deb without a maintainer"
fi
grep -q 'TARN_PACKAGE_MAINTAINER' "$E2E_TMP/none/cpack.log" ||
  fail "the refusal does not say what to set: $(cat "$E2E_TMP/none/cpack.log")"

make_package "$BUILD" DEB "$E2E_TMP/pkg" "${TEST_GIT_IDENTITY[@]}" ||
  fail "cpack failed: $(cat "$E2E_TMP/pkg/cpack.log")"
deb=$PACKAGE
version=$("$BUILD/tarn" --version | cut -d' ' -f2)
[ "$version" = "$news_version" ] || fail "NEWS begins with $news_version, tarn is $version"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tarn_${version}_$arch.deb" ] || fail "the package is called $(basename "$deb")"

# The control fields.
dpkg-deb -I "$deb" >"$E2E_TMP/info" || fail "dpkg-deb -I cannot read the package"
field() { sed -n "s/^ $1: //p" "$E2E_TMP/info"; }
[ "$(field Package)" = tarn ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), want $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "$TEST_MAINTAINER" ] || fail "Maintainer: $(field Maintainer), want git's"
[ -n "$(field Description)" ] || fail "no Description"
# The description: a synopsis, then lines a terminal shows whole.
dpkg-deb -f "$deb" Description | awk 'NR > 1 && length > 80 { exit 1 }' ||
  fail "the description has lines over 80 characters: $(dpkg-deb -f "$deb" Description)"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 4 ] || fail "the description is not wrapped"
depends=$(field Depends)
for lib in libsdl2 libpng libfreetype libc6; do
  [[ $depends =~ (^|, )$lib[-0-9.]*( \(|,|$) ]] || fail "Depends: $depends has no $lib"
done
# Only what the programs link: nothing for the tests or the tools' builds.
for not in libgtest libbenchmark -dev; do
  [[ $depends != *$not* ]] || fail "Depends: $depends names $not"
done

# The contents: what an install holds and the changelog, below /usr, owned by root.
dpkg-deb -c "$deb" >"$E2E_TMP/contents" || fail "dpkg-deb -c cannot list the package"
awk '$1 !~ /^d/ { print $6 }' "$E2E_TMP/contents" | sed 's|^\./usr/||' | LC_ALL=C sort >"$E2E_TMP/got"
packaged_files "$E2E_SOURCE" "$id" >"$E2E_TMP/want"
diff "$E2E_TMP/want" "$E2E_TMP/got" >"$E2E_TMP/files.diff" ||
  fail "the package holds other files than it should (< missing, > extra): $(cat "$E2E_TMP/files.diff")"
awk '{ print $2 }' "$E2E_TMP/contents" | grep -qvx 'root/root' &&
  fail "files in the package not owned by root: $(awk '$2 != "root/root"' "$E2E_TMP/contents" | head -n 3)"
grep -E '^-rwxr-xr-x .* \./usr/bin/tarn$' "$E2E_TMP/contents" >/dev/null || fail "usr/bin/tarn is not rwxr-xr-x"

# The changelog is NEWS: its newest entry the version, dated as NEWS dates it,
# signed by the maintainer, and as many entries as NEWS has.
dpkg-deb -x "$deb" "$E2E_TMP/root" || fail "dpkg-deb -x failed"
changelog="$E2E_TMP/root/usr/share/doc/tarn/changelog.gz"
gzip -dc "$changelog" >"$E2E_TMP/changelog" || fail "changelog.gz is no gzip file"
dpkg-parsechangelog -l "$E2E_TMP/changelog" >"$E2E_TMP/parsed" 2>"$E2E_TMP/parse.err" ||
  fail "dpkg-parsechangelog: $(cat "$E2E_TMP/parse.err")"
[ ! -s "$E2E_TMP/parse.err" ] || fail "dpkg-parsechangelog warns: $(cat "$E2E_TMP/parse.err")"
parsed() { sed -n "s/^$1: //p" "$E2E_TMP/parsed"; }
[ "$(parsed Source)" = tarn ] && [ "$(parsed Version)" = "$version" ] ||
  fail "the changelog's newest entry: $(head -n 1 "$E2E_TMP/changelog")"
[ "$(parsed Maintainer)" = "$TEST_MAINTAINER" ] || fail "the changelog is signed by $(parsed Maintainer)"
[ "$(date -u -d "$(parsed Date)" +%F)" = "$news_date" ] || fail "the changelog's date $(parsed Date), NEWS's $news_date"
[ "$(grep -c '^tarn (' "$E2E_TMP/changelog")" = "$(grep -c '^Tarn [0-9.]* (' "$E2E_SOURCE/NEWS")" ] ||
  fail "the changelog and NEWS have different numbers of entries"
grep -qF "$(sed -n '/^\* /{s/^\* //p;q}' "$E2E_SOURCE/NEWS")" "$E2E_TMP/changelog" ||
  fail "the changelog does not hold NEWS's first item"

# lintian: no error, no warning; every tag it still gives is named in
# docs/packaging.md's "The packages" with why it stays. Only a build as it ships is judged: the
# sanitizer build leaves out the hardening flags on purpose.
if grep -qx 'TARN_HARDENING:BOOL=OFF' "$BUILD/CMakeCache.txt"; then
  echo "NOTE: $BUILD is built without the hardening flags; lintian left out"
else
  run_lintian "$E2E_TMP" "$deb" || fail "lintian finds errors or warnings: $(cat "$E2E_TMP/lintian")"
  sed -n '/^## The packages/,/^## /p' "$E2E_SOURCE/docs/packaging.md" >"$E2E_TMP/installing"
  for tag in $(sed -n 's/^[A-Z]: tarn: \([a-z0-9-]*\).*/\1/p' "$E2E_TMP/lintian" | sort -u); do
    grep -qF "\`$tag\`" "$E2E_TMP/installing" || fail "docs/packaging.md's The packages does not name lintian's $tag"
  done
fi

# Unpacked into a folder of its own, the package's tarn finds the data beside it.
[ "$("$E2E_TMP/root/usr/bin/tarn" --version)" = "tarn $version" ] || fail "the packaged tarn's --version"
check_init "$E2E_TMP/root/usr/bin/tarn" "$E2E_TMP/root/usr/share/tarn"

# The setting names the maintainer when given, whatever git says.
(cd "$E2E_TMP" && env "${TEST_GIT_IDENTITY[@]}" cpack --config "$BUILD/CPackConfig.cmake" -G DEB \
  -B "$E2E_TMP/set" -D "CPACK_TARN_MAINTAINER=Bo Builder <bo@tarn.test>") >"$E2E_TMP/set.log" 2>&1 ||
  fail "cpack with a maintainer set failed: $(cat "$E2E_TMP/set.log")"
[ "$(dpkg-deb -f "$E2E_TMP"/set/*.deb Maintainer)" = "Bo Builder <bo@tarn.test>" ] ||
  fail "the setting's maintainer is not the package's"
