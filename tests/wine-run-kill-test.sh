#!/bin/sh
# Kills wine-run while its program runs and checks that what the program
# wrote before the kill comes out, that the program is gone, and that no
# temporary file is left.
#
#   wine-run-kill-test.sh WINE_RUN PROGRAM term|tree|left
#
# term: SIGTERM to wine-run alone, as a user or a script would send; it must
# end the program and end with status 143.
# tree: SIGSTOP, then SIGKILL to wine-run and every process below it, as
# CTest ends a test that runs too long; nothing can be caught, so what came
# out before the kill must have come out while the program ran.
# left: no kill; the program ends at once and leaves a process behind that
# holds its standard error, as Wine's background programs that a program
# starts do; wine-run must still end, with the program's output and status.
wine_run=$1
program=$2
mode=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

fail() {
    echo "FAIL: $*"
    echo "--- standard output ---"; cat "$work/out"
    echo "--- standard error ---"; cat "$work/err"
    exit 1
}

descendants() {
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        descendants "$child"
    done
}

if [ "$mode" = left ]; then
    token=wine-run-test-$$
    trap 'pkill -f "linger $token"; rm -rf "$work"' EXIT
    TMPDIR="$work/tmp" "$wine_run" "$program" leave "$token" >"$work/out" 2>"$work/err" &
    runner=$!
    tries=0
    while kill -0 "$runner" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || fail "wine-run did not end after its program"
        sleep 0.1
    done
    wait "$runner"
    status=$?
    [ "$status" = 5 ] || fail "wine-run ended with status $status, expected 5"
    grep -q "standard output before the kill" "$work/out" || fail "the standard output did not come out"
    grep -q "standard error before the kill" "$work/err" || fail "the standard error did not come out"
    pgrep -f "linger $token" >/dev/null || fail "the program left no process behind"
    left=$(ls -A "$work/tmp")
    [ -z "$left" ] || fail "temporary files left behind: $left"
    echo "wine-run around a program that left a process holding its output: it ended, with the output and status"
    exit 0
fi

TMPDIR="$work/tmp" "$wine_run" "$program" >"$work/out" 2>"$work/err" &
runner=$!
tries=0
until grep -q "standard output before the kill" "$work/out" && grep -q "standard error before the kill" "$work/err"
do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || fail "the program's output did not come out while it ran"
    sleep 0.1
done
below=$(descendants "$runner")

case "$mode" in
term)
    kill -TERM "$runner"
    wait "$runner"
    status=$?
    [ "$status" = 143 ] || fail "wine-run ended with status $status, expected 143"
    ;;
tree)
    kill -STOP "$runner" $below 2>/dev/null
    kill -KILL "$runner" $below 2>/dev/null
    wait "$runner"
    ;;
esac

for pid in $below; do
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "process $pid ($(ps -o comm= -p "$pid")) outlived the kill"
        sleep 0.1
    done
done
left=$(ls -A "$work/tmp")
[ -z "$left" ] || fail "temporary files left behind: $left"
echo "wine-run killed ($mode): the output came out, the program is gone, no temporary file is left"
