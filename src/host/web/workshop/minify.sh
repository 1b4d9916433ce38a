#!/bin/sh
# A script of the page made small for the site (esbuild, one of the workshop's
# packages): names inside it shortened, spaces and comments left out, what it
# does the same. IN and OUT may be the same file.
#   sh minify.sh IN.js OUT.js
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/install.sh"
"$here/node_modules/.bin/esbuild" --minify --target=es2020 --log-level=warning "$1" > "$2.small"
mv "$2.small" "$2"
