#!/usr/bin/env bash
# Renders the hicolor PNG sizes from the scalable icon (needs ImageMagick with an SVG reader).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$size"
  convert -background none -density $((96 * size / 128 * 4)) com.talvan.Korvelonia.svg \
    -resize "${size}x${size}" -strip "PNG32:$size/com.talvan.Korvelonia.png"
done
