#!/bin/sh
# Renders icon.mvg into icon_ui.png (168 × 168, sharp at 42 × 42 on screens up to 4×).
# Needs ImageMagick. Run from anywhere: ./assets/make_icon.sh
set -eu
cd "$(dirname "$0")"
convert -background none -size 168x168 mvg:icon.mvg -strip -define png:exclude-chunks=date,time \
  PNG32:icon_ui.png
