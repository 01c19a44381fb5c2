#!/usr/bin/env bash
# run_past_crashes.sh PROGRAM [ARGS...]: runs a GoogleTest program and, when the process ends
# before GoogleTest has finished (an abort, a sanitizer's report, an exit of the code under test,
# whatever the status), runs it again on the tests that have not started, until none is left: one
# crash hides no other test, and a crashed test runs once. A suite whose set-up ends the process
# is left out. Each crash is named once, in a line "run_past_crashes.sh: NAME took the program
# down ..." (NAME a test, or "suite" and a suite). Every run's output is passed on; the exit
# status is that of the first run that failed, 1 for one that ended early with status 0, and 0
# when none did. A program that finishes by itself runs once.
set -uo pipefail
me=${0##*/}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out marks=$tmp/marks spent=$tmp/spent
# GoogleTest makes this file when it starts and removes it when it finishes; the children of
# death tests leave it alone.
export TEST_PREMATURE_EXIT_FILE=$tmp/running
: > "$spent"

# marks OUTPUT: the events of a GoogleTest output in order, one a line: "<mark> <test>" for each
# RUN, OK, FAILED and SKIPPED line, also behind the partial line a crash may leave; "SUITE
# <suite>" where a suite starts (before its set-up), "END <suite>" where it ends (after its
# tear-down), "ENV" where the global environment is set up or torn down.
marks() {
  sed -n -e 's/^.*\[ *\(RUN\|OK\|FAILED\|SKIPPED\) *\] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\).*$/\1 \2/p' \
    -e 's/^.*\[----------\] [0-9]* tests\? from \([A-Za-z0-9_/]*\) ([0-9]* ms total)$/END \1/p' \
    -e 's/^.*\[----------\] [0-9]* tests\? from \([A-Za-z0-9_/]*\)\(, where .*\)\?$/SUITE \1/p' \
    -e 's/^.*\[----------\] Global test environment .*$/ENV/p' "$1"
}

# culprit: from marks on standard input, what was running when the process ended: "test <test>",
# "set-up <suite>" (no test of it started), "tear-down <suite>", or nothing.
culprit() {
  awk '$1 == "SUITE" { suite = $2; ran = 0 }
       $1 == "RUN" { test = $2; ran = 1 }
       $1 == "OK" || $1 == "FAILED" || $1 == "SKIPPED" { test = "" }
       $1 == "END" || $1 == "ENV" { suite = ""; test = "" }
       END { if (test != "") print "test", test; else if (suite != "") print (ran ? "tear-down" : "set-up"), suite }'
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
left=
while :; do
  rm -f "$TEST_PREMATURE_EXIT_FILE"
  # Silences the shell's note of a process a signal ended; the program writes into the pipe.
  { "$@" "${filter[@]}" 2>&1 | tee "$out"; rc=${PIPESTATUS[0]}; } 2>/dev/null
  if [ ! -e "$TEST_PREMATURE_EXIT_FILE" ] && grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out"; then
    [ "$status" -ne 0 ] || status=$rc
    break
  fi
  [ "$status" -ne 0 ] || status=$((rc == 0 ? 1 : rc))
  [ -z "$(tail -c 1 "$out")" ] || echo  # after a line the crash cut short
  marks "$out" > "$marks"
  sed -n 's/^RUN //p' "$marks" >> "$spent"
  [ -n "$all" ] || all=$(listed "$@")
  read -r part name < <(culprit < "$marks")
  status_note="(status $rc, GoogleTest unfinished)"
  case ${part:-} in
    test) note="$me: $name took the program down $status_note" ;;
    tear-down) note="$me: suite $name took the program down in its tear-down $status_note" ;;
    set-up)
      awk -v s="$name." 'index($0, s) == 1' <<< "$all" > "$tmp/suite"
      cat "$tmp/suite" >> "$spent"
      note="$me: suite $name took the program down in its set-up $status_note; its tests left out: $(wc -l < "$tmp/suite")" ;;
    *) note="$me: the program ended outside any test $status_note" ;;
  esac
  before=${left:-$all}
  left=$(awk 'NR == FNR { spent[$0] = 1; next } $0 != "" && !($0 in spent)' "$spent" <(printf '%s\n' "$all"))
  if [ -z "$left" ]; then
    echo "$note; no test is left"
    break
  fi
  if [ "$left" = "$before" ]; then
    echo "$note; it runs no further: tests never run: $(wc -l <<< "$left")"
    break
  fi
  echo "$note; tests left, run anew: $(wc -l <<< "$left")"
  # One argument of the names: Linux takes up to 128 KiB, some two thousand tests.
  filter=("--gtest_filter=$(paste -s -d : <<< "$left")")
done
exit "$status"
