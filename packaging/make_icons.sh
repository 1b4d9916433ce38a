#!/usr/bin/env bash
# Makes Tarn's icon from its own picture: tarn-shot draws the shipped desktop, and
# the square around the two windows, at the raster's own pixels, is the 256 x 256
# icon; the smaller sizes are it scaled down. The PNGs are kept in packaging/icons/,
# so that building needs no ImageMagick; run this again after the picture changes.
#   bash packaging/make_icons.sh [BUILD]      (BUILD: the folder with tarn-shot)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/tarn-shot" --dir data "$tmp/desktop.png"
# Window 1's top-left corner (50, 50) to window 2's bottom-right corner (300, 300).
convert "$tmp/desktop.png" -crop 256x256+47+46 +repage -strip packaging/icons/tarn-256.png
for size in 128 64 48 32 16; do
  convert packaging/icons/tarn-256.png -filter box -resize "${size}x${size}" -strip \
    "packaging/icons/tarn-$size.png"
done
