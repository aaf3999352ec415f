#!/usr/bin/env bash
# Runs the test suite (or the tests a pattern picks) again and again while
# busy loops take the processors, and fails when any run has a failed
# test: a fault that shows only when a program is slowed at the wrong
# moment. Too slow for the suite itself; run it by hand on a built tree.
#
#   tests/suite-under-load.sh [BUILD [RUNS [BUSY [PATTERN]]]]
#
# BUILD: the build folder (build); RUNS: runs of the suite (10); BUSY: busy
# loops beside it (8); PATTERN: a ctest -R pattern (all tests). JOBS in the
# environment: tests at once (2). Prints a line a run, with each failed
# test's output, and the time the whole check took.
set -u
build=${1:-build}
runs=${2:-10}
busy=${3:-8}
pattern=${4:-}
jobs=${JOBS:-2}
log=$(mktemp) || exit 2
. "$(dirname "$0")/busy-loops.sh"
after_busy_loops() { rm -f "$log"; }
start_busy_loops "$busy"

began=$(date +%s)
failed=0
for ((run = 1; run <= runs; ++run)); do
    ctest --test-dir "$build" -j"$jobs" --timeout 600 --output-on-failure ${pattern:+-R "$pattern"} >"$log" 2>&1
    status=$?
    summary=$(grep -E 'tests passed' "$log")
    echo "run $run of $runs: ${summary:-no summary (ctest status $status)}"
    if [ "$status" != 0 ]; then
        # Each failed test's output, as ctest gave it, and the list.
        awk '/\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception/ { keep = 1 } /^ *Start [0-9]+:|^[0-9]+\/[0-9]+ Test/ && !/\*\*\*/ { keep = 0 } keep' "$log"
        sed -n '/The following tests FAILED/,$p' "$log"
        failed=1
    fi
done
echo "$runs runs under $busy busy loops took $(($(date +%s) - began)) s"
exit $failed
