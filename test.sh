#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build (with the
# GUI tests, headless) and a sanitizer build (ASan + UBSan) of the non-GUI tests.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_BENCH=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_SANITIZE=ON -DVEXLO_BUILD_GUI=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -LE no-sanitize

# The GIF painter's threads under ThreadSanitizer: a small build of just their tests.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_TSAN=ON -DVEXLO_BUILD_GUI=OFF -DVEXLO_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target gif_painter_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/gif_painter_tests
