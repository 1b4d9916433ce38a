# The AppStream metadata as each set of public addresses makes it: the home page,
# the source browser and the bug tracker each when given, the two latter the home
# page when only it is given, none of them when none is; each file valid with
# every pedantic check (appstreamcli validate --pedantic --no-net says nothing),
# with Tarn's branding colours.
#   bash appstream_test.sh BUILD_DIR SOURCE_DIR
SOURCE=$(realpath "${2:?source tree}")
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli is not installed"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-appstream-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
id=io.github.tarn_desktop.tarn

# Settings | the <url> lines the file must hold, in order ("-": none).
n=0
while IFS='|' read -r settings want; do
  n=$((n + 1))
  read -r -a args <<<"$settings"
  cmake -S "$SOURCE" -B "$tmp/b$n" -DBUILD_TESTING=OFF -DTARN_WITH_SDL=OFF -DTARN_WITH_TOOLS=OFF \
    "${args[@]}" >"$tmp/configure.log" 2>&1 || fail "configuring with $settings failed: $(cat "$tmp/configure.log")"
  metainfo="$tmp/b$n/packaging/$id.metainfo.xml"
  grep -o '<url type="[a-z-]*">[^<]*</url>' "$metainfo" | tr '\n' ' ' | sed 's/ $//' >"$tmp/got"
  [ "$want" = - ] && want=""
  [ "$(cat "$tmp/got")" = "$want" ] || fail "with '$settings' the addresses are: $(cat "$tmp/got"), not: $want"
  appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/validate" 2>&1 ||
    fail "appstreamcli validate with '$settings': $(cat "$tmp/validate")"
  grep -qE '^[EWIP]: ' "$tmp/validate" && fail "appstreamcli validate --pedantic with '$settings': $(cat "$tmp/validate")"
  grep -qF '<color type="primary" scheme_preference="light">#008080</color>' "$metainfo" ||
    fail "no light branding colour with '$settings'"
  grep -qF '<color type="primary" scheme_preference="dark">' "$metainfo" || fail "no dark branding colour with '$settings'"
  rm -rf "$tmp/b$n"
done <<'CASES'
-DTARN_HOMEPAGE_URL=|-
-DTARN_HOMEPAGE_URL=https://tarn.example.org/|<url type="homepage">https://tarn.example.org/</url> <url type="vcs-browser">https://tarn.example.org/</url> <url type="bugtracker">https://tarn.example.org/</url>
-DTARN_HOMEPAGE_URL=https://tarn.example.org/ -DTARN_VCS_URL=https://git.example.org/tarn -DTARN_BUGTRACKER_URL=https://git.example.org/tarn/issues|<url type="homepage">https://tarn.example.org/</url> <url type="vcs-browser">https://git.example.org/tarn</url> <url type="bugtracker">https://git.example.org/tarn/issues</url>
-DTARN_BUGTRACKER_URL=https://git.example.org/tarn/issues?state=open&sort=new|<url type="bugtracker">https://git.example.org/tarn/issues?state=open&amp;sort=new</url>
CASES
