#!/bin/sh
# A script of the page made small for the site (esbuild, one of the workshop's
# packages): names inside it shortened, spaces and comments left out, what it
# does the same. IN and OUT may be the same file. With --bundle, IN is an ES module
# and the modules it imports go inside it: still a module, one with no imports.
#   sh minify.sh [--bundle] IN.js OUT.js
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bundle=
if [ "$1" = --bundle ]; then bundle="--bundle --format=esm"; shift; fi
sh "$here/install.sh"
# shellcheck disable=SC2086
"$here/node_modules/.bin/esbuild" $bundle --minify --target=es2020 --log-level=warning "$1" > "$2.small"
mv "$2.small" "$2"
