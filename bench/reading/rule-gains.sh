#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What each rule of reading a page brings: the character error rate (cer) of the pages that
# page-measure.sh rendered, per condition, read with every rule and with every rule but one
# (layout_score --without), each page under its own character set. Run page-measure.sh first.
#   bench/reading/rule-gains.sh [BUILD_DIR] [PAGES_DIR] [JOBS]
#     (default build, /dev/shm/glyra-pages, 6 runs at a time)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
pages="$(cd "${2:-/dev/shm/glyra-pages}" && pwd)"
jobs="${3:-6}"
conditions="clean grey 1bit grey-skew 1bit-skew"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One run: the cer of each condition without the rules named ("none" for every rule).
score() { # WITHOUT
  mkdir -p "$scratch/$1" && cd "$scratch/$1"
  for condition in $conditions; do
    simplified=("$pages/$condition"-{horizontal,vertical}-*-uming-s.bmp "$pages/$condition"-{horizontal,vertical}-*-microhei.bmp)
    traditional=("$pages/$condition"-{horizontal,vertical}-*-uming-t.bmp)
    "$build/bin/layout_score" --without "$1" --only-total --total "$condition" \
      --charset 1 "${simplified[@]}" --charset 2 "${traditional[@]}" | awk -v c="$condition" '$1 == c { print $10 }'
  done | paste -sd' ' > "$scratch/$1.cer"
}
export -f score
export build pages scratch conditions
rules=(none $("$build/bin/layout_score" --list-rules | awk '{ print $1 }'))
printf '%s\n' "${rules[@]}" | xargs -P "$jobs" -n 1 bash -c 'score "$1"' _
printf '%-22s' "without"; printf ' %9s' $conditions; echo
for rule in "${rules[@]}"; do
  printf '%-22s' "$rule"; printf ' %9s' $(cat "$scratch/$rule.cer"); echo
done
