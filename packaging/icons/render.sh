#!/usr/bin/env sh
# Renders the icon's PNG sizes from its SVGs with ImageMagick (which reads SVG through librsvg's
# rsvg-convert). The PNGs are committed; run this again only after changing an SVG.
set -eu
cd "$(dirname "$0")"
# 16 pixels has its own simplified drawing; the others scale the full one.
convert -background none tamble-small.svg -resize 16x16 -strip tamble-16.png
for size in 24 32 48 64 128 256; do
  convert -background none tamble.svg -resize "${size}x${size}" -strip "tamble-${size}.png"
done
