#!/bin/sh
# What wine-run itself costs while its program waits: the processor time
# of wine-run and of its children that are not Wine's (the readers that
# pass the output on, with whatever they have started and ended),
# over a stretch after the program is up, against the stretch's length.
# The program is one that writes a line to each output and then waits
# (tests/output_then_wait.cpp):
#
#   wine_run_bench.sh WINE_RUN PROGRAM [REPEATS [SECONDS]]
#
# REPEATS: runs (3); SECONDS: the stretch measured (10, below the
# program's 30 s of waiting).
wine_run=$1
program=$2
repeats=${3:-3}
stretch=${4:-10}

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run-bench.XXXXXX") || exit 1
runner=
finish() {
    [ -z "$runner" ] || kill -TERM "$runner" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
    echo "wine_run_bench: $*" >&2
    exit 1
}

# runner_ns PID: the time wine-run of PID and its children that are not
# Wine's have run so far, in nanoseconds: each thread's time on a processor,
# and the time of the children they have already waited for (in clock
# ticks, the only count the system keeps of those).
runner_ns() {
    tick_ns=$((1000000000 / $(getconf CLK_TCK)))
    for pid in "$1" $(ps -o pid= --ppid "$1"); do
        case "$(readlink "/proc/$pid/exe")" in */wine*) continue ;; esac
        running=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f", total }')
        waited=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | awk -v tick="$tick_ns" '{ printf "%.0f", ($14 + $15) * tick }')
        echo "${running:-0} ${waited:-0}"
    done | awk '{ total += $1 + $2 } END { printf "%.0f\n", total }'
}

echo "wine-run around a program that waits: its own processor time over $stretch s after the program is up:"
for r in $(seq "$repeats"); do
    "$wine_run" "$program" >"$work/out" 2>"$work/err" &
    runner=$!
    tries=0
    until grep -q "before the kill" "$work/out"; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || fail "the program did not come up: $(cat "$work/out" "$work/err")"
        sleep 0.1
    done
    sleep 1
    t0=$(date +%s.%N)
    c0=$(runner_ns "$runner")
    sleep "$stretch"
    c1=$(runner_ns "$runner")
    t1=$(date +%s.%N)
    kill -TERM "$runner"
    wait "$runner"
    runner=
    awk -v r="$r" -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" 'BEGIN {
        printf "  run %d: %.1f ms in %.2f s: %.3f %% of a processor\n", r, c / 1e6, t1 - t0, c / 1e7 / (t1 - t0)
    }'
done
