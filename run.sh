#!/usr/bin/env bash
# Builds Glyra and runs it: ./run.sh [file.rtf]
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev fonts-wqy-zenhei
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja          # keep the options a test build chose
else
  cmake -S . -B build -G Ninja -DGLYRA_TESTS=OFF
fi
cmake --build build -j"$(nproc)"

# The image pane is not there yet: show the recognizer at work on the first characters
# of a sample page, then open the program with its text pane.
sample=samples/page-simplified-8bit
if [ -x build/bin/glyra-ocr ] && [ -f "$sample.bmp" ]; then
  echo "Recognizing the first characters of $sample.bmp:"
  head -n 8 "$sample.tsv" | build/bin/glyra-ocr --batch - "$sample.bmp" || true
fi
exec build/bin/glyra "$@"
