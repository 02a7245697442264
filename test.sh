#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test of Glyra: the normal build (the Release configuration that users
# and packagers build, with the benchmarks), the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and the fuzzers. Here warnings are errors; in a user's build
# they are not (GLYRA_WERROR is off by default).
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh \
  cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libgl-dev qt6-image-formats-plugins libpoppler-qt6-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libeigen3-dev \
  xvfb xauth xdotool imagemagick poppler-utils libreoffice-writer-nogui \
  fonts-wqy-zenhei fonts-wqy-microhei fonts-arphic-uming fonts-arphic-ukai \
  fonts-arphic-bsmi00lp fonts-arphic-gbsn00lp fonts-arphic-bkai00mp fonts-arphic-gkai00mp \
  fonts-cwtex-ming fonts-cwtex-kai fonts-cwtex-heib fonts-cwtex-yen fonts-cwtex-fs \
  fonts-cns11643-sung fonts-cns11643-kai fonts-droid-fallback fonts-babelstone-han \
  rime-essay rime-data-pinyin-simp libhpdf-dev libxml2-utils parallel openbox qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
jobs="$(nproc)"

echo "== normal build (Release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLYRA_BENCH=ON -DGLYRA_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE fuzz

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLYRA_SANITIZE=ON -DGLYRA_WERROR=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L sanitize

echo "== fuzzers"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DGLYRA_FUZZ=ON -DGLYRA_TESTS=OFF -DGLYRA_WERROR=ON
cmake --build build-fuzz -j"$jobs" --target glyra_fuzzers
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz
echo "== all tests passed"
