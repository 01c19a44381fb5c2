#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz build for a given time over a copy of its seed corpus.
#
#   scripts/fuzz.sh [options] TARGET SECONDS [-- libFuzzer options...]
#   scripts/fuzz.sh --list
#
# TARGET is a fuzz program (png_reader_fuzzer) or its short name (png_reader). The fuzz build
# (build-fuzz/: clang, -DVEXLO_FUZZ=ON, every library instrumented with ASan and UBSan) is
# configured and the target built when needed, and the made fixtures when its corpus uses them.
# Everything the run writes lands in the work folder, by default build-fuzz/work/TARGET/:
#   corpus/     the seeds copied in, then every new input the fuzzer keeps
#   artifacts/  crash-*, oom-*, timeout-*, leak-* and slow-unit-* inputs
#   fuzz.log    libFuzzer's output
# The end prints the executions, executions per second, the final coverage and the CPU time.
#
# Options:
#   --fork N    N worker processes that go on past crashes, out-of-memory and timeouts
#               (-fork=N -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1): for long
#               campaigns; every finding stays in artifacts/
#   --work DIR  the work folder
#   --build DIR the fuzz build folder (default build-fuzz)
#   --no-build  run what is built (for several runs at once: build them first with
#               cmake --build build-fuzz -j4 --target fuzzers fixtures)
# Environment: FUZZ_TIMEOUT (seconds per input, default 10), FUZZ_RSS_MB (memory limit of a
# process, default 2048), JOBS (build parallelism, default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

usage() { sed -n '2,25s/^# \{0,1\}//p' "$0"; exit "${1:-2}"; }

fork=0
work=
build=build-fuzz
list=0
nobuild=0
while [ $# -gt 0 ]; do
  case $1 in
    --fork) fork=${2:?--fork needs a number}; shift 2 ;;
    --work) work=${2:?--work needs a folder}; shift 2 ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --list) list=1; shift ;;
    --no-build) nobuild=1; shift ;;
    -h|--help) usage 0 ;;
    --) shift; break ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done

configure() {
  scripts/deps.sh fuzz
  if [ ! -f "$build/build.ninja" ] || ! grep -q '^VEXLO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLO_FUZZ=ON >/dev/null
  fi
}

if [ $list = 1 ]; then
  configure
  ls "$build/fuzz" | sed -n 's/\.txt$//p'
  exit 0
fi

[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[ "${1:-}" = -- ] && shift
case $target in *_fuzzer) ;; *) target=${target}_fuzzer ;; esac
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }
[[ $fork =~ ^[0-9]+$ ]] || { echo "fuzz.sh: --fork needs a number" >&2; exit 2; }

[ $nobuild = 1 ] || configure
manifest=$build/fuzz/$target.txt
if [ ! -f "$manifest" ]; then
  echo "fuzz.sh: no fuzz target $target; the targets:" >&2
  ls "$build/fuzz" | sed -n 's/\.txt$//p' >&2
  exit 2
fi
if [ $nobuild = 0 ]; then
  jobs=${JOBS:-4}
  cmake --build "$build" -j "$jobs" --target "$target" >/dev/null
  if grep -q '^fixtures ' "$manifest"; then
    cmake --build "$build" -j "$jobs" --target fixtures >/dev/null
  fi
fi

work=${work:-$build/work/$target}
mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
work=$(cd "$work" && pwd)
seeds=0
dict=()
while read -r kind path; do
  case $kind in
    corpus|fixtures)
      if [ -d "$path" ]; then
        # Seeds are named after their folder and file; inputs the fuzzer adds after their hash.
        find "$path" -type f -print0 | while IFS= read -r -d '' f; do
          cp -n "$f" "$work/corpus/$(basename "$(dirname "$f")")_$(basename "$f")"
        done
        seeds=$((seeds + $(find "$path" -type f | wc -l)))
      else
        echo "fuzz.sh: seed folder $path missing" >&2
      fi
      ;;
    dict) dict=(-dict="$path") ;;
  esac
done <"$manifest"

options=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb="${FUZZ_RSS_MB:-2048}"
         -artifact_prefix="$work/artifacts/" -print_final_stats=1 "${dict[@]}")
if [ "$fork" -gt 0 ]; then
  options+=(-fork="$fork" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
fi
log=$work/fuzz.log
echo "fuzz.sh: $target for ${seconds}s$( [ "$fork" -gt 0 ] && echo " in $fork processes"), $seeds seeds, work folder $work"
# CPU time of the run: the user and system time of this shell's waited-for children (the fuzzer
# and, in fork mode, its workers), in clock ticks.
child_ticks() { awk '{print $16 + $17}' "/proc/$$/stat"; }
ticks=$(child_ticks)
start=$(date +%s)
status=0
TMPDIR=$work/tmp \
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp:print_suppressions=0} \
  "$build/bin/$target" "${options[@]}" "$@" "$work/corpus" >"$log" 2>&1 || status=$?
elapsed=$(( $(date +%s) - start ))
cpu=$(( ($(child_ticks) - ticks) / $(getconf CLK_TCK) ))

# libFuzzer's closing figures: the final-stats block of a plain run, else the last status line
# ("#N DONE cov: C ft: F corp: ..." or, in fork mode, "#N: cov: C ft: F corp: K exec/s E ...").
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
last=$(grep -E '^#[0-9]+:?[[:space:]]' "$log" | tail -n 1 || true)
# A fork-mode parent runs no input itself (its own final stats say 0): the workers' total is the
# last status line's.
if [ -z "$runs" ] || [ "$fork" -gt 0 ]; then runs=$(sed -E -n 's/^#([0-9]+).*/\1/p' <<<"$last"); fi
# Fork mode's exec/s is the last job's: the whole run's rate is the executions over the time.
if [ "$fork" -gt 0 ] && [ "$elapsed" -gt 0 ] && [ -n "$runs" ]; then rate=$((runs / elapsed)); fi
[ -n "$rate" ] || rate=$(sed -E -n 's/.*exec\/s:? ([0-9]+).*/\1/p' <<<"$last")
cov=$(sed -E -n 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -E -n 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
corpus=$(find "$work/corpus" -type f | wc -l)
findings=$(find "$work/artifacts" -type f | wc -l)
echo "fuzz.sh: $target: ${runs:-?} executions in ${elapsed}s (CPU ${cpu}s), ${rate:-?} exec/s, cov ${cov:-?}," \
  "ft ${ft:-?}, corpus $corpus files, findings $findings (in $work/artifacts), exit $status"
if [ "$findings" -gt 0 ]; then
  find "$work/artifacts" -type f -printf '  %f\n'
fi
if [ "$status" -ne 0 ] && [ "$fork" -eq 0 ]; then
  echo "fuzz.sh: the run stopped at a finding; the end of $log:"
  tail -n 40 "$log"
fi
exit "$status"
