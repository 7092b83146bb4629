#!/bin/sh
# Renders the logo (../assets/icon.mvg) into the PNG sizes of the hicolor icon theme, each drawn at its own
# size rather than scaled from one picture, so that small sizes stay crisp. The SVG beside them is drawn by
# hand to match. Needs ImageMagick; the build does not: the PNGs are committed. Run from anywhere.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  scale=$(awk -v size="$size" 'BEGIN { printf "%.6f", size / 168 }')
  mkdir -p "icons/${size}x${size}"
  { echo "viewbox 0 0 $size $size"
    echo "affine $scale 0 0 $scale 0 0"
    sed '/^viewbox/d' ../assets/icon.mvg
  } | convert -background none -size "${size}x${size}" mvg:- -strip -define png:exclude-chunks=date,time \
      PNG32:"icons/${size}x${size}/org.vazere.VazereCleaner.png"
done
