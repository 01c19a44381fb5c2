#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in three builds:
#   build/         release, every test (the GUI ones headless, one under Xvfb);
#   build-scalar/  the decoder and its tests with the SIMD kernels left out;
#   build-asan/    ASan + UBSan at -O1, every test, the GUI ones included. Leaks inside a few
#                  system libraries are suppressed (tests/lsan.supp); any other leak fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_BENCH=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build-scalar -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_BENCH=OFF -DVEXLO_BUILD_GUI=OFF \
  -DVEXLO_ENABLE_SIMD=OFF
cmake --build build-scalar -j "$jobs" --target quillon quillon_tests quillon_abi_tests quillon_fuzz_tests
ctest --test-dir build-scalar --output-on-failure -j "$jobs" --timeout 600 -L '^quillon_'

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_BUILD_BENCH=OFF -DVEXLO_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

# The GIF painter's threads under ThreadSanitizer: a small build of just their tests.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_TSAN=ON -DVEXLO_BUILD_GUI=OFF -DVEXLO_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target gif_painter_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/gif_painter_tests
