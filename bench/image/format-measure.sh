#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the import on the sample pages and on typeset text:
#  1. each sample page saved as PNG, TIFF (LZW, and CCITT Group 4 for 1-bit pages), GIF and
#     PNM: whether glyra-ocr --page --tsv gives byte for byte the output of its BMP;
#  2. each sample page saved as JPEG at quality 90: its character error rate beside the BMP's;
#  3. the sample texts typeset as an A4 PDF of vector text (AR PL UMing, 10.5 and 9 points):
#     the page Glyra renders at 300 dpi against poppler's own 300-dpi grey raster (pdftoppm),
#     and Glyra's page at 200 and 150 dpi against its page at 300 dpi, clean and through the
#     scanner of glyra-scan in grey and at 1 bit.
# The error rates come from layout_score (cer: edit distance from the true text over its
# length, in per cent).
#   bench/image/format-measure.sh [BUILD_DIR] [SCRATCH_DIR]   (default build, /dev/shm/glyra-formats)
# Needs ImageMagick's convert and poppler-utils' pdftoppm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
out="${2:-/dev/shm/glyra-formats}"
samples="$(cd "$here/../../samples" && pwd)"
ocr="$build/bin/glyra-ocr"
score="$build/bin/layout_score"
pages="$build/bin/import_pages"
mkdir -p "$out"
cd "$out" # every recognition writes temp.raw here

cer() { # CHARSET PAGE.bmp -> the page's cer
  "$score" --charset "$1" "$2" | awk 'NR == 2 { print $(NF - 3) }'
}

echo "== lossless formats against the BMP (glyra-ocr --page --tsv)"
for s in page-simplified-8bit page-simplified-1bit page-traditional-1bit page-traditional-24bit; do
  cs=1; [[ $s == *traditional* ]] && cs=2
  "$ocr" --charset $cs --tsv --page "$samples/$s.bmp" > "$s.bmp.out" 2> /dev/null || true
  formats=(png tif gif pnm)
  convert "$samples/$s.bmp" "$s.png"
  convert "$samples/$s.bmp" -compress LZW "$s.tif"
  convert "$samples/$s.bmp" "$s.gif"
  convert "$samples/$s.bmp" "$s.pnm"
  if [[ $s == *1bit ]]; then
    convert "$samples/$s.bmp" -compress Group4 "$s-g4.tif"
    formats+=(g4.tif)
  fi
  for f in "${formats[@]}"; do
    file="$s.$f"; [[ $f == g4.tif ]] && file="$s-g4.tif"
    "$ocr" --charset $cs --tsv --page "$file" > "$file.out" 2> /dev/null || true
    if cmp -s "$s.bmp.out" "$file.out"; then verdict=identical; else verdict=differs; fi
    colours=$(identify -format '%k' "$file" 2> /dev/null || echo '?')
    printf '%-28s %-10s (%s colours)\n' "$file" "$verdict" "$colours"
  done
done

echo "== JPEG at quality 90 (cer in %)"
printf '%-28s %8s %8s %8s\n' page bmp jpeg90 change
for s in page-simplified-8bit page-simplified-1bit page-traditional-1bit page-traditional-24bit; do
  cs=1; text=simplified
  [[ $s == *traditional* ]] && { cs=2; text=traditional; }
  convert "$samples/$s.bmp" -quality 90 "$s.jpg"
  "$pages" bmp "$s.jpg" "$s-jpeg90.bmp"
  # The page's true text, its punctuation included, beside both.
  cp "$samples/$s.bmp" "$s.bmp"
  for page in "$s" "$s-jpeg90"; do
    cp "$samples/$s.tsv" "$page.tsv"
    cp "$samples/text-$text.txt" "$page.txt"
  done
  a=$(cer $cs "$s.bmp")
  b=$(cer $cs "$s-jpeg90.bmp")
  printf '%-28s %8s %8s %+8.2f\n' "$s" "$a" "$b" "$(echo "${b%\%} - ${a%\%}" | bc -l)"
done

echo "== typeset PDF: Glyra at 300, 200 and 150 dpi, poppler's pdftoppm at 300 dpi (cer in %)"
echo "   (clean: the page as rendered; grey, 1-bit: that page through glyra-scan)"
printf '%-28s %8s %8s %8s %8s\n' page glyra300 poppler300 glyra200 glyra150
for text in simplified traditional; do
  cs=1; family="AR PL UMing CN"
  [[ $text == traditional ]] && { cs=2; family="AR PL UMing TW"; }
  for points in 10.5 9; do
    name="$text-${points}pt"
    "$pages" pdf "$samples/text-$text.txt" "$name.pdf" "$family" "$points"
    for dpi in 300 200 150; do
      "$pages" bmp "$name.pdf" "$name-$dpi.bmp" --dpi $dpi
      cp "$samples/text-$text.txt" "$name-$dpi.txt"
    done
    pdftoppm -r 300 -gray -f 1 -l 1 "$name.pdf" "$name-poppler"
    "$pages" bmp "$(ls "$name"-poppler*.pgm | head -1)" "$name-poppler300.bmp"
    cp "$samples/text-$text.txt" "$name-poppler300.txt"
    printf '%-28s %8s %8s %8s %8s\n' "$name clean" "$(cer $cs "$name-300.bmp")" "$(cer $cs "$name-poppler300.bmp")" \
      "$(cer $cs "$name-200.bmp")" "$(cer $cs "$name-150.bmp")"
    for bits in 8 1; do
      for dpi in 300 200 150; do
        "$build/bin/glyra-scan" "$name-$dpi.bmp" "$name-$dpi-scan$bits.bmp" --seed 3 --bits $bits > /dev/null
        cp "$samples/text-$text.txt" "$name-$dpi-scan$bits.txt"
      done
      label=grey; [[ $bits == 1 ]] && label=1-bit
      printf '%-28s %8s %8s %8s %8s\n' "$name $label" "$(cer $cs "$name-300-scan$bits.bmp")" - \
        "$(cer $cs "$name-200-scan$bits.bmp")" "$(cer $cs "$name-150-scan$bits.bmp")"
    done
  done
done
