#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pages like the world's: the texts of bench/world/texts typeset by LibreOffice Writer (Flat
# ODT documents converted to PDF, justified, horizontal and in vertical page styles) and by
# Pango (pango-view, horizontal and in columns), in Debian's CJK fonts with Latin fonts for the
# Latin runs, at 9 to 12 points; rasterized by poppler at 150, 200 and 300 dpi in grey and at
# 1 bit, and the grey page scanned by the project's scanner (glyra-scan) in grey and at 1 bit;
# every page read by glyra-ocr --page, and the text of each document scored against the text
# that was typeset (world_score). Prints Markdown tables by condition for the tuning split and
# the held-out split (fonts and layout settings apart), and the held-out split's most frequent
# edits.
#   bench/world/world-pages.sh [BUILD_DIR] [SCRATCH_DIR]
#     (default build, /dev/shm/glyra-world). The build needs -DGLYRA_BENCH=ON (world_score) and
#     the trainer's tools (glyra-scan).
#   WORLD_CORES=0-3   the cores it runs on (4 jobs side by side by default, one per core)
#   WORLD_DPI="300"   only these resolutions
#   WORLD_MODEL=DIR   another model than the shipped one
#   WORLD_ONLY=REGEX  only the documents whose name matches (setting-direction-text-font-size)
#   WORLD_KEEP=1      keeps the page images (BMP) beside the read texts
# The documents and their PDFs are kept in SCRATCH_DIR/pdf and made again when missing or when
# typeset.py or a text has changed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-/dev/shm/glyra-world}"
cores="${WORLD_CORES:-0-3}"
dpis="${WORLD_DPI:-150 200 300}"
model="$(cd "${WORLD_MODEL:-$root/model}" && pwd)"
jobs=$(taskset -c "$cores" nproc)
run=(taskset -c "$cores")

die() { echo "world-pages: $*" >&2; exit 1; }
for tool in soffice pango-view pdftoppm pdfunite pdffonts pdfinfo convert fc-list python3; do
  command -v "$tool" > /dev/null || die "needs $tool (see docs/world-pages.md for the packages)"
done
for tool in glyra-ocr glyra-scan world_score; do
  [[ -x $build/bin/$tool ]] || die "needs $build/bin/$tool (a build with -DGLYRA_BENCH=ON)"
done

# Fonts that must stay unseen, even for measuring: never named here, and a PDF that holds one
# (a fallback fontconfig chose) stops the run.
unseen='Noto|Source ?Han|SourceHan|Source ?Sans|SourceSans|Source ?Serif|SourceSerif|Source ?Code|SourceCode|LXGW|WenKai|Klee'

# The CJK families: split, family, the set they are used for (simplified or traditional). The
# held-out families are those the model's training holds out (UMing, TW-Sung, Micro Hei); the
# tuning families are training fonts. A family is used for a text only when it holds every
# character of it.
fonts=(
  "tuning|AR PL SungtiL GB|simplified"
  "tuning|AR PL KaitiM GB|simplified"
  "tuning|AR PL UKai CN|simplified"
  "tuning|WenQuanYi Zen Hei|simplified"
  "tuning|BabelStone Han|simplified"
  "tuning|AR PL Mingti2L Big5|traditional"
  "tuning|AR PL KaitiM Big5|traditional"
  "tuning|AR PL UKai TW|traditional"
  "tuning|cwTeXMing|traditional"
  "tuning|cwTeXKai|traditional"
  "tuning|cwTeXYen|traditional"
  "tuning|cwTeXFangSong|traditional"
  "tuning|TW-Kai|traditional"
  "held-out|AR PL UMing CN|simplified"
  "held-out|WenQuanYi Micro Hei|simplified"
  "held-out|AR PL UMing TW|traditional"
  "held-out|TW-Sung|traditional"
  "held-out|WenQuanYi Micro Hei|traditional"
)
# The layout settings (typeset.py holds them): split and name. lo-a and pango-a are tuned on;
# lo-b and pango-b (other Latin fonts, line spacing, page size, spacing between Asian and
# Western text, compressed and hanging punctuation, upright Latin in columns) are held out.
settings=("tuning|lo-a" "tuning|pango-a" "held-out|lo-b" "held-out|pango-b")
# The texts: file, the kind it is reported under, its set and language, glyra-ocr's --charset.
texts=(
  "modern-simplified|simplified|simplified|zh-CN|1"
  "modern-traditional|traditional|traditional|zh-TW|2"
  "classical-simplified|classical|simplified|zh-CN|1"
  "classical-traditional|classical|traditional|zh-TW|2"
)
# Families whose glyphs an engine sets over one another in columns (their vertical metrics):
# no one could read those pages, so they are not made. engine|family.
brokenVertical=("libreoffice|WenQuanYi Zen Hei" "pango|WenQuanYi Zen Hei" "libreoffice|WenQuanYi Micro Hei")
setsColumns() { # ENGINE FAMILY: true unless the engine overlaps the family's glyphs in columns
  local b
  for b in "${brokenVertical[@]}"; do [[ $b == "$1|$2" ]] && return 1; done
  return 0
}
sizes=(10.5 12 9)
# Of the tuning families that fit a text, each setting and direction takes this many, in turn.
tuningFonts=3
latin=("Liberation Serif" "Liberation Mono" "DejaVu Sans" "DejaVu Sans Mono" "FreeSerif" "FreeMono")

mkdir -p "$out/pdf" "$out/read" "$out/work"
fcName() { printf '%s' "$1" | sed 's/-/\\-/g'; } # a family as a fontconfig pattern
for f in "${fonts[@]}" "${latin[@]/#/x|}"; do
  IFS='|' read -r _ family _ <<< "$f"
  [[ $family =~ $unseen ]] && die "refuses the font $family: it must stay unseen"
  [[ -n $(fc-list ":family=$(fcName "$family")" family) ]] || die "the font $family is not installed"
done

# The true texts, and which families hold every character of each.
declare -A fits
for t in "${texts[@]}"; do
  IFS='|' read -r name _ set _ _ <<< "$t"
  python3 "$here/typeset.py" truth "$here/texts/$name.txt" "$out/$name.txt"
  for f in "${fonts[@]}"; do
    IFS='|' read -r split family fset <<< "$f"
    [[ $fset == "$set" ]] || continue
    charset=$(fc-list -f '%{charset}\n' ":family=$(fcName "$family")" | head -1)
    missing=$("$build/bin/world_score" --missing "$charset" "$out/$name.txt")
    if [[ -z $missing ]]; then fits[$name|$split]+="$family|"; else
      echo "world-pages: $family lacks ${missing} of $name: left out" >&2; fi
  done
done

# The documents: name, split, setting, direction, text, family, size.
documents=()
n=0
for s in "${settings[@]}"; do
  IFS='|' read -r split setting <<< "$s"
  for direction in horizontal vertical; do
    for t in "${texts[@]}"; do
      IFS='|' read -r name kind set lang charset <<< "$t"
      IFS='|' read -r -a fitting <<< "${fits[$name|$split]:-}"
      families=()
      for family in "${fitting[@]}"; do
        engine=libreoffice; [[ $setting == pango-* ]] && engine=pango
        [[ $direction == vertical ]] && ! setsColumns "$engine" "$family" && continue
        families+=("$family")
      done
      count=${#families[@]}
      ((count > 0)) || continue
      take=$count
      [[ $split == tuning && $count -gt $tuningFonts ]] && take=$tuningFonts
      for ((k = 0; k < take; ++k)); do
        family="${families[$(((n + k) % count))]}"
        size="${sizes[$(((n + k) % ${#sizes[@]}))]}"
        doc="$setting-$direction-$name-$(printf '%s' "$family" | tr -c 'A-Za-z0-9\n' '_')-${size}pt"
        [[ -n ${WORLD_ONLY:-} && ! $doc =~ $WORLD_ONLY ]] && continue
        documents+=("$doc|$split|$setting|$direction|$name|$kind|$lang|$charset|$family|$size")
      done
      n=$((n + 1))
    done
  done
done
((${#documents[@]} > 0)) || die "no documents"
echo "world-pages: ${#documents[@]} documents" >&2

# Typesetting: LibreOffice converts its documents in one run; Pango pages are set side by side.
# A PDF is kept for the next run while the typesetter and the texts stay as they were.
stamp=$(cat "$here/typeset.py" "$here"/texts/*.txt | md5sum | cut -c1-12)
[[ -f $out/pdf/stamp && $(cat "$out/pdf/stamp") == "$stamp" ]] || rm -f "$out"/pdf/*
echo "$stamp" > "$out/pdf/stamp"
pending=()
pangoJobs=()
for d in "${documents[@]}"; do
  IFS='|' read -r doc split setting direction name kind lang charset family size <<< "$d"
  [[ -s $out/pdf/$doc.pdf ]] && continue
  if [[ $setting == lo-* ]]; then
    python3 "$here/typeset.py" fodt "$here/texts/$name.txt" "$setting" "$family" "$size" "$lang" "$direction" \
      "$out/pdf/$doc.fodt"
    pending+=("$out/pdf/$doc.fodt")
  else
    pangoJobs+=("$d")
  fi
done
if ((${#pending[@]} > 0)); then
  # A profile of its own, so that a user's LibreOffice settings do not reach the documents.
  "${run[@]}" soffice -env:UserInstallation="file://$out/lo-profile" --headless --convert-to pdf \
    --outdir "$out/pdf" "${pending[@]}" > "$out/soffice.log" 2>&1 || die "soffice failed: see $out/soffice.log"
fi
pangoDocument() { # the fields of one document
  IFS='|' read -r doc split setting direction name kind lang charset family size <<< "$1"
  local dir="$out/work/$doc"
  rm -rf "$dir" && mkdir -p "$dir"
  python3 "$here/typeset.py" pango "$here/texts/$name.txt" "$setting" "$family" "$size" "$lang" "$direction" \
    "$dir/page"
  pdfunite "$dir"/page-*.pdf "$out/pdf/$doc.pdf"
  rm -rf "$dir"
}
export -f pangoDocument
export out here
if ((${#pangoJobs[@]} > 0)); then
  printf '%s\n' "${pangoJobs[@]}" |
    "${run[@]}" xargs -P "$jobs" -d '\n' -n 1 bash -c 'set -eo pipefail; pangoDocument "$1"' _
fi

# Every PDF: its fonts, none of which may be one that must stay unseen.
: > "$out/documents.tsv"
for d in "${documents[@]}"; do
  IFS='|' read -r doc split setting direction name kind lang charset family size <<< "$d"
  [[ -s $out/pdf/$doc.pdf ]] || die "no PDF for $doc"
  embedded=$(pdffonts "$out/pdf/$doc.pdf" | awk 'NR > 2 { sub(/^[A-Z]+\+/, "", $1); print $1 }' | sort -u |
             paste -sd, -)
  [[ $embedded =~ $unseen ]] && die "$doc.pdf holds a font that must stay unseen: $embedded"
  pages=$(pdfinfo "$out/pdf/$doc.pdf" | awk '/^Pages:/ { print $2 }')
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s pt\t%s pages\t%s\n' "$doc" "$split" "$setting" "$direction" "$name" \
    "$family" "$size" "$pages" "$embedded" >> "$out/documents.tsv"
done

# Reading: each document at each resolution is one job; its pages are rasterized, converted to
# BMP, scanned, read by glyra-ocr and deleted.
readDocument() { # the fields of one document, the dpi, the seed
  IFS='|' read -r doc split setting direction name kind lang charset family size <<< "$1"
  local dpi=$2 seed=$3 dir="$out/work/$doc-$2" image p
  rm -rf "$dir" && mkdir -p "$dir"
  cd "$dir"
  pdftoppm -r "$dpi" -gray "$out/pdf/$doc.pdf" g
  pdftoppm -r "$dpi" -mono "$out/pdf/$doc.pdf" m
  local pages=0 k mono
  for p in $(ls g-*.pgm | sort -V); do
    pages=$((pages + 1))
    k=$(printf '%03d' "$pages")
    mono="m-${p#g-}"
    mono="${mono%.pgm}.pbm"
    convert "$p" -type Palette -compress None "BMP3:grey.$k.bmp"
    convert "$mono" -type bilevel -compress None "BMP3:1bit.$k.bmp"
    "$build/bin/glyra-scan" "grey.$k.bmp" "scan.$k.bmp" --seed $((seed * 100 + pages)) > /dev/null
    "$build/bin/glyra-scan" "grey.$k.bmp" "scan-1bit.$k.bmp" --bits 1 --seed $((seed * 100 + pages)) > /dev/null
    rm -f "$p" "$mono"
  done
  for image in grey 1bit scan scan-1bit; do
    local text="$out/read/$doc-$dpi-$image.txt" status=0
    "$build/bin/glyra-ocr" --model "$model" --charset "$charset" --page $(ls "$image".[0-9]*.bmp | sort) \
      > "$text.raw" 2> "$text.err" || status=$?
    ((status < 2)) || { echo "world-pages: glyra-ocr failed on $doc at $dpi dpi ($image): $(cat "$text.err")" >&2; }
    grep -v '^==> .* <==$' "$text.raw" > "$text" || true
    rm -f "$text.raw"
    printf '%s\t%s\t%s\t%s\t%s\t%s dpi\t%s\t%s\t%s\t%s\n' "$split" "$setting" "$direction" "$kind" "$image" "$dpi" \
      "$family" "$pages" "$out/$name.txt" "$text"
  done > "$out/read/$doc-$dpi.tsv"
  cd "$out"
  if [[ -n ${WORLD_KEEP:-} ]]; then mkdir -p "$out/images/$doc-$dpi" && mv "$dir"/*.bmp "$out/images/$doc-$dpi/"; fi
  rm -rf "$dir"
}
export -f readDocument
export build model
readJobs=()
seed=1
for d in "${documents[@]}"; do
  for dpi in $dpis; do readJobs+=("$d" "$dpi" "$seed"); seed=$((seed + 1)); done
done
printf '%s\n' "${readJobs[@]}" |
  "${run[@]}" xargs -P "$jobs" -d '\n' -n 3 bash -c 'set -eo pipefail; readDocument "$1" "$2" "$3"' _

# The manifest in the documents' order, and the tables.
: > "$out/manifest.tsv"
for d in "${documents[@]}"; do
  IFS='|' read -r doc _ <<< "$d"
  for dpi in $dpis; do cat "$out/read/$doc-$dpi.tsv" >> "$out/manifest.tsv"; done
done
"$build/bin/world_score" --errors 20 "$out/manifest.tsv" | tee "$out/report.md"
