#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders pages of running text (the sample texts in paragraphs, with their punctuation, a
# heading of Latin words and chapter numbers in digits) from the two fonts held out of the
# model's training, AR PL UMing and WenQuanYi Micro Hei: horizontal and vertical, 24 to 48
# pixels, line spacing 1 to 1.6; clean, scanned in grey and scanned at 1 bit, and the two scans
# again from a page laid crooked (the lines turn with the characters). Prints the
# layout's cell recall and precision, the character error rate of each page's text and pages
# per second for each condition, then the time of a 1000-character page at 300 dpi (44 pixels)
# through glyra-ocr --page on one core, and of several such pages with --jobs.
#   bench/reading/page-measure.sh [BUILD_DIR] [SCRATCH_DIR] [CORES] [MODEL_DIR]
#     (default build, /dev/shm/glyra-pages, the cores 2-9, the shipped model)
#   PAGE_MEASURE_RULES=NAMES scores with only the rules named, PAGE_MEASURE_WITHOUT=NAMES with all but
#     those (layout_score --rules and --without; layout_score --list-rules names them).
#   PAGE_MEASURE_BOTH_SETS=1 reads every page under both character sets, not only its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
out="${2:-/dev/shm/glyra-pages}"
cores="${3:-2-9}"
model=(); [[ -n ${4:-} ]] && model=(--model "$(cd "$4" && pwd)")
mkdir -p "$out"
samples="$here/../../samples"
uming=/usr/share/fonts/truetype/arphic/uming.ttc
microhei=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

# Running text: a heading, then paragraphs of three lines of the sample text, each opened by
# its chapter number; the text repeated nRepeat times.
compose() { # TEXT REPEAT OUT
  awk -v repeat="$2" '
    { line[NR] = $0 }
    END {
      print "Laozi, Dao De Jing (c. 400 BC), 81 zhang"
      n = 0
      for (r = 0; r < repeat; ++r)
        for (i = 1; i <= NR; i += 3) {
          printf "第%d章", ++n
          for (k = i; k < i + 3 && k <= NR; ++k) printf "%s", line[k]
          printf "\n"
        }
    }' "$1" > "$3"
}
compose "$samples/text-simplified.txt" 1 "$out/simplified.txt"
compose "$samples/text-traditional.txt" 1 "$out/traditional.txt"
compose "$samples/text-simplified.txt" 3 "$out/long.txt"

render() { # NAME FONT TEXT SIZE COLUMNS SPACING DIRECTION CONDITION SEED
  local args=(--font "$2" --text "$3" --size "$4" --columns "$5" --line-spacing "$6" --indent 2
              --narrow-latin --seed "$9" --out "$out/$1.bmp" --squares "$out/$1.tsv" --truth "$out/$1.txt")
  [[ $7 == vertical ]] && args+=(--vertical)
  case $8 in
    clean) args+=(--bits 8) ;;
    grey) args+=(--scan --bits 8) ;;
    1bit) args+=(--scan --bits 1) ;;
    grey-skew) args+=(--scan --skew-lines --bits 8) ;;
    1bit-skew) args+=(--scan --skew-lines --bits 1) ;;
  esac
  "$build/bin/glyra-render-page" "${args[@]}"
}

# Each page is read under its own character set, as its reader would choose it in the
# window; PAGE_MEASURE_BOTH_SETS=1 reads every page under both.
simplified=1; traditional=2
[[ -n ${PAGE_MEASURE_BOTH_SETS:-} ]] && simplified=3 && traditional=3
seed=500
for condition in clean grey 1bit grey-skew 1bit-skew; do
  pages=(--charset "$simplified")
  traditionalPages=(--charset "$traditional")
  for direction in horizontal vertical; do
    for size in 24 32 40 48; do
      case $size in 24) spacing=1.6 ;; 32) spacing=1.3 ;; *) spacing=1 ;; esac
      for font in uming-s uming-t microhei; do
        case $font in
          uming-s) face="$uming#0"; text=simplified ;;
          uming-t) face="$uming#2"; text=traditional ;;
          microhei) face="$microhei#0"; text=simplified ;;
        esac
        name="$condition-$direction-$size-$font"
        render "$name" "$face" "$out/$text.txt" "$size" 20 "$spacing" "$direction" "$condition" $((seed++)) > /dev/null
        if [[ $text == simplified ]]; then pages+=("$out/$name.bmp"); else traditionalPages+=("$out/$name.bmp"); fi
      done
    done
  done
  # PAGE_MEASURE_ALL=1 prints a line for every page as well.
  detail=(--only-total); [[ -n ${PAGE_MEASURE_ALL:-} ]] && detail=()
  [[ -n ${PAGE_MEASURE_RULES:-} ]] && detail+=(--rules "$PAGE_MEASURE_RULES")
  [[ -n ${PAGE_MEASURE_WITHOUT:-} ]] && detail+=(--without "$PAGE_MEASURE_WITHOUT")
  (cd "$out" && taskset -c "${cores%%-*}" "$build/bin/layout_score" "${model[@]}" --total "$condition" \
     "${detail[@]}" "${pages[@]}" "${traditionalPages[@]}")
done

# Speed: a page of about 1000 characters at 44 pixels (10.5 points at 300 dpi), horizontal,
# scanned in grey, through glyra-ocr as a user runs it (reading the image and loading the
# model included).
size=$(render long "$uming#0" "$out/long.txt" 44 28 1.3 horizontal grey 1)
jobs=$(taskset -c "$cores" nproc)
copies=()
for ((i = 0; i < jobs; ++i)); do cp "$out/long.bmp" "$out/long-$i.bmp"; copies+=("$out/long-$i.bmp"); done
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" > /dev/null; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'; }
# Under both sets, the most prototypes to rank.
ocr=("$build/bin/glyra-ocr" "${model[@]}" --charset 3 --page)
cd "$out"
# Three runs of the one page: the time of one run varies, the first's most.
ones=()
for run in 1 2 3; do ones+=("$(seconds taskset -c "${cores%%-*}" "${ocr[@]}" long.bmp)"); done
serial=$(seconds taskset -c "$cores" "${ocr[@]}" "${copies[@]}")
parallel=$(seconds taskset -c "$cores" "${ocr[@]}" --jobs "$jobs" "${copies[@]}")
echo "$size"
awk -v a="${ones[0]}" -v b="${ones[1]}" -v c="${ones[2]}" -v n="$jobs" -v s="$serial" -v p="$parallel" 'BEGIN {
  printf "one page, one core: %.2f, %.2f and %.2f s\n", a, b, c
  printf "%d pages, one job: %.2f s; --jobs %d: %.2f s (%.1f times faster)\n", n, s, n, p, s / p }'
