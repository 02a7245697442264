#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders test pages from the sample texts (AR PL UMing, a font the model was not trained on),
# horizontal and vertical, clean and degraded, at 1, 8 and 24 bits and 24 to 48 pixels, and
# prints how well the layout finds and reads them:
#   bench/reading/layout-pages.sh [BUILD_DIR] [SCRATCH_DIR]   (default build, /dev/shm/glyra-layout)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
out="${2:-/dev/shm/glyra-layout}"
mkdir -p "$out"
samples="$here/../../samples"
uming=/usr/share/fonts/truetype/arphic/uming.ttc
pages=()
seed=100
for direction in horizontal vertical; do
  for condition in clean degraded; do
    for bits in 1 8 24; do
      for size in 24 36 48; do
        for text in simplified traditional; do
          face=0; [[ $text == traditional ]] && face=2
          name="$out/$direction-$condition-$bits-$size-$text"
          args=(--font "$uming#$face" --text "$samples/text-$text.txt" --size "$size" --columns 20
                --bits "$bits" --seed $((seed++)) --hanzi-only --out "$name.bmp" --squares "$name.tsv")
          [[ $condition == degraded ]] && args+=(--degraded)
          [[ $direction == vertical ]] && args+=(--vertical)
          "$build/bin/glyra-render-page" "${args[@]}" > /dev/null
          pages+=("$name.bmp")
        done
      done
    done
  done
done
cd "$out" && "$build/bin/layout_score" "${pages[@]}"
