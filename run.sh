#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Glyra and runs it with the shipped model: ./run.sh [options] [document.rtf]
# (options as `glyra --help` lists them). The program starts in samples/, so that until a page
# has been loaded once, Load Image's dialog opens on the sample pages.
set -euo pipefail

# File names are relative to the folder run.sh was started from: made whole before changing folder.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/whole-args.sh"
whole_args "$@"

cd "$here"
tools/ensure-packages.sh cmake ninja-build g++ qt6-base-dev libgl-dev qt6-image-formats-plugins libpoppler-qt6-dev fonts-wqy-zenhei libhpdf-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja          # keep the options a test build chose
else
  cmake -S . -B build -G Ninja -DGLYRA_TESTS=OFF
fi
cmake --build build -j"$(nproc)"

# The model is beside the program in build/bin/. Each recognition writes temp.raw to the
# current folder, here samples/ (git ignores it).
cd samples
exec ../build/bin/glyra ${WHOLE_ARGS[@]+"${WHOLE_ARGS[@]}"}
