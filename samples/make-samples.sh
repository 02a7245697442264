#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the sample pages from the two texts with glyra-render-page:
#   samples/make-samples.sh [BUILD_DIR]   (default build)
# The fonts are AR PL UMing (fonts-arphic-uming), which the shipped model was not trained on.
set -euo pipefail
cd "$(dirname "$0")"
render="${1:-../build}/bin/glyra-render-page"
uming=/usr/share/fonts/truetype/arphic/uming.ttc
"$render" --font "$uming#0" --text text-simplified.txt --size 32 --columns 24 --bits 8 --degraded --seed 11 \
  --hanzi-only --out page-simplified-8bit.bmp --squares page-simplified-8bit.tsv
"$render" --font "$uming#0" --text text-simplified.txt --size 28 --columns 24 --bits 1 --seed 12 \
  --hanzi-only --out page-simplified-1bit.bmp --squares page-simplified-1bit.tsv
"$render" --font "$uming#2" --text text-traditional.txt --size 28 --columns 24 --bits 24 --degraded --seed 13 \
  --hanzi-only --out page-traditional-24bit.bmp --squares page-traditional-24bit.tsv
"$render" --font "$uming#2" --text text-traditional.txt --size 36 --columns 24 --bits 1 --degraded --seed 14 \
  --hanzi-only --out page-traditional-1bit.bmp --squares page-traditional-1bit.tsv
