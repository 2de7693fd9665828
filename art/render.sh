#!/usr/bin/env bash
# Renders the overlay's round picture from its drawing: 320 x 320, 8-bit RGBA, sRGB chunk,
# not interlaced, no time stamp (the same drawing always gives the same bytes).
# Needs rsvg-convert (Debian librsvg2-bin) and netpbm (Debian netpbm).
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert --width 320 --height 320 --format png avatar-round.svg \
  | pngtopam -alphapam \
  | pamtopng -srgbintent=perceptual > ../src/avatar-round.png
