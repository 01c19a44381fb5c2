#!/usr/bin/env bash
# run_past_crashes.sh PROGRAM [ARGS...]: runs a GoogleTest program and, when a test takes the
# process down (an abort, a sanitizer's report), runs it again on the tests that have not started,
# until none is left: one crash hides no other test, and a crashed test runs once. Every run's
# output is passed on; the exit status is that of the first run that failed, 0 when none did. A
# program that ends by itself runs once.
set -uo pipefail
me=${0##*/}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out marks=$tmp/marks seen=$tmp/seen
: > "$seen"

# marks OUTPUT: "<mark> <test>" for each RUN, OK, FAILED and SKIPPED line of a GoogleTest output,
# also behind the partial line a crash may leave.
marks() {
  sed -n 's/^.*\[ *\(RUN\|OK\|FAILED\|SKIPPED\) *\] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\).*$/\1 \2/p' "$1"
}

# listed: the tests the program would run with ARGS, one full name a line; disabled ones left out.
listed() {
  "$@" --gtest_list_tests 2>/dev/null |
    awk '/^[A-Za-z0-9_\/]+\.( |$)/ { suite = $1; next }
         /^  [A-Za-z0-9_\/]+( |$)/ && suite != "" { print suite $1 }' |
    grep -v -E '(^|[./])DISABLED_'
}

status=0
filter=()
all=
while :; do
  # Silences the shell's note of a process a signal ended; the program writes into the pipe.
  { "$@" "${filter[@]}" 2>&1 | tee "$out"; rc=${PIPESTATUS[0]}; } 2>/dev/null
  [ "$status" -ne 0 ] || status=$rc
  # Done: every test passed, or the program reached its summary, or this run started no test.
  [ "$rc" -eq 0 ] && break
  grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out" && break
  marks "$out" > "$marks"
  grep -q '^RUN ' "$marks" || break
  cat "$marks" >> "$seen"
  crashed=$(awk '$1 == "RUN" { run[$2] = 1 } $1 != "RUN" { delete run[$2] } END { for (t in run) print t }' "$marks")
  [ -n "$all" ] || all=$(listed "$@")
  left=$(awk 'NR == FNR { if ($1 == "RUN") started[$2] = 1; next } !($1 in started)' "$seen" <(printf '%s\n' "$all"))
  [ -z "$(tail -c 1 "$out")" ] || echo  # after a line the crash cut short
  if [ -z "$left" ]; then
    echo "$me: the program ended with status $rc${crashed:+ in $crashed}; no test is left"
    break
  fi
  echo "$me: the program ended with status $rc${crashed:+ in $crashed}; tests left, run anew: $(wc -l <<< "$left")"
  # One argument of the names: Linux takes up to 128 KiB, some two thousand tests.
  filter=("--gtest_filter=$(paste -s -d : <<< "$left")")
done
exit "$status"
