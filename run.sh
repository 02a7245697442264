#!/usr/bin/env bash
# Builds Glyra and runs it: ./run.sh [file.rtf]
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev fonts-wqy-zenhei
cmake -S . -B build -G Ninja -DGLYRA_TESTS=OFF
cmake --build build -j"$(nproc)"
if [ -x build/bin/glyra ]; then
  exec build/bin/glyra "$@"
elif [ -x build/bin/glyra-ocr ]; then
  # No window yet: recognize the first characters of a sample page instead.
  exec build/bin/glyra-ocr --batch samples/page-simplified-8bit.tsv samples/page-simplified-8bit.bmp
else
  echo "Nothing to run yet: the build produced neither the program nor glyra-ocr." >&2
  exit 1
fi
