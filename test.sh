#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests in four builds:
#   build/         release, every test (the GUI ones headless, some under a private Xvfb);
#   build-scalar/  the decoder and its tests with the SIMD kernels left out, built by CMake's
#                  default generator (Unix Makefiles; the others use Ninja);
#   build-asan/    ASan + UBSan, every test, the GUI ones included, one CTest entry per test
#                  program; the code under test at -O1, the tests' own code at -O0. Leaks inside
#                  a few system libraries are suppressed (tests/lsan.supp); any other leak fails.
#   build-tsan/    ThreadSanitizer, the GIF painter's threads (gif_painter_tests).
# In the sanitizer builds a test that takes its program down does not hide the tests after it:
# cmake/run_past_crashes.sh runs the program again on the tests left.
# Each target compiles its sources in batches (CMake's unity build, cmake/UnityBuild.cmake).
# The builds share one folder of made fixtures (build-fixtures/): the first build to meet an edited
# fixture script, an edited file it reads, or a folder that is not what the script made, remakes
# that script's folder and the others find it made (tests/fixtures/run_recipe.sh).
# The release tests run while the next builds compile. Each build's test output goes to its
# tests.log, shown whole when a test failed, else its summary line. A failing build does not stop
# the others: at the end each failed build and test is named, and the exit status is non-zero.
# Each phase prints its time and processor time.
set -uo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test || exit 1
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
fixtures=$PWD/build-fixtures
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

# step BUILD WHAT COMMAND...: runs COMMAND, timed; a failure is recorded against BUILD.
step() {
  local build=$1 what=$2 rc
  shift 2
  local TIMEFORMAT="test.sh: $build $what: %0R s, CPU %0U s user + %0S s sys"
  time "$@"
  rc=$?
  [ $rc -eq 0 ] || echo "$build: $what failed" >> "$failures"
  return $rc
}

# tests BUILD COMMAND...: runs a test command, timed, its output in BUILD/tests.log; a failure
# records the failed CTest entries, the GoogleTest cases that failed and those that took their
# program down.
tests() {
  local build=$1 log=$1/tests.log rc names
  shift
  local TIMEFORMAT="test.sh: $build tests: %0R s, CPU %0U s user + %0S s sys"
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  time { "$@" > "$log" 2>&1; }
  rc=$?
  [ $rc -eq 0 ] && return 0
  names=$( { sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null
             sed -n 's/^.*\[  FAILED  \] \([A-Za-z0-9_/.]*\.[A-Za-z0-9_/]*\).*$/\1/p' "$log"
             # The tests and suites that took their program down, each named once by
             # cmake/run_past_crashes.sh.
             sed -n -e 's/^run_past_crashes\.sh: suite \([^ ]*\) took the program down.*$/\1(suite crashed)/p' \
               -e 's/^run_past_crashes\.sh: \([^ ]*\) took the program down.*$/\1(crashed)/p' "$log"; } |
           sort -u | tr '\n' ' ')
  echo "$build: tests failed: ${names:-(see $log)}" >> "$failures"
  return $rc
}

# shown BUILD: the test output of BUILD, whole when a test failed, else its summary line.
shown() {
  if grep -q "^$1: tests failed" "$failures"; then
    cat "$1/tests.log"
  else
    grep -E '% tests passed|\[  PASSED  \]' "$1/tests.log" | tail -n 1
  fi
}

# configure BUILD GENERATOR OPTIONS...: a tree another generator made is configured afresh.
configure() {
  local build=$1 generator=$2 fresh=
  shift 2
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$build/CMakeCache.txt"; then
    fresh=--fresh
  fi
  step "$build" configure cmake $fresh -S . -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DVEXLO_BUILD_TESTS=ON -DVEXLO_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DVEXLO_FIXTURE_DIR="$fixtures" "$@"
}

release_tests=
if configure build Ninja && step build build cmake --build build -j "$jobs"; then
  echo "test.sh: the release tests run while the next builds compile (build/tests.log)"
  tests build ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900 &
  release_tests=$!
fi

# CMake's default generator, so that a build only Ninja can do is caught.
if configure build-scalar "Unix Makefiles" -DVEXLO_BUILD_GUI=OFF -DVEXLO_ENABLE_SIMD=OFF &&
  step build-scalar build cmake --build build-scalar -j "$jobs" \
    --target quillon quillon_tests quillon_abi_tests quillon_fuzz_tests; then
  tests build-scalar ctest --test-dir build-scalar --output-on-failure -j "$jobs" --timeout 900 -L '^quillon_'
  shown build-scalar
fi

configure build-asan Ninja -DVEXLO_SANITIZE=ON && step build-asan build cmake --build build-asan -j "$jobs"
asan_built=$?
if [ -n "$release_tests" ]; then
  wait "$release_tests"
  shown build
fi
if [ $asan_built -eq 0 ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    tests build-asan ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 1800
  shown build-asan
fi

if configure build-tsan Ninja -DVEXLO_TSAN=ON -DVEXLO_BUILD_GUI=OFF &&
  step build-tsan build cmake --build build-tsan -j "$jobs" --target gif_painter_tests; then
  TSAN_OPTIONS=halt_on_error=1 tests build-tsan cmake/run_past_crashes.sh build-tsan/bin/gif_painter_tests
  shown build-tsan
fi

if [ -s "$failures" ]; then
  echo
  echo "test.sh: FAILED"
  sed 's/^/  /' "$failures"
  exit 1
fi
echo "test.sh: all four builds passed"
