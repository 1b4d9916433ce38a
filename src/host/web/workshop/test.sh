#!/bin/sh
# The workshop's unit tests under node's own test runner (node 18 and later).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/install.sh"
exec node --test "$here"/../../../../tests/host/web/workshop/*.test.mjs
