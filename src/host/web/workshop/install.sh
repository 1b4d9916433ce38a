#!/bin/sh
# The workshop's npm packages, exactly as package-lock.json pins them, installed into
# node_modules/ beside it; nothing is done when they already are. One install at a
# time: builds may run side by side.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
exec 9>"$here/.npm-lock"
flock 9
if cmp -s package-lock.json node_modules/.tarn-installed 2>/dev/null; then exit 0; fi
if ! npm ci --no-audit --no-fund --fetch-retries=2 --fetch-timeout=60000; then
  echo "tarn workshop: npm ci failed in $here: the npm registry may be out of reach," >&2
  echo "tarn workshop: and the workshop's packages (CodeMirror, fflate, esbuild) cannot be had." >&2
  exit 1
fi
cp package-lock.json node_modules/.tarn-installed
