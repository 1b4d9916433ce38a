#!/bin/sh
# The workshop's script for the page: sh build.sh OUT.js (default dist/workshop.js).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/install.sh"
exec node "$here/build.mjs" "$@"
